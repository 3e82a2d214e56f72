/*
 * Tests the capability page. It checks how the shown result, the computing flag and the figure
 * list decide which cards are drawn. It also checks that a focus request lasts one frame, and that
 * Reset restores the worked example and queues its computation within one frame. npv_app opens the
 * npv page without starting a job, and result and figure build page contents directly.
 * drawn_bounds finds a button through ImGui's draw data by its fill colour.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <optional>
#include <string>
#include <vector>

#include "app/page_actions.h"
#include "page_test_app.h"
#include "support/headless_gui.h"
#include "views/capability_page.h"

namespace torvik::views {
namespace {

using testing::HeadlessGui;
using testing::QuietApp;

// The page draws this in muted text for a solved result that has no figures while no newer
// computation runs.
constexpr const char* no_figure_line = "No figure is drawn for these inputs.";

// The npv page with its worked example, not computed.
QuietApp npv_app() {
    QuietApp app;
    app::resolve_capability(*app.state, "valmora", "npv", false);
    return app;
}

// A failed result still carries the explanation it is given, so the "not solved" case shows that
// the page hides an explanation unless the result is solved.
compute::ComputeResult result(bool solved, std::optional<std::string> explanation) {
    compute::ComputeResult shown;
    shown.outcome = solved ? "SOLVED" : "INVALID_INPUT";
    shown.message = solved ? "" : "rate must lie between -1 and 1";
    shown.solved = solved;
    shown.explanation = std::move(explanation);
    return shown;
}

app::FigureTexture figure(const char* title, const char* caption) {
    app::FigureTexture texture;
    texture.title = title;
    texture.caption = caption;
    return texture;
}

// Read across the table: the explanation card needs a solved result with an explanation, even
// while a newer computation runs. The no-figure line needs a solved, idle page with no figures.
// The figures heading appears whenever figures are present.
TEST(CapabilityPage, TheExplanationAndTheFiguresFollowTheShownResult) {
    const struct {
        const char* rule;
        std::optional<compute::ComputeResult> result;
        bool computing;
        bool with_figures;
        bool explanation_card;
        bool no_figure;
    } cases[] = {
        {"no result yet", std::nullopt, true, false, false, false},
        {"solved, no figure", result(true, "The project adds value."), false, false, true, true},
        {"solved without explanation", result(true, std::nullopt), false, false, false, true},
        {"not solved", result(false, "The project adds value."), false, false, false, false},
        {"solved, a newer computation running", result(true, "The project adds value."), true, false, true, false},
        {"solved with figures", result(true, std::nullopt), false, true, false, false},
    };
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // A fresh app per case keeps one case's result, flags and figures out of the next.
        QuietApp app = npv_app();
        app::CapabilityPage& page = *app.capability();
        page.result = c.result;
        page.computing = c.computing;
        if (c.with_figures) {
            page.figures.push_back(figure("Present value of each cash flow", "Discounted at 10%."));
            page.figures.push_back(figure("NPV against the rate", "Zero at the IRR."));
        }
        gui.frame_in_window(1000.0F, [&] { capability_page(*app.state, palette); });

        // The heading and the explanation text go together, so both follow the same column.
        EXPECT_EQ(gui.drew("What this means", palette.text), c.explanation_card);
        EXPECT_EQ(gui.drew("The project adds value.", palette.text), c.explanation_card);
        EXPECT_EQ(gui.drew(no_figure_line, palette.muted), c.no_figure);
        EXPECT_EQ(gui.drew("Figures for these inputs", palette.muted), c.with_figures);
        if (c.with_figures) {
            EXPECT_TRUE(gui.drew("NPV against the rate", palette.text));
            EXPECT_TRUE(gui.drew("Zero at the IRR.", palette.muted));
        }
        // Drawing asks for nothing.
        EXPECT_TRUE(app.jobs->empty());
    }
}

TEST(CapabilityPage, TakesTheFocusRequestForOneFrame) {
    HeadlessGui gui;
    QuietApp app = npv_app();
    app.state->focus_input = "rate";
    gui.frame_in_window(1000.0F, [&] { capability_page(*app.state, app::palette(false)); });
    // focus_input is an optional input name, and one drawn frame takes and clears it.
    EXPECT_FALSE(app.state->focus_input);
}

// The bounds of what the last frame drew in `colour`, whatever its alpha.
std::optional<ImRect> drawn_bounds(app::Rgb colour) {
    // The alpha is zeroed here and masked off each vertex below, so translucent and opaque
    // vertices of the same colour both count.
    const ImU32 wanted = IM_COL32(colour.r, colour.g, colour.b, 0);
    std::optional<ImRect> bounds;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int list = 0; list < data->CmdListsCount; ++list) {
        for (const ImDrawVert& vertex : data->CmdLists[list]->VtxBuffer) {
            if ((vertex.col & ~IM_COL32_A_MASK) != wanted) continue;
            // The first matching vertex seeds a zero-size rectangle, and each later one widens it.
            // With no match the result stays empty.
            if (!bounds) bounds = ImRect(vertex.pos, vertex.pos);
            bounds->Add(vertex.pos);
        }
    }
    return bounds;
}

TEST(CapabilityPage, ResetRestoresTheWorkedExampleAndComputesInTheSameFrame) {
    HeadlessGui gui(true, {1320.0F, 2000.0F});
    QuietApp app = npv_app();
    compute::FormField& rate = app.capability()->request.fields.at(0);
    ASSERT_EQ(rate.name, "rate");
    const std::string example = rate.example_value;
    // The entry is moved off the example value so that Reset has something visible to restore.
    rate.value_entry = "0.25";
    const app::Palette palette = app::palette(true);
    const auto draw = [&] { gui.frame_in_window(1000.0F, [&] { capability_page(*app.state, palette); }); };
    draw();

    // "Reset" is the next button after the filled "Compute" one, whose fill only the light
    // theme's accent shares.
    const std::optional<ImRect> compute = drawn_bounds({0xe0, 0x30, 0x6f});
    ASSERT_TRUE(compute);
    // The scan walks right along the Compute button's vertical centre, 2 pixels a step and at most
    // 200 pixels. It draws a frame at each step and stops at the first hovered item.
    const float y = compute->GetCenter().y;
    std::optional<ImVec2> reset;
    for (float x = compute->Max.x + 1.0F; x < compute->Max.x + 200.0F && !reset; x += 2.0F) {
        gui.io().MousePos = {x, y};
        draw();
        if (testing::over_item()) reset = ImVec2(x, y);
    }
    ASSERT_TRUE(reset);

    // A button answers when the press ends: that frame both restores and starts.
    gui.io().MousePos = *reset;
    gui.io().MouseDown[0] = true;
    draw();
    // Holding the button down is not yet a click, so nothing is queued on this frame.
    ASSERT_TRUE(app.jobs->empty());
    gui.io().MouseDown[0] = false;
    draw();
    EXPECT_EQ(app.capability()->request.fields.at(0).value_entry, example);
    ASSERT_EQ(app.jobs->size(), 1u);
    EXPECT_EQ(app.jobs->front().job, 1u);
    // The queued request already holds the restored value, so the restore happens before the
    // request is built in that same frame.
    EXPECT_EQ(app.jobs->front().request.fields.at(0).value_entry, example);
    EXPECT_TRUE(app.capability()->computing);
}

}  // namespace
}  // namespace torvik::views

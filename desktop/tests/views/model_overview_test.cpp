#include <gtest/gtest.h>

#include <imgui.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/page_actions.h"
#include "page_test_app.h"
#include "side_panel_support.h"
#include "support/headless_gui.h"
#include "ui/text.h"
#include "views/model_overview.h"

namespace torvik::views {
namespace {

using testing::HeadlessGui;
using testing::QuietApp;

constexpr float entry_size = 13.5F;
const std::vector<std::string> topics = {"Actuarial mathematics", "Bonds",          "Capital budgeting",
                                         "Econometrics",          "Loans and annuities", "Macroeconomics",
                                         "Microeconomics",        "Portfolio theory",  "Risk measures",
                                         "Stocks",                "Stocks and options", "Time value of money"};

// The overview drawn in a scrolling list `height` high, as the side panel holds it; the list's
// scroll is kept after each frame.
class ModelOverview : public ::testing::Test {
protected:
    explicit ModelOverview(float height = 800.0F) : list_height(height) {}

    void frame() {
        gui.frame_in_window(306.0F, [&] {
            if (ImGui::BeginChild("list", ImVec2(0.0F, list_height), false, ImGuiWindowFlags_NoSavedSettings)) {
                model_overview(*app.state, palette);
                scroll = ImGui::GetScrollY();
                list_top = ImGui::GetWindowPos().y;
            }
            ImGui::EndChild();
        });
    }

    bool drew_entry(const std::string& text, app::Rgb colour) const {
        for (const ui::DrawnText& drawn : gui.log().texts()) {
            if (drawn.text == text && drawn.colour == colour && drawn.size == entry_size) return true;
        }
        return false;
    }

    // Where the selected title is filled, in the last frame.
    std::optional<testing::Area> selected_title() const {
        return testing::area_of_colour(ImGui::GetColorU32(ImGuiCol_Header));
    }

    HeadlessGui gui;
    QuietApp app;
    app::Palette palette = app::palette(false);
    float list_height;
    float scroll = 0.0F;
    float list_top = 0.0F;
};

TEST_F(ModelOverview, ShowsTheModelsLinkAndItsTopicsClosed) {
    frame();
    const auto link = std::ranges::find(gui.log().texts(), std::string("Overview · 96 capabilities"), &ui::DrawnText::text);
    ASSERT_NE(link, gui.log().texts().end());
    EXPECT_EQ(link->colour, palette.accent);
    EXPECT_EQ(link->size, ui::small_size);
    for (const std::string& topic : topics) EXPECT_TRUE(drew_entry(topic, palette.muted)) << topic;
    // Closed: the link and the topic headers only.
    EXPECT_EQ(gui.log().texts().size(), 1 + topics.size());
    EXPECT_FALSE(selected_title().has_value());
}

TEST_F(ModelOverview, ARevealOpensTheSectionHoldingTheCapabilityOnceAndItStaysOpen) {
    app.state->reveal_capability = app::CapabilityRef{"valmora", "irr"};
    frame();
    EXPECT_FALSE(app.state->reveal_capability.has_value());
    EXPECT_TRUE(drew_entry("Internal rate of return", palette.text));
    EXPECT_TRUE(drew_entry("Net present value", palette.text));
    EXPECT_FALSE(drew_entry("Simple interest", palette.text));
    EXPECT_FALSE(drew_entry("Loan payment", palette.text));
    frame();
    EXPECT_TRUE(drew_entry("Internal rate of return", palette.text));
}

TEST_F(ModelOverview, ARevealOfWhatNoTopicListsOpensNothing) {
    for (const app::CapabilityRef& reveal : {app::CapabilityRef{"valmora", "no_such_key"},
                                             app::CapabilityRef{"other", "irr"}}) {
        app.state->reveal_capability = reveal;
        frame();
        EXPECT_EQ(gui.log().texts().size(), 1 + topics.size()) << reveal.first << '/' << reveal.second;
    }
}

TEST_F(ModelOverview, TheShownCapabilityIsSelected) {
    app::resolve_capability(*app.state, "valmora", "npv", false);
    frame();
    ASSERT_TRUE(selected_title().has_value());
    EXPECT_TRUE(drew_entry("Net present value", palette.text));
}

TEST_F(ModelOverview, TheLinkShowsTheModelPageFromItsTop) {
    app::resolve_capability(*app.state, "valmora", "npv", false);
    app.state->scroll_to_top = false;
    const auto draw = [&] { frame(); };
    draw();
    const std::vector<ImVec2> items = testing::stretches_down(gui, 20.0F, 0.0F, 30.0F, draw, testing::over_link);
    ASSERT_FALSE(items.empty());
    testing::click(gui, items.front(), draw);

    const auto* model_page = std::get_if<app::ModelPage>(&app.state->page);
    ASSERT_NE(model_page, nullptr);
    EXPECT_EQ(model_page->model, "valmora");
    EXPECT_TRUE(app.state->scroll_to_top);
}

// A list that shows only a few titles at a time.
class ShortModelOverview : public ModelOverview {
protected:
    ShortModelOverview() : ModelOverview(200.0F) {}
};

TEST_F(ShortModelOverview, ARevealCentresTheShownCapabilitysTitle) {
    // A title of the last section, below the list's first screen and not so near the end of
    // the list that its middle cannot be scrolled to.
    app::resolve_capability(*app.state, "valmora", "effective_annual_rate", false);
    frame();
    frame();  // a scroll asked for in one frame is applied in the next, and the title centred again
    frame();
    EXPECT_GT(scroll, 0.0F);
    const auto title = selected_title();
    ASSERT_TRUE(title.has_value());
    EXPECT_NEAR(title->centre().y, list_top + list_height / 2.0F, 4.0F);
}

TEST_F(ShortModelOverview, AClickOnATitleOpensItsPagePrefilledWithoutScrollingTheList) {
    app.state->reveal_capability = app::CapabilityRef{"valmora", "irr"};
    const auto draw = [&] { frame(); };
    draw();
    // Below the link: the first two headers, then the titles of the open section, the sixth of
    // them (crossover_rate) near the list's bottom edge, where centring it would scroll.
    const std::vector<ImVec2> items = testing::items_down(gui, 150.0F, 24.0F, list_top + list_height, draw);
    ASSERT_GE(items.size(), 8u);
    ASSERT_EQ(scroll, 0.0F);
    testing::click(gui, items[7], draw);

    const app::CapabilityPage* page = app.capability();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->key, "crossover_rate");
    EXPECT_TRUE(page->computing);
    EXPECT_EQ(app.jobs->size(), 1u);
    EXPECT_FALSE(app.state->reveal_capability.has_value());
    gui.io().MousePos = {-1.0F, -1.0F};  // a title under the pointer shows its hover fill instead
    draw();
    draw();
    EXPECT_EQ(scroll, 0.0F);
    EXPECT_TRUE(selected_title().has_value());
}

}  // namespace
}  // namespace torvik::views

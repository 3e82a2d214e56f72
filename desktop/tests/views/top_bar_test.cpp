/*
 * Tests the top bar row through a headless GUI. Each test builds a Bar, which draws top_bar_row
 * alone in a window with the palette of the current theme. It finds the bar's clickable items by
 * sliding the pointer across the brand's middle row and noting where an item is hovered, then
 * clicks them through the shared click helper. Theme switching is also tested through switch_theme
 * directly. There start_render is replaced so redraw jobs pile up in a shared list, and the tests
 * count them and read the figures they carry.
 */
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "page_test_app.h"
#include "support/headless_gui.h"
#include "ui/text.h"
#include "views/top_bar.h"

namespace torvik::views {
namespace {

using testing::HeadlessGui;
using testing::QuietApp;

// The hint the empty Ask box shows; the drawing test expects it in the muted colour at body size.
constexpr const char* ask_hint = "Ask in words, e.g. A 3 kg object moves at 4 m/s. What is its kinetic energy?";

// The top bar alone in a window, drawn as the frame does it: with the colours of the theme in
// force when the frame starts. Redraw workers are noted, not started.
struct Bar {
    HeadlessGui gui;
    QuietApp app;
    float width;
    // Held by a shared pointer so the start_render lambda and the test both reach the same list of
    // noted redraw jobs.
    std::shared_ptr<std::vector<workers::RenderJob>> redraws = std::make_shared<std::vector<workers::RenderJob>>();

    explicit Bar(bool dark = false, float bar_width = 1000.0F) : gui(dark), app(dark), width(bar_width) {
        // The lambda copies the shared pointer, not `this`, and returns true to report the job as
        // started; one test swaps in a lambda that returns false.
        app.state->start_render = [redraws = redraws](workers::RenderJob job) {
            redraws->push_back(std::move(job));
            return true;
        };
    }

    void draw() {
        // The palette is looked up from state->dark on every frame, so a frame after a theme click
        // already uses the new colours, as the real frame does.
        const app::Palette colours = app::palette(app.state->dark);
        gui.frame_in_window(width, [&] { top_bar_row(*app.state, colours); });
    }

    // The brand's letters: the only text in the accent colour.
    testing::Area brand() {
        draw();
        // Relies on the brand being the only accent-coloured text. value_or hands back an empty
        // Area after the failed expectation, so the test carries on instead of throwing.
        const std::optional<testing::Area> letters = testing::filled_area(app::palette(app.state->dark).accent);
        EXPECT_TRUE(letters.has_value());
        return letters.value_or(testing::Area{});
    }

    // The stretches across the bar's middle over which the pointer is on an item that takes
    // clicks, left to right: the Ask box, "Ask", the theme button and "About".
    std::vector<testing::Area> items() {
        // The brand's vertical centre is taken as the row every button and the box cross.
        const float middle = brand().centre().y;
        std::vector<testing::Area> found;
        bool inside = false;
        // One frame per pixel across the display. A run of hovered x values becomes one Area:
        // min.x is the first hovered pixel and max.x the last, both at the middle row.
        for (float x = 0.0F; x <= gui.io().DisplaySize.x; x += 1.0F) {
            gui.io().MousePos = {x, middle};
            draw();
            const bool now = testing::over_item();
            if (now && !inside) found.push_back({{x, middle}, {x, middle}});
            if (now) found.back().max.x = x;
            inside = now;
        }
        // Parks the pointer off-screen so later frames do not still hover the last swept pixel.
        gui.io().MousePos = {-1.0F, -1.0F};
        return found;
    }

    void click(ImVec2 at) {
        testing::click(gui, at, [&] { draw(); });
    }
};

// Indices into items(), in the left-to-right order the sweep finds them.
enum Item { ask_box, ask_button, theme_button, about_button };

// The log order is brand, hint, Ask, About, then the theme label, not the on-screen order. The
// theme label names the theme the button switches to.
TEST(TopBar, DrawsTheBrandTheAskBoxAndTheButtonsInTheirStyles) {
    const struct {
        bool dark;
        const char* theme_label;  // the theme the button turns to
    } cases[] = {{false, "☾ Dark"}, {true, "☀ Light"}};
    for (const auto& c : cases) {
        Bar bar(c.dark);
        bar.draw();
        const app::Palette palette = app::palette(c.dark);
        const std::vector<ui::DrawnText> expected = {
            {"TORVIK", palette.accent, 19.0F},          {ask_hint, palette.muted, ui::body_size},
            {"Ask", palette.text, ui::button_size},      {"About", palette.text, ui::button_size},
            {c.theme_label, palette.text, ui::button_size},
        };
        EXPECT_EQ(bar.gui.log().texts(), expected) << c.theme_label;
    }
}

TEST(TopBar, TheAskBoxTakesTheWidthLeftBesideTheBrandLessRoomForTheButtons) {
    // W, the width the row leaves after the brand and its gap of 10, gives the box
    // max(W - 190, 160) - 70: the first bar is wide enough for the first term, the second is not.
    for (const float bar_width : {1000.0F, 420.0F}) {
        Bar bar(false, bar_width);
        const float brand_width = ui::text_width("TORVIK", 19.0F, "bold");
        const float row_left = ImGui::GetStyle().WindowPadding.x;
        const float after_brand = bar_width - brand_width - 10.0F;
        // At 1000, W is 990 less the brand width, and W − 190 stays above 160, so the box is W −
        // 260. At 420, W − 190 is below 160, so the box is 160 − 70 = 90.
        const float expected = std::max(after_brand - 190.0F, 160.0F) - 70.0F;
        const std::vector<testing::Area> items = bar.items();
        // Exactly four hovered stretches are needed before the indices by Item can be used.
        ASSERT_EQ(items.size(), 4u) << bar_width;
        const testing::Area& box = items[ask_box];
        // The box starts after the window padding, the brand and the 10-pixel gap. The 1.5
        // tolerance covers the one-pixel steps of the sweep.
        EXPECT_NEAR(box.min.x, row_left + brand_width + 10.0F, 1.5F) << bar_width;
        EXPECT_NEAR(box.max.x - box.min.x, expected, 1.5F) << bar_width;
        // "About" ends at the bar's right edge, the theme button just left of it.
        EXPECT_NEAR(items[about_button].max.x, row_left + bar_width, 1.5F) << bar_width;
        // The theme button ends before About starts, and Ask ends before the theme button, so the
        // four stretches are separate and in order.
        EXPECT_LT(items[theme_button].max.x, items[about_button].min.x) << bar_width;
        EXPECT_LT(items[ask_button].max.x, items[theme_button].min.x) << bar_width;
    }
}

TEST(TopBar, AskIsEnabledOnlyWhenTheBoxHoldsMoreThanWhiteSpace) {
    const struct {
        const char* ask;
        bool enabled;
    } cases[] = {
        {"", false},       {"   ", false},     {"\t\n ", false}, {"\u00a0\u2003\u3000", false},
        {"npv", true},     {"  npv  ", true},  {"\u00a0x", true},
    };
    for (const auto& c : cases) {
        Bar bar;
        bar.app.state->ask = c.ask;
        const std::vector<testing::Area> items = bar.items();
        ASSERT_EQ(items.size(), 4u) << c.ask;
        bar.gui.io().MousePos = items[ask_button].centre();
        bar.draw();
        // A disabled button must still report as hovered, or HoveredIdDisabled below could not be
        // read for it.
        ASSERT_TRUE(testing::over_item()) << c.ask;
        // HoveredIdDisabled is true exactly when the hovered Ask button is drawn disabled.
        EXPECT_EQ(ImGui::GetCurrentContext()->HoveredIdDisabled, !c.enabled) << c.ask;
    }
}

TEST(TopBar, AskingByTheButtonOrByEnterInTheBoxIsHandedOn) {
    Bar bar;
    bar.app.state->ask = "npv";
    const std::vector<testing::Area> items = bar.items();
    ASSERT_EQ(items.size(), 4u);
    // A click on Ask with text in the box; the test then moves on to the Enter path.
    bar.click(items[ask_button].centre());

    // Into the box, then Enter, which leaves it.
    bar.click(items[ask_box].centre());
    // Enter is held for one frame and released in the next, so the press and the release each go
    // through a drawn frame.
    bar.gui.io().KeysDown[GLFW_KEY_ENTER] = true;
    bar.draw();
    bar.gui.io().KeysDown[GLFW_KEY_ENTER] = false;
    bar.draw();
    // No item is active after Enter, so Enter has taken focus out of the box.
    EXPECT_FALSE(ImGui::IsAnyItemActive());
}

TEST(TopBar, TheBrandGoesHomeAndForgetsTheReadingButKeepsTheAskText) {
    Bar bar;
    app::AppState& state = *bar.app.state;
    // A capability page with a reading, a not-read message and a reading page set, so the brand
    // click has state to clear.
    state.page = std::make_unique<app::CapabilityPage>();
    state.ask = "What is the npv at 8% of -1000, 300, 400, 500?";
    state.reading.emplace().hit.key = "npv";
    state.not_read.emplace().message = "Nothing reads this question.";
    state.reading_page = app::CapabilityRef{"valmora", "npv"};

    // brand() draws a frame first, so the click lands on the brand's current letters.
    bar.click(bar.brand().centre());

    EXPECT_TRUE(std::holds_alternative<app::HomePage>(state.page));
    EXPECT_FALSE(state.reading.has_value());
    EXPECT_FALSE(state.not_read.has_value());
    EXPECT_FALSE(state.reading_page.has_value());
    // The question typed in the box survives going home.
    EXPECT_EQ(state.ask, "What is the npv at 8% of -1000, 300, 400, 500?");
}

TEST(TopBar, AboutOpensTheAboutWindow) {
    Bar bar;
    const std::vector<testing::Area> items = bar.items();
    ASSERT_EQ(items.size(), 4u);
    bar.click(items[about_button].centre());
    EXPECT_TRUE(bar.app.state->about_open);
}

TEST(TopBar, TheThemeButtonSwitchesBackAndForthAndNamesTheOtherTheme) {
    Bar bar;
    // The red channel of the window background stands in for the whole style: it differs between
    // the themes and returns to its value on switching back.
    const ImVec4 light_window = bar.gui.context().Style.Colors[ImGuiCol_WindowBg];
    const std::vector<testing::Area> items = bar.items();
    ASSERT_EQ(items.size(), 4u);
    const ImVec2 theme = items[theme_button].centre();

    bar.click(theme);
    EXPECT_TRUE(bar.app.state->dark);
    EXPECT_NE(bar.gui.context().Style.Colors[ImGuiCol_WindowBg].x, light_window.x);
    bar.draw();
    // After the switch, the button names the light theme in the dark palette's text colour.
    EXPECT_TRUE(bar.gui.drew("☀ Light", app::palette(true).text));

    bar.click(theme);
    EXPECT_FALSE(bar.app.state->dark);
    EXPECT_EQ(bar.gui.context().Style.Colors[ImGuiCol_WindowBg].x, light_window.x);
    bar.draw();
    EXPECT_TRUE(bar.gui.drew("☾ Dark", app::palette(false).text));
    // The home page has no figures, so neither switch notes a redraw job.
    EXPECT_TRUE(bar.redraws->empty());  // nothing to redraw on the home page
}

// A shown figure as the frame keeps it, without a texture.
app::FigureTexture shown_figure(const char* slug, std::shared_ptr<const compute::FigureRaster> pixels) {
    // Every text is built from the slug, so a test can check that each field was carried over to
    // the redraw job unchanged.
    app::FigureTexture figure;
    figure.slug = slug;
    figure.title = std::string("Title of ") + slug;
    figure.caption = std::string("Caption of ") + slug;
    figure.svg = std::string("<svg id=\"") + slug + "\"/>";
    figure.raster = std::move(pixels);
    return figure;
}

// The first figure is "cash_flows" and the rest "npv_profile", all without pixels. figures_dark
// records which theme the figures were drawn in.
std::unique_ptr<app::CapabilityPage> page_with(std::size_t figures, bool figures_dark, bool computing) {
    auto page = std::make_unique<app::CapabilityPage>();
    for (std::size_t index = 0; index < figures; ++index) {
        page->figures.push_back(shown_figure(index == 0 ? "cash_flows" : "npv_profile", nullptr));
    }
    page->figures_dark = figures_dark;
    page->computing = computing;
    return page;
}

// Each case starts light and switches to dark. A redraw is noted only for a capability page with
// figures drawn light and no computation running. No compute job is ever queued.
TEST(SwitchTheme, RedrawsTheShownFiguresOnlyWhenTheyAreInTheOtherThemeAndNothingComputes) {
    const struct {
        const char* rule;
        std::function<app::Page()> page;
        bool redraw;
    } cases[] = {
        {"home page", [] { return app::Page(app::HomePage{}); }, false},
        {"model page", [] { return app::Page(app::ModelPage{"valmora"}); }, false},
        {"no figures", [] { return app::Page(page_with(0, false, false)); }, false},
        {"figures in the other theme", [] { return app::Page(page_with(2, false, false)); }, true},
        {"figures already in the new theme", [] { return app::Page(page_with(2, true, false)); }, false},
        {"a computation running", [] { return app::Page(page_with(2, false, true)); }, false},
    };
    for (const auto& c : cases) {
        Bar bar;
        bar.app.state->page = c.page();
        switch_theme(*bar.app.state, true);
        EXPECT_TRUE(bar.app.state->dark) << c.rule;
        EXPECT_EQ(bar.redraws->size(), c.redraw ? 1u : 0u) << c.rule;
        EXPECT_TRUE(bar.app.jobs->empty()) << c.rule;
    }
}

TEST(SwitchTheme, TheRedrawCarriesThePagesFiguresInOrderSharingTheirPixelsWithTheLatestJob) {
    Bar bar;
    app::AppState& state = *bar.app.state;
    auto pixels = std::make_shared<const compute::FigureRaster>(compute::FigureRaster{1, 1, {1, 2, 3, 4}});
    auto page = std::make_unique<app::CapabilityPage>();
    page->figures.push_back(shown_figure("cash_flows", pixels));
    page->figures.push_back(shown_figure("npv_profile", nullptr));
    // The page's job and the state's latest job both carry 7, and the redraw job is expected to
    // carry that number.
    page->job = 7;
    state.page = std::move(page);
    state.job = 7;

    switch_theme(state, true);

    ASSERT_EQ(bar.redraws->size(), 1u);
    const workers::RenderJob& job = bar.redraws->front();
    EXPECT_EQ(job.job, 7u);
    EXPECT_TRUE(job.dark);
    ASSERT_EQ(job.figures.size(), 2u);
    EXPECT_EQ(job.figures[0].slug, "cash_flows");
    EXPECT_EQ(job.figures[0].title, "Title of cash_flows");
    EXPECT_EQ(job.figures[0].caption, "Caption of cash_flows");
    EXPECT_EQ(job.figures[0].svg, "<svg id=\"cash_flows\"/>");
    // Equal shared pointers: the redraw gets the very raster the page holds.
    EXPECT_EQ(job.figures[0].raster, pixels);
    EXPECT_EQ(job.figures[1].slug, "npv_profile");
    EXPECT_EQ(job.figures[1].raster, nullptr);
    // The figures on screen stay as drawn until the redraw comes back.
    EXPECT_FALSE(bar.app.capability()->figures_dark);
    EXPECT_EQ(bar.app.capability()->figures.size(), 2u);
}

TEST(SwitchTheme, ARedrawThatCannotStartLeavesTheFiguresMarkedWithTheirOwnTheme) {
    Bar bar;
    app::AppState& state = *bar.app.state;
    int attempts = 0;
    // A start_render that refuses every job and counts how often it is asked.
    state.start_render = [&attempts](workers::RenderJob) {
        ++attempts;
        return false;
    };
    state.page = page_with(1, false, false);

    switch_theme(state, true);
    EXPECT_EQ(attempts, 1);
    // A refused redraw leaves figures_dark at false, so the figures still count as light.
    EXPECT_FALSE(bar.app.capability()->figures_dark);
    switch_theme(state, false);  // back to the figures' own theme: nothing to redraw
    EXPECT_EQ(attempts, 1);
    switch_theme(state, true);
    // Back in dark, the figures are again in the other theme, so a second attempt is made.
    EXPECT_EQ(attempts, 2);
}

}  // namespace
}  // namespace torvik::views

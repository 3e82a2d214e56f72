/*
 * Tests the side search panel. A blank field shows its hint and the model overview, and a query
 * lists two-line hits or a no-match line. The tests also cover moving the highlight by arrow keys,
 * opening a hit with Enter or a click, clearing with Esc, and the Ctrl+K focus request. The
 * fixture draws the panel in a 306-wide window and feeds ImGui input the way the app's window
 * does. Expected hits come straight from compute::search_box, so the tests can pick hits by index.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compute/search_box.h"
#include "page_test_app.h"
#include "side_panel_support.h"
#include "support/headless_gui.h"
#include "ui/text.h"
#include "views/search_panel.h"
#include "views/search_results.h"

namespace torvik::views {
namespace {

using testing::HeadlessGui;
using testing::QuietApp;

constexpr std::string_view no_match = "Nothing matches. Try fewer or shorter words.";
constexpr std::string_view overview_link = "Overview · 96 capabilities";

// The side panel alone, in a window as wide as the panel's content, the field worked as the
// window works it: by focus requests, typed characters and key presses a frame long.
class SearchPanel : public ::testing::Test {
protected:
    // The dark flag sets both the headless theme and the palette, so colour checks match what is
    // drawn.
    explicit SearchPanel(bool dark = false, ImVec2 display = {1320.0F, 860.0F})
        : gui(dark, display), app(dark), palette(app::palette(dark)) {}

    void frame() {
        gui.frame_in_window(306.0F, [&] { search_panel(*app.state, palette); });
    }
    // The field takes the keyboard as Ctrl+K gives it: a request, then a frame to take it.
    void focus_field() {
        app.state->focus_search = true;
        frame();
        frame();
    }
    void type(std::string_view text) {
        // The characters are queued on ImGui's input, and the one frame after that consumes them
        // all.
        for (const char c : text) gui.io().AddInputCharacter(static_cast<unsigned>(c));
        frame();
    }
    // The key is down for exactly one frame and then released for a frame, so each press counts
    // once and the next press starts fresh.
    void press(int key) {
        gui.io().KeysDown[key] = true;
        frame();
        gui.io().KeysDown[key] = false;
        frame();
    }
    std::vector<compute::SearchHit> hits(std::string_view text) const { return compute::search_box(text, 60); }

    HeadlessGui gui;
    QuietApp app;
    app::Palette palette;
};

// A field holding only spaces still counts as blank for the overview. The hint shows only when the
// text is truly empty.
TEST_F(SearchPanel, ABlankFieldShowsItsHintAndTheModelOverview) {
    for (const std::string text : {"", "   "}) {
        app.state->search = text;
        frame();
        if (text.empty()) {
            EXPECT_TRUE(gui.drew("Search this model  (Ctrl+K)", palette.muted));
        }
        EXPECT_TRUE(gui.drew(overview_link)) << '"' << text << '"';
        EXPECT_FALSE(gui.drew(no_match));
    }
}

// A hit's second line is "model · topic", drawn small and muted. When hits are shown, the overview
// link is not.
TEST_F(SearchPanel, AQueryListsItsHitsInTwoLinesOrSaysNothingMatches) {
    app.state->search = "irr";
    frame();
    EXPECT_TRUE(gui.drew("Internal rate of return", palette.text));
    const auto second_line = std::ranges::find(gui.log().texts(), std::string("Valmora · Capital budgeting"),
                                               &ui::DrawnText::text);
    ASSERT_NE(second_line, gui.log().texts().end());
    EXPECT_EQ(second_line->colour, palette.muted);
    EXPECT_EQ(second_line->size, ui::small_size);
    EXPECT_FALSE(gui.drew(overview_link));

    app.state->search = "qqqq";
    frame();
    EXPECT_TRUE(gui.drew(no_match, palette.muted));
    EXPECT_FALSE(gui.drew(overview_link));
}

// The highlight moves one step a press and stays within the hits: Down at the last hit and Up at
// the first do nothing. Without keyboard focus nothing moves. An index already past the end is
// left alone by Down.
TEST_F(SearchPanel, ArrowsMoveTheHighlightOneAPressWithinTheHitsWhileTheFieldHasTheKeyboard) {
    // This is the index of the last hit, and the cases need at least three hits so the middle
    // steps differ from the ends.
    const std::uint64_t last = hits("rate").size() - 1;
    ASSERT_GE(last, 2u);
    const struct {
        bool focused;
        std::uint64_t from;
        int key;
        std::uint64_t to;
    } cases[] = {
        {true, 0, GLFW_KEY_DOWN, 1},     {true, 1, GLFW_KEY_UP, 0},       {true, last, GLFW_KEY_DOWN, last},
        {true, 0, GLFW_KEY_UP, 0},       {false, 0, GLFW_KEY_DOWN, 0},    {false, 1, GLFW_KEY_UP, 1},
        {true, last + 3, GLFW_KEY_DOWN, last + 3},
    };
    for (const auto& c : cases) {
        app.state->search = "rate";
        app.state->search_selection = c.from;
        if (c.focused) focus_field();
        press(c.key);
        EXPECT_EQ(app.state->search_selection, c.to) << c.focused << ' ' << c.from << ' ' << c.key;
        // The next case starts with the keyboard elsewhere.
        ImGui::ClearActiveID();
    }
}

// Holding Down for five frames, shorter than the key-repeat delay, moves the highlight only once.
TEST_F(SearchPanel, AKeyHeldThroughSeveralFramesMovesTheHighlightOnceUntilItRepeats) {
    app.state->search = "rate";
    focus_field();
    gui.io().KeysDown[GLFW_KEY_DOWN] = true;
    for (int i = 0; i < 5; ++i) frame();
    gui.io().KeysDown[GLFW_KEY_DOWN] = false;
    frame();
    EXPECT_EQ(app.state->search_selection, 1u);
}

TEST_F(SearchPanel, TypingResetsTheHighlight) {
    app.state->search = "rate";
    focus_field();
    press(GLFW_KEY_DOWN);
    ASSERT_EQ(app.state->search_selection, 1u);
    // Any typed change to the text sends the highlight back to the first hit.
    type("r");
    EXPECT_NE(app.state->search, "rate");
    EXPECT_EQ(app.state->search_selection, 0u);
}

TEST_F(SearchPanel, EnterOpensTheHighlightedHitPrefilledAndLeavesTheText) {
    const std::vector<compute::SearchHit> expected = hits("rate");
    app.state->search = "rate";
    focus_field();
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_ENTER);

    const app::CapabilityPage* page = app.capability();
    ASSERT_NE(page, nullptr);
    // After one Down, Enter opens the second hit and starts its computation at once. The typed
    // text stays in the field.
    EXPECT_EQ(page->key, expected[1].key);
    EXPECT_TRUE(page->computing);
    ASSERT_EQ(app.jobs->size(), 1u);
    EXPECT_EQ(app.jobs->front().request.key, expected[1].key);
    EXPECT_EQ(app.state->search, "rate");
}

TEST_F(SearchPanel, EnterOpensNothingWithoutAHitUnderTheHighlight) {
    // With no hits, or an empty query, there is nothing under the highlight, so Enter opens
    // nothing and queues nothing.
    for (const std::string text : {"qqqq", ""}) {
        app.state->search = text;
        focus_field();
        press(GLFW_KEY_ENTER);
        EXPECT_EQ(app.capability(), nullptr) << text;
        EXPECT_TRUE(app.jobs->empty()) << text;
    }
}

TEST_F(SearchPanel, EscEmptiesWhatWasTypedShowsTheOverviewAtOnceAndKeepsTheHighlight) {
    app.state->search = "ra";
    focus_field();
    type("rate");
    ASSERT_EQ(app.state->search, "rate");
    press(GLFW_KEY_DOWN);

    // The frame of the press itself already lists the overview.
    gui.io().KeysDown[GLFW_KEY_ESCAPE] = true;
    frame();
    EXPECT_EQ(app.state->search, "");
    EXPECT_TRUE(gui.drew(overview_link));
    gui.io().KeysDown[GLFW_KEY_ESCAPE] = false;
    frame();
    EXPECT_EQ(app.state->search, "");
    // The highlight index survives Esc even though the list it pointed into is gone.
    EXPECT_EQ(app.state->search_selection, 1u);
}

TEST_F(SearchPanel, CtrlKsRequestPutsTheKeyboardInTheFieldOnce) {
    app.state->focus_search = true;
    frame();
    // The first frame takes and clears the request. Typing after it shows the field now has the
    // keyboard.
    EXPECT_FALSE(app.state->focus_search);
    frame();
    type("npv");
    EXPECT_EQ(app.state->search, "npv");
    EXPECT_TRUE(gui.drew("Net present value", palette.text));
}

TEST_F(SearchPanel, AClickOnAHitOpensIt) {
    const std::vector<compute::SearchHit> expected = hits("rate");
    app.state->search = "rate";
    const auto draw = [&] { frame(); };
    draw();
    // The field, then one stretch per hit.
    const std::vector<ImVec2> items =
        testing::items_down(gui, 150.0F, 0.0F, 400.0F, draw);
    ASSERT_GE(items.size(), 3u);
    testing::click(gui, items[2], draw);

    const app::CapabilityPage* page = app.capability();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->key, expected[1].key);
    EXPECT_EQ(app.jobs->size(), 1u);
    EXPECT_EQ(app.state->search_selection, 0u);  // a click is not a highlight
}

// Each case scales the accent's three channels and a full alpha of 255 by one factor per theme,
// rounding halves up. In the light theme, 5 × 0.1 = 0.5 gives 1 and 15 × 0.1 = 1.5 gives 2.
TEST(SearchHighlight, IsTheAccentScaledInAllFourChannelsMoreStronglyInTheDarkTheme) {
    const struct {
        app::Rgb accent;
        bool dark;
        app::Rgba fill;
    } cases[] = {
        {{100, 200, 255}, true, {22, 44, 56, 56}},
        {{100, 200, 255}, false, {10, 20, 26, 26}},  // 25.5 rounds up
        {{0, 5, 15}, false, {0, 1, 2, 26}},
    };
    for (const auto& c : cases) EXPECT_EQ(result_highlight(c.accent, c.dark), c.fill) << c.dark;
}

// Only the highlighted hit is filled, with the accent at the highlight's strength.
class SearchHighlightFill : public SearchPanel, public ::testing::WithParamInterface<bool> {
protected:
    // The test parameter picks the theme, true for dark, so both themes run.
    SearchHighlightFill() : SearchPanel(GetParam()) {}
};

TEST_P(SearchHighlightFill, FillsTheHighlightedHitOnly) {
    const std::uint8_t alpha = result_highlight(palette.accent, GetParam()).a;
    // The fill is matched by its exact colour, the accent at the highlight's alpha.
    const ImU32 fill = IM_COL32(palette.accent.r, palette.accent.g, palette.accent.b, alpha);
    app.state->search = "rate";
    frame();
    const auto first = testing::area_of_colour(fill);
    ASSERT_TRUE(first.has_value());

    app.state->search_selection = 1;
    frame();
    const auto second = testing::area_of_colour(fill);
    ASSERT_TRUE(second.has_value());
    // Selection 0 fills the first row. Moving to 1 fills a row wholly below it, which also shows
    // the first row is no longer filled.
    EXPECT_GT(second->min.y, first->max.y);  // the next row down, and the first no longer filled

    // An index one past the last hit points at no row, so nothing is filled.
    app.state->search_selection = hits("rate").size();
    frame();
    EXPECT_FALSE(testing::area_of_colour(fill).has_value());
}

INSTANTIATE_TEST_SUITE_P(BothThemes, SearchHighlightFill, ::testing::Bool());

// A panel too short for all the hits.
class ShortSearchPanel : public SearchPanel {
protected:
    // A 240-high display is shorter than the full list of hits for "rate".
    ShortSearchPanel() : SearchPanel(false, {400.0F, 240.0F}) {}
};

TEST_F(ShortSearchPanel, TheHighlightedHitIsScrolledIntoView) {
    const app::Rgba highlight = result_highlight(palette.accent, false);
    const ImU32 fill = IM_COL32(palette.accent.r, palette.accent.g, palette.accent.b, highlight.a);
    app.state->search = "rate";
    const std::size_t count = hits("rate").size();
    app.state->search_selection = count - 1;
    // The list has no size in its first frame, and a scroll asked for in one frame is applied
    // in the next.
    for (int i = 0; i < 3; ++i) frame();
    const auto shown = testing::area_of_colour(fill);
    ASSERT_TRUE(shown.has_value());
    // The last hit's fill lies entirely within the display, so the list has scrolled down to it.
    EXPECT_LE(shown->max.y, 240.0F);
    EXPECT_GT(shown->min.y, 0.0F);
}

}  // namespace
}  // namespace torvik::views

/*
 * Tests page_scroll. It checks the centred column's arithmetic and that the page drawn follows the
 * state's page field, from home to model to capability. It also checks that a capability's
 * scroll-to-top request is consumed by one drawn frame.
 */
#include <gtest/gtest.h>

#include "app/page_actions.h"
#include "page_test_app.h"
#include "support/headless_gui.h"
#include "views/page_scroll.h"

namespace torvik::views {
namespace {

using testing::HeadlessGui;
using testing::QuietApp;

// The cases fit a 7-pixel margin on each side and a width of at most 1180. For example, 2000 gives
// (2000 - 1180) / 2 = 410, 1000 gives 1000 - 14 = 986, and 14 leaves a zero width.
TEST(PageScroll, TheColumnIsAtMost1180WideAndCentred) {
    const struct {
        float available;
        PageColumn column;
    } cases[] = {
        {1194.0F, {7.0F, 1180.0F}}, {2000.0F, {410.0F, 1180.0F}}, {1000.0F, {7.0F, 986.0F}}, {14.0F, {7.0F, 0.0F}},
    };
    for (const auto& c : cases) EXPECT_EQ(page_column(c.available), c.column) << c.available;
}

TEST(PageScroll, ShowsThePageThatIsOpen) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    QuietApp app;
    const auto draw = [&] { gui.frame_in_window(1200.0F, [&] { page_scroll(*app.state, palette); }); };

    // A fresh app starts on the home page, which draws the own model.
    draw();  // home: the own model
    EXPECT_TRUE(gui.drew("Valmora", palette.text));
    EXPECT_TRUE(gui.drew("Net present value", palette.accent));

    app.state->page = app::ModelPage{"valmora"};
    draw();
    EXPECT_TRUE(gui.drew("Valmora", palette.text));

    // The false keeps the job list empty. Resolving a capability asks for a scroll to the top, and
    // the next frame clears that request.
    app::resolve_capability(*app.state, "valmora", "npv", false);
    ASSERT_TRUE(app.state->scroll_to_top);
    draw();
    EXPECT_FALSE(app.state->scroll_to_top);
    EXPECT_TRUE(gui.drew("Net present value", palette.text));
    // The capability page does not draw the model's heading, so this confirms the page really
    // changed.
    EXPECT_FALSE(gui.drew("Valmora", palette.text));
}

}  // namespace
}  // namespace torvik::views

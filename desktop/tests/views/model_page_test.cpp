/*
 * Tests the model page. The pure topic_columns function is checked first, then whole pages are
 * drawn in a headless frame and matched by the texts and palette colours they put on screen. The
 * last test moves the pointer down the first column to find links, clicks one, and checks that a
 * capability page opens and exactly one compute job is queued. Each test builds its own
 * HeadlessGui and QuietApp, so no page or job state carries over between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "page_test_app.h"
#include "support/headless_gui.h"
#include "views/model_page.h"

namespace torvik::views {
namespace {

using testing::HeadlessGui;
using testing::QuietApp;

// These cases pin the column count: 719 still gives 1 and 720 gives 2, while 1079 gives 2 and 1080
// gives 3. Negative and NaN widths fall to one column, and huge or infinite widths stay capped at
// three.
TEST(ModelPage, TopicColumnsAreOnePer360BetweenOneAndThree) {
    const struct {
        float width;
        int columns;
    } cases[] = {{-50.0F, 1}, {0.0F, 1},   {359.0F, 1},  {360.0F, 1},  {719.0F, 1},
                 {720.0F, 2}, {1079.0F, 2}, {1080.0F, 3}, {5000.0F, 3}, {NAN, 1}, {INFINITY, 3}};
    for (const auto& c : cases) EXPECT_EQ(topic_columns(c.width), c.columns) << c.width;
}

TEST(ModelPage, TheOwnModelShowsItsSummaryAndALinkPerCapability) {
    HeadlessGui gui;
    QuietApp app;
    const app::Palette palette = app::palette(false);
    // At 1180 wide, topic_columns gives 3, so the topics lay out in three columns.
    gui.frame_in_window(1180.0F, [&] { model_page(*app.state, palette, "valmora"); });
    EXPECT_TRUE(gui.drew("Valmora Studies", palette.muted));
    EXPECT_TRUE(gui.drew("Valmora", palette.text));
    EXPECT_TRUE(gui.drew("96 capabilities in 12 topics · version 1.0.3", palette.accent));
    EXPECT_TRUE(gui.drew("Capital budgeting", palette.text));
    EXPECT_TRUE(gui.drew("Net present value", palette.accent));
    EXPECT_TRUE(gui.drew("Simple interest", palette.accent));
}

// A model key absent from the index must draw no text at all, not even an empty heading.
TEST(ModelPage, AModelTheIndexLacksDrawsNothing) {
    HeadlessGui gui;
    QuietApp app;
    gui.frame_in_window(1180.0F, [&] { model_page(*app.state, app::palette(false), "other"); });
    EXPECT_TRUE(gui.log().texts().empty());
}

TEST(ModelPage, ACapabilityLinkOpensItsPageAndComputesItsWorkedExample) {
    HeadlessGui gui;
    QuietApp app;
    const app::Palette palette = app::palette(false);
    const auto draw = [&] { gui.frame_in_window(1180.0F, [&] { model_page(*app.state, palette, "valmora"); }); };
    draw();

    // Actuarial mathematics is the first topic: its links run down the first column, the fifth
    // of them "Temporary life annuity-due".
    const std::vector<ImVec2> links =
        testing::stretches_down(gui, 40.0F, 0.0F, gui.io().DisplaySize.y, draw, testing::over_link);
    // The pointer scans at x = 40 in steps of 2, and each link is the middle of one stretch where
    // the hand cursor shows. Index 4 is therefore the fifth link down.
    ASSERT_GE(links.size(), 5u);
    testing::click(gui, links[4], draw);

    const app::CapabilityPage* page = app.capability();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->key, "temporary_annuity_due");
    EXPECT_TRUE(page->computing);
    // Job numbers start at 1, so the first computation of a fresh app carries 1. The page records
    // that number to match the result that comes back.
    EXPECT_EQ(page->job, 1u);
    ASSERT_EQ(app.jobs->size(), 1u);
    EXPECT_EQ(app.jobs->front().job, 1u);
    EXPECT_EQ(app.jobs->front().request.key, "temporary_annuity_due");
}

}  // namespace
}  // namespace torvik::views

/*
 * Tests that answer_view draws a computed result as an answer card in a headless ImGui frame,
 * judged by the texts it logs with their colours and sizes. Each test builds a ComputeResult,
 * either by running the "npv" capability form through run_computation or by filling fields by
 * hand. It then draws one frame at a fixed card width and inspects gui.log(). The copy test
 * instead drives several frames through testing::click and reads the ImGui clipboard. The drew and
 * drew_starting helpers search the logged texts exactly or by prefix.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/palette.h"
#include "compute/capability_form.h"
#include "compute/compute_result.h"
#include "compute/desktop_services.h"
#include "lib/model.h"
#include "support/headless_gui.h"
#include "ui/text.h"
#include "ui/text_log.h"
#include "views/answer_view.h"
#include "views/click_support.h"

namespace torvik::views {
namespace {

using testing::HeadlessGui;

// Every frame is drawn in a window this wide; the copy test finds its click point from the drawn
// frame, not from this width.
constexpr float card_width = 700.0F;

// Looks up the "npv" capability form and runs it against valmora::model_entry. EXPECT_TRUE records
// a failure but does not return, so a missing form falls back to a default CapabilityForm and the
// caller's own asserts then report the result.
compute::ComputeResult solved_npv() {
    const std::optional<compute::CapabilityForm> form = compute::capability_form("npv");
    EXPECT_TRUE(form);
    return compute::run_computation(valmora::model_entry, form ? *form : compute::CapabilityForm{});
}

// Needs text, colour and size all to match one logged entry; size is compared with ==, so the test
// must give the exact float the view draws at.
bool drew(const HeadlessGui& gui, std::string_view text, app::Rgb colour, float size) {
    const auto& texts = gui.log().texts();
    return std::ranges::any_of(texts, [&](const ui::DrawnText& drawn) {
        return drawn.text == text && drawn.colour == colour && drawn.size == size;
    });
}

// Matches on a prefix alone, ignoring colour and size, so a check for absence rejects any text
// starting that way.
bool drew_starting(const HeadlessGui& gui, std::string_view start) {
    return std::ranges::any_of(gui.log().texts(),
                               [&](const ui::DrawnText& drawn) { return drawn.text.starts_with(start); });
}

// A real solved npv result, drawn in the light palette.
TEST(AnswerView, ASolvedNpvShowsItsValueHeadlineAndTime) {
    const compute::ComputeResult result = solved_npv();
    ASSERT_TRUE(result.solved) << result.message;
    ASSERT_EQ(result.rows.size(), 1u);
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    gui.frame_in_window(card_width, [&] { answer_view(result, palette); });

    ASSERT_FALSE(gui.log().texts().empty());
    // The banner must be the very first text, in the good colour at 17.
    EXPECT_EQ(gui.log().texts().front(), (ui::DrawnText{"Answer", palette.good, 17.0F}));
    // Pins the light palette's good colour, so a palette change shows up here and not as a
    // puzzling banner mismatch.
    EXPECT_EQ(ui::hex_colour(palette.good), "#128a5e");
    EXPECT_TRUE(drew(gui, "npv", palette.accent, 17.0F));
    EXPECT_TRUE(drew(gui, " = ", palette.muted, 17.0F));
    // shown is the rounded display text; the full digits in the row are what Copy puts on the
    // clipboard, checked in the last test.
    EXPECT_TRUE(result.rows[0].shown.starts_with("-21.0368")) << result.rows[0].shown;
    EXPECT_TRUE(drew(gui, result.rows[0].shown, palette.text, 19.0F));
    EXPECT_TRUE(gui.drew("net present value", palette.muted));
    EXPECT_TRUE(gui.drew(result.headline, palette.muted));
    EXPECT_TRUE(gui.drew(elapsed_text(result.elapsed_ms), palette.muted));
    // The elapsed time closes the card: it is the last text drawn.
    EXPECT_EQ(gui.log().texts().back().text, elapsed_text(result.elapsed_ms));
    ASSERT_EQ(result.assumptions.size(), 2u);
    // Both assumptions are joined into one text, "Assumes: " then each item separated by "; ".
    EXPECT_TRUE(gui.drew("Assumes: " + result.assumptions[0] + "; " + result.assumptions[1], palette.muted));
    EXPECT_TRUE(gui.drew("Copy"));
}

// A hand-made result in the dark palette, with a unit on the value and no meaning text.
TEST(AnswerView, AnswerWithoutValuesOrWithUnitsAndAssumptions) {
    compute::ComputeResult result;
    result.outcome = "SOLVED";
    result.solved = true;
    result.rows = {{.symbol = "pv", .meaning = "", .shown = "12.50", .full = "12.5", .unit = "USD"}};
    result.assumptions = {"payments at the end of each period", "a flat rate"};
    result.elapsed_ms = 0.25;
    const app::Palette palette = app::palette(true);
    HeadlessGui gui(true);
    gui.frame_in_window(card_width, [&] { answer_view(result, palette); });
    EXPECT_TRUE(drew(gui, "12.50", palette.text, 19.0F));
    // The unit follows the value with a leading space, at 16 rather than the value's 19.
    EXPECT_TRUE(drew(gui, " USD", palette.text, 16.0F));
    EXPECT_TRUE(gui.drew("Assumes: payments at the end of each period; a flat rate", palette.muted));
    // elapsed_text turns 0.25 into "Computed in 0.25 ms on this computer."
    EXPECT_TRUE(gui.drew("Computed in 0.25 ms on this computer.", palette.muted));

    // No values: the banner, the assumptions and the time, nothing framed.
    result.rows.clear();
    gui.frame_in_window(card_width, [&] { answer_view(result, palette); });
    // Keeps only the strings so the whole sequence of the second frame, order and count, can be
    // compared at once.
    std::vector<std::string> texts;
    for (const ui::DrawnText& drawn : gui.log().texts()) texts.push_back(drawn.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Answer", "Assumes: payments at the end of each period; a flat rate",
                                               "Computed in 0.25 ms on this computer."}));
    // No fully opaque vertex in the well colour means no value frame was drawn.
    EXPECT_FALSE(testing::filled_area(palette.well));
}

// An unsolved result: only the bad banner and the message, even though elapsed_ms is set.
TEST(AnswerView, AnAnswerThatIsNotSolvedShowsTheBadBannerAndTheMessageAlone) {
    compute::ComputeResult result;
    result.outcome = "NEEDS_INPUT";
    result.message = "I need a value for cash_flows.";
    result.elapsed_ms = 3.0;
    const app::Palette palette = app::palette(false);
    HeadlessGui gui;
    gui.frame_in_window(card_width, [&] { answer_view(result, palette); });
    EXPECT_EQ(gui.log().texts(), (std::vector<ui::DrawnText>{{"Not computed", palette.bad, 17.0F},
                                                             {result.message, palette.text, ui::body_size}}));
    // Guards against any time line, whatever its wording, being drawn for an unsolved result.
    EXPECT_FALSE(drew_starting(gui, "Computed in"));
}

TEST(AnswerView, CopyPlacesEveryDigitOnTheClipboard) {
    const compute::ComputeResult result = solved_npv();
    ASSERT_EQ(result.rows.size(), 1u);
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    const auto draw = [&] { gui.frame_in_window(card_width, [&] { answer_view(result, palette); }); };
    // The clipboard is emptied first so a value left by another test cannot satisfy the check.
    ImGui::SetClipboardText("");
    draw();
    // The value's frame is the only area in the well colour; Copy sits at its top right,
    // inside the margins of 12 beside and 8 above.
    const std::optional<testing::Area> frame = testing::filled_area(palette.well);
    ASSERT_TRUE(frame);
    // The point lies 18 left of the frame's right edge and 14 below its top, 6 past each margin,
    // so it falls inside Copy; click draws one frame to hover, one to press and one to release.
    testing::click(gui, {frame->max.x - 12.0F - 6.0F, frame->min.y + 8.0F + 6.0F}, draw);
    // The clipboard gets the row's full digits, not the rounded "-21.0368…" text shown on the
    // card.
    EXPECT_STREQ(ImGui::GetClipboardText(), "-21.036814425244188");
}

}  // namespace
}  // namespace torvik::views

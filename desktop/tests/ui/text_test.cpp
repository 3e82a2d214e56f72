#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "support/headless_gui.h"
#include "ui/layout.h"
#include "ui/text.h"
#include "ui/text_layout.h"

namespace torvik::ui {
namespace {

constexpr app::Rgb ink{0x1d, 0x1b, 0x26};
constexpr app::Rgb accent{0xe0, 0x30, 0x6f};

TEST(RichText, WrapsAsOneItemAndLogsEachRunOnceWhole) {
    testing::HeadlessGui gui;
    const std::string first = "The present value of a stream of payments discounted at a constant rate ";
    const std::string second = "is the sum of each payment over one plus the rate to the power of its period.";
    const TextRun runs[] = {{first, ink, body_size}, {second, accent, 18.0F, "bold"}};
    ImVec2 size;
    gui.frame_in_window(240.0F, [&] {
        rich_text(runs);
        size = ImGui::GetItemRectSize();
    });
    EXPECT_GT(size.y, 3.0F * line_height(18.0F));
    EXPECT_LE(size.x, 240.0F);
    const std::vector<DrawnText> expected{{first, ink, body_size}, {second, accent, 18.0F}};
    EXPECT_EQ(gui.log().texts(), expected);
}

TEST(RichText, RunsOnOneLineShareABaselineAndTheTallestSetsTheHeight) {
    testing::HeadlessGui gui;
    gui.frame([] {});
    const TextRun runs[] = {{"rate ", ink, small_size}, {"5%", accent, 22.0F, "bold"}, {" a year", ink, body_size}};
    const TextLayout layout = lay_out_text(runs, 1000.0F);
    ASSERT_EQ(layout.pieces.size(), 4U);  // "rate", "5%", "a", "year"
    const PlacedText& tallest = layout.pieces[1];
    for (const PlacedText& piece : layout.pieces) EXPECT_FLOAT_EQ(piece.baseline, tallest.baseline);
    EXPECT_FLOAT_EQ(tallest.offset.y, 0.0F);
    EXPECT_GT(layout.pieces[0].offset.y, 0.0F);
    EXPECT_FLOAT_EQ(layout.size.y, 22.0F);
}

// A text measured with `text_width` fits a region of exactly that width, and wraps in one a
// pixel narrower.
TEST(RichText, FitsARegionOfItsMeasuredWidth) {
    testing::HeadlessGui gui;
    const std::string text = "Net present value at 7.5% over 12 periods";
    for (const auto& [narrower, lines] : {std::pair{0.0F, 1.0F}, std::pair{1.0F, 2.0F}}) {
        float height = 0.0F;
        gui.frame_in_window(600.0F, [&] {
            const FixedWidth region(text_width(text) - narrower);
            label(text, ink);
            height = ImGui::GetItemRectSize().y;
        });
        EXPECT_FLOAT_EQ(height, lines * line_height()) << narrower;
    }
}

// A word wider than the line breaks between characters, and a three-byte character at a break
// stays whole on one side of it.
TEST(RichText, BreaksALongWordBetweenCharactersNeverInsideOne) {
    testing::HeadlessGui gui;
    gui.frame([] {});
    std::string word;
    for (int index = 0; index < 40; ++index) word += index % 3 == 0 ? "\xe2\x82\xac" : "a";  // the euro sign
    const TextRun runs[] = {{word, ink, body_size}};
    const TextLayout layout = lay_out_text(runs, 50.0F);
    ASSERT_GT(layout.pieces.size(), 2U);
    std::string joined;
    for (const PlacedText& piece : layout.pieces) {
        EXPECT_LE(piece.width, 50.0F);
        const auto lead = static_cast<unsigned char>(piece.text.front());
        EXPECT_NE(lead & 0xC0U, 0x80U) << "a piece starts inside a character";
        joined += piece.text;
    }
    EXPECT_EQ(joined, word);
}

// Slanted text keeps its place on the line: every glyph vertex moves right by a fifth of its
// height above the baseline (left below it), so the letters lean and the baseline stays.
TEST(RichText, SlantedTextLeansAboutItsBaseline) {
    testing::HeadlessGui gui;
    struct Drawn {
        std::vector<ImVec2> vertices;
        float baseline = 0.0F;
    };
    const auto draw = [&](bool italic) {
        const TextRun runs[] = {{"Your question: fly", ink, body_size, "proportional", italic}};
        Drawn drawn;
        gui.frame_in_window(600.0F, [&] {
            const ImDrawList& list = *ImGui::GetWindowDrawList();
            const int first = list.VtxBuffer.Size;
            rich_text(runs);
            for (int index = first; index < list.VtxBuffer.Size; ++index) {
                drawn.vertices.push_back(list.VtxBuffer[index].pos);
            }
            drawn.baseline = ImGui::GetItemRectMin().y + lay_out_text(runs, 600.0F).pieces.front().baseline;
        });
        return drawn;
    };
    const Drawn upright = draw(false);
    const Drawn slanted = draw(true);
    ASSERT_EQ(slanted.vertices.size(), upright.vertices.size());
    ASSERT_FALSE(upright.vertices.empty());
    float widest_shift = 0.0F;
    float deepest_shift = 0.0F;
    for (std::size_t index = 0; index < upright.vertices.size(); ++index) {
        const ImVec2 before = upright.vertices[index];
        const ImVec2 after = slanted.vertices[index];
        EXPECT_FLOAT_EQ(after.y, before.y);
        const float shift = after.x - before.x;
        EXPECT_NEAR(shift, (upright.baseline - before.y) * 0.2F, 1e-3F) << index;
        widest_shift = std::max(widest_shift, shift);
        deepest_shift = std::min(deepest_shift, shift);
    }
    EXPECT_GT(widest_shift, 1.5F);    // the tops of "Y" and "f" lean right
    EXPECT_LT(deepest_shift, -0.5F);  // the tail of "y" leans left
}

}  // namespace
}  // namespace torvik::ui

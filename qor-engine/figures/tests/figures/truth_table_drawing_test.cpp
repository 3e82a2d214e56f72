/*
 * Checks the SVG that draw_truth_table and draw_karnaugh_map append to a body string, pinning
 * exact coordinates, style classes and labels. In these expectations a value of 0 is filled with
 * class qorp-b4, and any other value, NaN included, with qorp-b. Missing values are written "-",
 * empty map cells use qorp-f, and a chosen row or cell gets a single qorp-k ring. expect_renders
 * wraps a body in a full document through write_svg and requires the document checker to report
 * nothing.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure.h"
#include "figures/support/chart_test_helpers.h"
#include "figures/testing/document_check.h"
#include "figures/truth_table_drawing.h"

namespace qor::figures {
namespace {

using testing::count_of;
using Names = std::vector<std::string>;
using Values = std::vector<std::optional<double>>;

bool contains(std::string_view body, std::string_view part) { return body.find(part) != std::string_view::npos; }

// write_svg must add exactly one figure; the ASSERT ends the test before front() could read an
// empty vector.
void expect_renders(const std::string& body) {
    std::vector<Figure> figures;
    write_svg("", "truth", figures, FigureContent{"title", body, "caption"});
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(testing::document_problems(figures.front().svg), "");
}

TEST(DrawTruthTable, TwoVariablesAndOneColumnFillTheMiddleOfTheDocument) {
    std::string body;
    const std::vector<TruthColumn> columns{{"out", {0.0, 2.5, std::nullopt, 1.0}}};
    // The three columns a, b and out are each 72 wide from x 152, so their centres are 188, 260
    // and 332 and the right edge is 368. The divider at 296 separates variables from values and
    // runs from 124 down five rows of 24, ending at 244.
    draw_truth_table(body, Names{"a", "b"}, columns, true, 2, "the headline");
    // h 24, top 124, w 72, left 152, font 14.
    EXPECT_TRUE(contains(body, R"(<text class="qorp-bt" x="188.0" y="141.3" text-anchor="middle" font-size="14">a</text>)"));
    EXPECT_TRUE(contains(body, R"(<text class="qorp-bt" x="332.0" y="141.3" text-anchor="middle" font-size="14">out</text>)"));
    EXPECT_TRUE(contains(body, R"(<line class="qorp-g" x1="296.0" y1="124.0" x2="296.0" y2="244.0"/>)"
                               R"(<line class="qorp-g" x1="152.0" y1="148.0" x2="368.0" y2="148.0"/>)"));
    // Row 0 holds 0 (its own fill), row 1 holds 2.5, row 2 nothing, and row 2 is ringed.
    EXPECT_TRUE(contains(body, R"(<rect class="qorp-b4" x="299.0" y="149.0" width="66.0" height="22.0"/>)"
                               R"(<text class="qorp-bt" x="332.0" y="165.3" text-anchor="middle" font-size="14">0</text>)"));
    // Value fills are inset 3 across and 1 down: row 1 starts at 148 + 24 = 172, so its fill sits
    // at y 173 and x 299, 66 by 22.
    EXPECT_TRUE(contains(body, R"(<rect class="qorp-b" x="299.0" y="173.0" width="66.0" height="22.0"/>)"
                               R"(<text class="qorp-bt" x="332.0" y="189.3" text-anchor="middle" font-size="14">2.5</text>)"));
    EXPECT_TRUE(contains(body, R"(<text class="qorp-t" x="332.0" y="213.3" text-anchor="middle" font-size="14">-</text>)"));
    // The ring around row 2 starts at 148 + 2 × 24 = 196 and reaches 2 past the table on each
    // side, giving x 150 and width 216 + 4 = 220.
    EXPECT_TRUE(contains(body, R"(<rect class="qorp-k" x="150.0" y="196.0" width="220.0" height="24.0"/>)"));
    // Only the ringed row carries qorp-k.
    EXPECT_EQ(count_of(body, "qorp-k"), 1u);
    // The bits of row 2 in the variable columns: a is 1, b is 0.
    EXPECT_TRUE(contains(body, R"(<text class="qorp-t" x="188.0" y="213.3" text-anchor="middle" font-size="14">1</text>)"
                               R"(<text class="qorp-t" x="260.0" y="213.3" text-anchor="middle" font-size="14">0</text>)"));
    EXPECT_TRUE(contains(body, ">the headline</text>"));
    expect_renders(body);
}

TEST(DrawTruthTable, FourVariablesShrinkTheRowsAndCutLongNames) {
    std::string body;
    // The first column fills all 16 rows, so every "-" comes from the short column, whose three
    // values leave 13 rows empty. The long name is cut to its first seven characters plus "...".
    const std::vector<TruthColumn> columns{{"a twenty letter name", Values(16, 1.0)}, {"short", Values(3, 0.0)}};
    draw_truth_table(body, Names{"p", "q", "r", "s"}, columns, false, 0, "");
    // h = 300 / 17, so the font is 12.7, written 13; rows beyond a column's values show "-".
    EXPECT_TRUE(contains(body, R"(font-size="13">a twent...</text>)"));
    EXPECT_EQ(count_of(body, ">-</text>"), 13u);
    // With the ring flag false, no qorp-k appears.
    EXPECT_EQ(count_of(body, "qorp-k"), 0u);
    expect_renders(body);
}

TEST(DrawTruthTable, NaNIsAFilledValue) {
    std::string body;
    // NaN counts as filled, not missing: it takes the nonzero class qorp-b and is written "nan".
    const std::vector<TruthColumn> columns{{"v", {std::numeric_limits<double>::quiet_NaN(), 0.0}}};
    draw_truth_table(body, Names{"a"}, columns, false, 0, "");
    EXPECT_TRUE(contains(body, R"(<rect class="qorp-b" )"));
    EXPECT_TRUE(contains(body, ">nan</text>"));
}

TEST(DrawKarnaughMap, FiveVariablesRunInGrayCodeOrder) {
    std::string body;
    Values values(32);
    values[0b00010] = 1.0;  // row code 00, column code 010
    values[0b11101] = 0.0;  // row code 11, column code 101
    // The first two variables choose the row and the last three the column; 0b11101 is passed as
    // the cell to ring.
    draw_karnaugh_map(body, Names{"a", "b", "c", "d", "e"}, values, true, 0b11101, "head");
    // 4 rows by 8 columns of 47.5; the grid starts at 120.
    std::vector<std::string> labels;
    // Column labels are the middle-anchored texts at y 68. Read in order, they give the Gray
    // sequence, in which neighbours differ in one bit.
    for (std::size_t at = body.find(R"(y="68.0" text-anchor="middle">)"); at != std::string::npos;
         at = body.find(R"(y="68.0" text-anchor="middle">)", at + 1)) {
        const std::size_t start = body.find('>', at) + 1;
        labels.push_back(body.substr(start, body.find('<', start) - start));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"000", "001", "011", "010", "110", "111", "101", "100"}));
    // The "c d e" header is centred over eight columns at 120 + 8 × 47.5 / 2 = 310, while "a b"
    // ends at x 80, left of the grid.
    EXPECT_TRUE(contains(body, R"(<text class="qorp-l" x="310.0" y="48" text-anchor="middle">c d e</text>)"
                               R"(<text class="qorp-l" x="80.0" y="68.0" text-anchor="end">a b</text>)"));
    // Column code 010 is the fourth column (x = 120 + 3 x 47.5); font 14 (0.4 x 47.5 = 19 is capped).
    EXPECT_TRUE(contains(body, R"(<rect class="qorp-b" x="262.5" y="74.0" width="45.5" height="45.5"/>)"
                               R"(<text class="qorp-bt" x="285.2" y="102.7" text-anchor="middle" font-size="14">1</text>)"));
    // Row code 11 is the third row, column code 101 the seventh column.
    EXPECT_TRUE(contains(body, R"(<rect class="qorp-b4" x="405.0" y="169.0" width="45.5" height="45.5"/>)"));
    // Rows follow Gray order 00, 01, 11, 10 from y 74, so row code 11 sits at 74 + 2 × 47.5 = 169
    // and column code 101 at 120 + 6 × 47.5 = 405. The ring is 2 larger on each side.
    EXPECT_TRUE(contains(body, R"(<rect class="qorp-k" x="403.0" y="167.0" width="49.5" height="49.5"/>)"));
    // Two of the 32 cells hold values, so the remaining 30 are drawn empty.
    EXPECT_EQ(count_of(body, R"(<rect class="qorp-f")"), 30u);
    expect_renders(body);
}

TEST(DrawKarnaughMap, SixVariablesMakeCellsOf30) {
    std::string body;
    // Here the grid starts at x 190, and each fill is 28 square with its text centred at 190 + 14
    // = 204 in font 12. All 64 values are 1, so every cell is qorp-b.
    draw_karnaugh_map(body, Names{"a", "b", "c", "d", "e", "f"}, Values(64, 1.0), false, 0, "");
    EXPECT_TRUE(contains(body, R"(<rect class="qorp-b" x="190.0" y="74.0" width="28.0" height="28.0"/>)"
                               R"(<text class="qorp-bt" x="204.0" y="93.2" text-anchor="middle" font-size="12">1</text>)"));
    EXPECT_EQ(count_of(body, R"(<rect class="qorp-b")"), 64u);
    expect_renders(body);
}

TEST(TruthDrawings, TooManyVariablesDrawOnlyTheHeadline) {
    std::string table;
    draw_truth_table(table, Names(7, "v"), {}, false, 0, "head");
    std::string map;
    draw_karnaugh_map(map, Names(7, "v"), Values(128, 1.0), false, 0, "head");
    // Equal output shows both drawings refuse seven variables the same way; the two "<" counted
    // are the text element's opening and closing tags.
    EXPECT_EQ(table, map);
    EXPECT_EQ(count_of(table, "<"), 2u);  // the headline's text element
}

}  // namespace
}  // namespace qor::figures

/*
 * Checks the chart helpers against exact pixel numbers and SVG text: axis mapping, tick choice and
 * labels, axes with frame and titles, headline, legend, path data, cutting text and class
 * families. The plot area runs from x 96 to 504 and from y 44 at the top to 278 at the bottom, as
 * the frame rect shows. Each test builds its own axes with horizontal_axis or vertical_axis,
 * linear or logarithmic, and compares the whole output or the order of parts within it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "figures/chart_kit.h"

namespace qor::figures {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Turns ticks into labels so cases compare strings; for example 1e6 is written "1e+06".
std::vector<std::string> labels_of(const std::vector<double>& ticks) {
    std::vector<std::string> labels;
    for (const double tick : ticks) labels.push_back(tick_label(tick));
    return labels;
}

// Horizontal puts lo at 96 and hi at 504: 5 on [0, 10] gives 96 + 408 × 0.5 = 300, and 20 gives 96
// + 408 × 2 = 912, past the frame, so nothing is clamped. Vertical runs the other way. On the log
// axis [1, 100], 10 sits one decade of two along, so it also lands at 300. Zero, a negative value
// or an empty span gives a non-finite pixel.
TEST(AxisPixel, MapsLinearlyOrByDecadesWithoutClamping) {
    EXPECT_EQ(axis_pixel(horizontal_axis(0, 10), 5), 300.0);
    EXPECT_EQ(axis_pixel(horizontal_axis(0, 10), 20), 912.0);
    EXPECT_EQ(axis_pixel(vertical_axis(0, 10), 0), 278.0);
    EXPECT_EQ(axis_pixel(vertical_axis(0, 10), 10), 44.0);
    EXPECT_DOUBLE_EQ(axis_pixel(horizontal_axis(1, 100, true), 10), 300.0);
    EXPECT_FALSE(std::isfinite(axis_pixel(horizontal_axis(1, 100, true), 0)));
    EXPECT_FALSE(std::isfinite(axis_pixel(horizontal_axis(1, 100, true), -1)));
    EXPECT_FALSE(std::isfinite(axis_pixel(horizontal_axis(3, 3), 3)));
}

// Ticks are multiples of the step inside the range, so [100, 1000] with step 200 starts at 200. An
// empty, reversed or infinite range gives the single tick lo. Log axes use powers of ten, every
// third one across twelve decades. [2, 8] holds no power of ten and still gets one tick, 4.
TEST(NiceTicks, StepsOfOneTwoOrFiveTimesAPowerOfTen) {
    const struct {
        AxisRecord axis;
        std::vector<std::string> labels;
    } cases[] = {
        {horizontal_axis(0, 10), {"0", "2", "4", "6", "8", "10"}},
        {horizontal_axis(100, 1000), {"200", "400", "600", "800", "1000"}},
        {horizontal_axis(-0.7, 0.5), {"-0.6", "-0.4", "-0.2", "0", "0.2", "0.4"}},
        {vertical_axis(0, 3), {"0", "0.5", "1", "1.5", "2", "2.5", "3"}},
        {vertical_axis(1, 8), {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {horizontal_axis(5, 5), {"5"}},
        {horizontal_axis(5, 1), {"5"}},
        {horizontal_axis(0, inf), {"0"}},
        {horizontal_axis(1, 1e12, true), {"1", "1000", "1e+06", "1e+09", "1e+12"}},
        {horizontal_axis(2, 8, true), {"4"}},
        {horizontal_axis(0.5, 2000, true), {"1", "10", "100", "1000"}},
    };
    for (const auto& c : cases) EXPECT_EQ(labels_of(nice_ticks(c.axis)), c.labels) << c.axis.lo << " " << c.axis.hi;
}

// From -0.6 in steps of 0.2 the fourth tick lands only near zero in floating point; it must come
// out as exactly +0.0 so that its label is "0".
TEST(NiceTicks, ATickThatDriftsToNearZeroIsExactlyZero) {
    const std::vector<double> ticks = nice_ticks(horizontal_axis(-0.7, 0.5));
    ASSERT_EQ(ticks.size(), 6u);
    EXPECT_EQ(ticks[3], 0.0);
    EXPECT_FALSE(std::signbit(ticks[3]));
}

// The ranges are a NaN bound, a span that overflows to infinity, a log axis from 0, a wholly
// negative log axis, and 1e20, where neighbouring doubles are 16384 apart. Only the tick count is
// checked.
TEST(NiceTicks, BadRangesGiveOneTickAndNoCrash) {
    EXPECT_EQ(nice_ticks(horizontal_axis(nan, 1)).size(), 1u);
    EXPECT_EQ(nice_ticks(horizontal_axis(-1e308, 1e308)).size(), 1u);  // the span overflows
    EXPECT_LE(nice_ticks(horizontal_axis(0, 1, true)).size(), 7u);
    EXPECT_EQ(nice_ticks(horizontal_axis(-5, -1, true)).size(), 1u);
    EXPECT_LE(nice_ticks(horizontal_axis(1e20, 1e20 + 65536)).size(), 12u);
}

// With no axes and empty texts, only the frame of the plot area is written: 408 wide and 234 high.
TEST(DrawAxes, WithoutAxesOrTextsWritesOnlyTheFrame) {
    std::string body;
    draw_axes(body, std::nullopt, std::nullopt, "", "", "");
    EXPECT_EQ(body, R"(<rect class="qorp-f" x="96" y="44" width="408" height="234"/>)");
}

// The order is x ticks, then y ticks, then the frame, the x title, the rotated y title and the
// headline. X labels sit 20 below the bottom. Y labels end at x 90 and sit 5 below their line. On
// [0, 4] the tick 2 lies at 278 − 234/2 = 161, and the y title's < and > are escaped.
TEST(DrawAxes, WritesTicksFrameTitlesAndHeadlineInOrder) {
    std::string body;
    draw_axes(body, horizontal_axis(0, 10), vertical_axis(0, 4), "Rate", "Value <€>", "npv = -21.04");
    const std::string first_x =
        R"(<line class="qorp-g" x1="96.0" y1="44" x2="96.0" y2="278"/>)"
        R"(<text class="qorp-t" x="96.0" y="298" text-anchor="middle">0</text>)";
    EXPECT_TRUE(body.starts_with(first_x)) << body;
    const std::string last_x =
        R"(<line class="qorp-g" x1="504.0" y1="44" x2="504.0" y2="278"/>)"
        R"(<text class="qorp-t" x="504.0" y="298" text-anchor="middle">10</text>)";
    const std::string first_y =
        R"(<line class="qorp-g" x1="96" y1="278.0" x2="504" y2="278.0"/>)"
        R"(<text class="qorp-t" x="90" y="283.0" text-anchor="end">0</text>)";
    const std::string middle_y =
        R"(<line class="qorp-g" x1="96" y1="161.0" x2="504" y2="161.0"/>)"
        R"(<text class="qorp-t" x="90" y="166.0" text-anchor="end">2</text>)";
    const std::string tail =
        R"(<rect class="qorp-f" x="96" y="44" width="408" height="234"/>)"
        R"(<text class="qorp-l" x="300.0" y="326" text-anchor="middle">Rate</text>)"
        R"svg(<text class="qorp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">)svg"
        R"(Value &lt;€&gt;</text><text class="qorp-mt" x="96" y="20">npv = -21.04</text>)";
    const auto at = [&](const std::string& part) { return body.find(part); };
    ASSERT_NE(at(last_x), std::string::npos);
    ASSERT_NE(at(first_y), std::string::npos);
    ASSERT_NE(at(middle_y), std::string::npos);
    EXPECT_LT(at(last_x), at(first_y));
    EXPECT_TRUE(body.ends_with(tail)) << body;
}

// The 70-character title keeps its first 58 characters and the 40-character one its first 31, each
// then followed by three dots. The 200-character headline is written whole.
TEST(DrawAxes, CutsLongTitlesButNotTheHeadline) {
    const std::string across = std::string(58, 'x') + " " + std::string(11, 'y');  // 70 characters
    const std::string up = std::string(40, 'u');
    const std::string headline(200, 'h');
    std::string body;
    draw_axes(body, std::nullopt, std::nullopt, across, up, headline);
    EXPECT_NE(body.find(">" + std::string(58, 'x') + "...</text>"), std::string::npos);
    EXPECT_NE(body.find(">" + std::string(31, 'u') + "...</text>"), std::string::npos);
    EXPECT_NE(body.find(">" + headline + "</text>"), std::string::npos);
}

// An empty headline adds nothing. Otherwise <, & and the double quote become entities.
TEST(DrawHeadline, EscapesTheTextAndSkipsAnEmptyOne) {
    std::string body;
    draw_headline(body, "");
    EXPECT_EQ(body, "");
    draw_headline(body, "a < b & \"c\"");
    EXPECT_EQ(body, R"(<text class="qorp-mt" x="96" y="20">a &lt; b &amp; &quot;c&quot;</text>)");
}

// Fill classes wrap after four, so E at k = 4 repeats A's qorp-b. Only the last four entries are
// drawn, placed right to left from F. Each one-letter entry takes 29 pixels, so F starts at 504 −
// 29 = 475 and E at 446. Each label starts 16 pixels right of its swatch.
TEST(DrawLegend, PlacesTheLastFourLabelledEntriesEndingAtTheRightEdge) {
    std::vector<LegendEntry> entries;
    for (std::size_t k = 0; k < 6; ++k)
        entries.push_back({std::string(1, char('A' + k)), family_member(fill_classes, k)});
    std::string body;
    draw_legend(body, entries);
    const std::string expected =
        R"(<rect class="qorp-b2" x="475.0" y="28" width="12" height="10"/><text class="qorp-lt" x="491.0" y="37">F</text>)"
        R"(<rect class="qorp-b" x="446.0" y="28" width="12" height="10"/><text class="qorp-lt" x="462.0" y="37">E</text>)"
        R"(<rect class="qorp-b4" x="417.0" y="28" width="12" height="10"/><text class="qorp-lt" x="433.0" y="37">D</text>)"
        R"(<rect class="qorp-b3" x="388.0" y="28" width="12" height="10"/><text class="qorp-lt" x="404.0" y="37">C</text>)";
    EXPECT_EQ(body, expected);
}

// The widths fit 22 pixels plus 7 per character. "Rate" takes 50, so it starts at 454. Thirty w's
// are cut to 19 plus three dots, which is 22 characters and 176 pixels, giving 328. "é<∑" counts
// as three characters, not as its bytes. An entry with an empty label is skipped.
TEST(DrawLegend, MeasuresLabelsInCharactersAfterCuttingThem) {
    const struct {
        std::vector<LegendEntry> entries;
        std::string expected;
    } cases[] = {
        {{{"Rate", "qorp-s"}, {"", "qorp-s2"}},
         R"(<rect class="qorp-s" x="454.0" y="28" width="12" height="10"/><text class="qorp-lt" x="470.0" y="37">Rate</text>)"},
        {{{std::string(30, 'w'), "qorp-b"}},
         R"(<rect class="qorp-b" x="328.0" y="28" width="12" height="10"/><text class="qorp-lt" x="344.0" y="37">)" +
             std::string(19, 'w') + "...</text>"},
        {{{"é<∑", "qorp-c"}},
         R"(<rect class="qorp-c" x="461.0" y="28" width="12" height="10"/><text class="qorp-lt" x="477.0" y="37">é&lt;∑</text>)"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::string body;
        draw_legend(body, c.entries);
        EXPECT_EQ(body, c.expected);
    }
}

// Points join with L. M starts a new piece after a gap, a non-finite value, a value that is not
// positive on a log axis, or a jump across zero. Going from 200 to 1 keeps its sign, so the line
// is drawn to 278 − 234/200 = 276.8. Going from 1 to −1 crosses zero without a jump, so it is also
// drawn.
TEST(PathData, MovesAtGapsAndAtSignChangingJumps) {
    const ChartPoint gap = std::nullopt;
    const AxisRecord x = horizontal_axis(0, 10);
    const struct {
        const char* name;
        std::vector<ChartPoint> points;
        AxisRecord y;
        std::string_view expected;
    } cases[] = {
        {"a line", {PointXY{0, 0}, PointXY{5, 5}, PointXY{10, 10}}, vertical_axis(0, 10),
         "M96.0,278.0 L300.0,161.0 L504.0,44.0"},
        {"no points", {}, vertical_axis(0, 10), ""},
        {"gaps only", {gap, gap}, vertical_axis(0, 10), ""},
        {"one point", {PointXY{5, 5}}, vertical_axis(0, 10), "M300.0,161.0"},
        {"a gap", {PointXY{0, 0}, gap, PointXY{10, 10}}, vertical_axis(0, 10), "M96.0,278.0 M504.0,44.0"},
        {"not positive on a log axis", {PointXY{0, 1}, PointXY{4, 0}, PointXY{6, -3}, PointXY{10, 100}},
         vertical_axis(1, 100, true), "M96.0,278.0 M504.0,44.0"},
        {"sign change with a jump", {PointXY{0, 100}, PointXY{10, -100}}, vertical_axis(-100, 100),
         "M96.0,44.0 M504.0,278.0"},
        {"same sign with a jump", {PointXY{0, 200}, PointXY{10, 1}}, vertical_axis(0, 200),
         "M96.0,44.0 L504.0,276.8"},
        {"sign change without a jump", {PointXY{0, 1}, PointXY{10, -1}}, vertical_axis(-100, 100),
         "M96.0,159.8 L504.0,162.2"},
        {"non-finite values", {PointXY{0, 0}, PointXY{2, nan}, PointXY{4, inf}, PointXY{nan, 1}, PointXY{10, 10}},
         vertical_axis(0, 10), "M96.0,278.0 M504.0,44.0"},
        {"a degenerate axis", {PointXY{0, 0}, PointXY{10, 10}}, vertical_axis(3, 3), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(path_data(c.points, x, c.y), c.expected) << c.name;
}

// x = 0 is dropped on the log axis [1, 100], so the path starts at x 1, which is pixel 96.
TEST(PathData, LiftsThePenForXNotPositiveOnALogAxis) {
    const std::vector<ChartPoint> points = {PointXY{0, 1}, PointXY{1, 1}, PointXY{100, 1}};
    EXPECT_EQ(path_data(points, horizontal_axis(1, 100, true), vertical_axis(0, 2)), "M96.0,161.0 L504.0,161.0");
}

// Length is counted in characters. Longer text keeps its last n − 2 characters behind two dots, so
// n = 2 leaves only the dots.
TEST(KeepTextEnd, KeepsTheLastCharactersBehindTwoDots) {
    const struct {
        std::string_view text;
        std::size_t n;
        std::string_view expected;
    } cases[] = {
        {"abcdefgh", 5, "..fgh"},
        {"abcde", 5, "abcde"},
        {"", 5, ""},
        {"ééééééé", 4, "..éé"},
        {"abc", 2, ".."},
    };
    for (const auto& c : cases) EXPECT_EQ(keep_text_end(c.text, c.n), c.expected) << c.text;
}

// The member taken is index k mod 4; for example, 6 gives the third shading class.
TEST(ClassFamilies, TakeMemberKModuloFour) {
    EXPECT_EQ(family_member(stroke_classes, 0), "qorp-c");
    EXPECT_EQ(family_member(dot_classes, 5), "qorp-d2");
    EXPECT_EQ(family_member(fill_classes, 3), "qorp-b4");
    EXPECT_EQ(family_member(shading_classes, 6), "qorp-s3");
}

}  // namespace
}  // namespace qor::figures

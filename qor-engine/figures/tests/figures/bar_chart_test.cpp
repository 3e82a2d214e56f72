/*
 * Tests bar_chart by reading the SVG body text it returns. Exact element strings pin down
 * positions, and counts of class names measure bars, value labels, category labels and legend
 * entries. The helpers build inputs (numbered names, groups of one repeated value) and call
 * bar_chart with empty trailing texts. The cases cover a single bar, negative bars, the switch to
 * a logarithmic axis, label thinning as charts grow, grouped bars with a legend, highlighting and
 * empty output. They also cover bad input, which must still yield a well-formed document.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/bar_chart.h"
#include "figures/support/chart_test_helpers.h"
#include "figures/testing/document_check.h"

namespace qor::figures {
namespace {

using Values = std::vector<std::optional<double>>;

using testing::count_of;

// Bars whose class begins with `fill` ("qorp-b" counts every fill), the legend's swatches
// left out.
std::size_t bars_of(const std::string& body, std::string_view fill) {
    // No closing quote follows the fill, so "qorp-b" also matches qorp-b2 and qorp-b4. A caller
    // passes "qorp-b2\"" to count exactly one class.
    const std::string start = "<rect class=\"" + std::string(fill);
    std::size_t count = 0;
    // Searching again from at + 1 counts each occurrence exactly once.
    for (std::size_t at = body.find(start); at != std::string::npos; at = body.find(start, at + 1)) {
        // The element's text runs up to its "/>". If none follows, the subtraction gives a huge
        // count and substr takes the rest of the body.
        const std::string rect = body.substr(at, body.find("/>", at) - at);
        // Legend swatches are told apart from bars only by this fixed geometry at y 28.
        if (rect.find(R"(y="28" width="12" height="10")") == std::string::npos) ++count;
    }
    return count;
}

// numbered("C", 3) gives C1, C2, C3; counting starts at 1.
std::vector<std::string> numbered(std::string_view stem, std::size_t n) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= n; ++i) names.push_back(std::string(stem) + std::to_string(i));
    return names;
}

// Builds n copies of one value, with an empty label unless one is given.
BarGroup group_of(std::size_t n, double value, std::string label = "") {
    return {std::move(label), Values(n, value)};
}

std::string chart(const std::vector<std::string>& categories, const std::vector<BarGroup>& groups,
                  const std::vector<std::size_t>& highlighted = {}) {
    // The three trailing text arguments are passed empty.
    return bar_chart(categories, groups, highlighted, "", "", "");
}

TEST(BarChart, OneCategoryCentresOneWideBarWithItsLabelsBelowTheTopLimit) {
    const std::string body = chart({"A"}, {{"", {5.0}}});
    // The axis is padded from 0..5 to -0.3..5.3, so the bar rises from the pixel of zero.
    EXPECT_TRUE(body.ends_with(R"(<rect class="qorp-b" x="270.0" y="56.5" width="59.0" height="208.9"/>)"
                               R"(<text class="qorp-bt" x="300.0" y="55.0" text-anchor="middle">5</text>)"
                               R"(<text class="qorp-t" x="300.0" y="298" text-anchor="middle">A</text>)"))
        << body;
    // The grid line at y 265.5 is the pixel of zero, where the bar above ends: 56.5 + 208.9 =
    // 265.4.
    EXPECT_TRUE(body.starts_with(R"(<line class="qorp-g" x1="96" y1="265.5" x2="504" y2="265.5"/>)")) << body;
    EXPECT_EQ(count_of(body, "class=\"qorp-lt\""), 0u);  // one group: no legend
}

TEST(BarChart, NegativeValuesHangFromZeroWithLabelsBelow) {
    const std::string body = chart({"A", "B"}, {{"", {-2.0, -4.0}}});
    // Range -4..0 widened by 6 %: -4.24..0.24.
    EXPECT_NE(body.find(R"(<rect class="qorp-b" x="168.0" y="56.5" width="59.0" height="104.5"/>)"
                        R"(<text class="qorp-bt" x="198.0" y="174.0" text-anchor="middle">-2</text>)"),
              std::string::npos)
        << body;
    // A negative bar's value label sits about 13 below the bar's end. The -2 bar ends at 56.5 +
    // 104.5 = 161 with its label at 174. The -4 bar ends at 265.4 with its label at 278.5.
    EXPECT_NE(body.find(R"(<rect class="qorp-b" x="372.0" y="56.5" width="59.0" height="208.9"/>)"
                        R"(<text class="qorp-bt" x="402.0" y="278.5" text-anchor="middle">-4</text>)"),
              std::string::npos)
        << body;
}

// 20000 / 1 is more than ten thousand, so the axis is logarithmic; 5000 / 1 below stays linear.
TEST(BarChart, ValuesSpanningMoreThanTenThousandTimesGetALogarithmicAxis) {
    const std::string log_body = chart({"A", "B"}, {{"", {1.0, 20000.0}}});
    // From the bottom of the plot, not from a pixel of zero; labels of decades on the axis.
    EXPECT_NE(log_body.find(R"(<rect class="qorp-b" x="168.0" y="272.1" width="59.0" height="5.9"/>)"), std::string::npos)
        << log_body;
    // Both log bars share a base at 278.0 (272.1 + 5.9 and 49.9 + 228.1), and the large value
    // label is written in exponent form.
    EXPECT_NE(log_body.find(R"(<rect class="qorp-b" x="372.0" y="49.9" width="59.0" height="228.1"/>)"
                            R"(<text class="qorp-bt" x="402.0" y="55.0" text-anchor="middle">2e+04</text>)"),
              std::string::npos)
        << log_body;
    // A decade label on the axis.
    EXPECT_NE(log_body.find(">1000</text>"), std::string::npos);

    const std::string linear_body = chart({"A", "B"}, {{"", {1.0, 5000.0}}});
    // Zero inside the range: the bar of 1 is a sliver of the least height.
    EXPECT_NE(linear_body.find(R"(<rect class="qorp-b" x="168.0" y="265.4" width="59.0" height="0.5"/>)"),
              std::string::npos)
        << linear_body;
    // The linear axis carries a label of 0.
    EXPECT_NE(linear_body.find(">0</text>"), std::string::npos);
}

TEST(BarChart, LabelsThinOutAsCategoriesAndBarsGrow) {
    // Each row gives the number of categories and groups, the expected category and value label
    // counts, and the first category's label text. Every value is 3.0.
    struct Case {
        std::size_t categories;
        std::size_t groups;
        std::size_t category_labels;
        std::size_t value_labels;
        std::string first_label;
    };
    const Case cases[] = {
        {8, 1, 8, 8, "Category1"},     // cut at 12 characters: whole
        {9, 1, 9, 9, "Cat..."},        // nine or more: cut at 6
        {14, 1, 14, 14, "Cat..."},     // every category labelled
        {15, 1, 8, 15, "Cat..."},      // every second category
        {29, 1, 10, 0, "Cat..."},      // every third
        {6, 3, 6, 0, "Category1"},     // 18 bars: no value labels
        {8, 2, 8, 16, "Category1"},    // 16 bars: value labels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.categories) + " categories, " + std::to_string(c.groups) + " groups");
        // Every group holds the same values, so the bar count is categories × groups, e.g. 6 × 3 =
        // 18.
        const std::vector<BarGroup> groups(c.groups, group_of(c.categories, 3.0));
        const std::string body = chart(numbered("Category", c.categories), groups);
        // Category labels are recognised by their baseline at y 298.
        EXPECT_EQ(count_of(body, R"(y="298" text-anchor="middle">)"), c.category_labels);
        EXPECT_EQ(count_of(body, "class=\"qorp-bt\""), c.value_labels);
        EXPECT_EQ(bars_of(body, "qorp-b"), c.categories * c.groups);
        // "Category1" has nine characters, so it stays whole under the 12 cut and becomes "Cat..."
        // under the 6 cut: three letters and the dots.
        EXPECT_NE(body.find(R"(y="298" text-anchor="middle">)" + c.first_label + "</text>"), std::string::npos);
    }
}

TEST(BarChart, GroupsSitSideBySideWithALegendAndTheirOwnFills) {
    const std::string body = chart({"A", "B"}, {{"alpha", {1.0, 2.0}}, {"beta", {3.0, std::nullopt}}});
    // Slot 204, bars of min(0.78 x 204 / 2, 60) = 60 starting 60 left of the centre.
    EXPECT_NE(body.find(R"(<rect class="qorp-b" x="138.0")"), std::string::npos) << body;
    // The second group's bar starts at 138 + 60 = 198, right against the first.
    EXPECT_NE(body.find(R"(<rect class="qorp-b2" x="198.0")"), std::string::npos) << body;
    EXPECT_EQ(bars_of(body, "qorp-b2\""), 1u);  // beta has no second value
    // The legend ends at the plot's right edge, reading in group order.
    EXPECT_NE(body.find(R"(<text class="qorp-lt" x="470.0" y="37">beta</text>)"), std::string::npos) << body;
    // Alpha sits at 413, left of beta at 470, yet alpha's text closes the body: entries are laid
    // down from the right edge leftwards.
    EXPECT_TRUE(body.ends_with(R"(<text class="qorp-lt" x="413.0" y="37">alpha</text>)")) << body;
}

TEST(BarChart, HighlightingMarksChosenCategoriesOfASingleGroupOnly) {
    const std::vector<std::string> categories = numbered("C", 4);
    // With one group and category 2 highlighted, that bar keeps qorp-b and the other three take
    // qorp-b4. The first qorp-b4 precedes the plain one because categories 0 and 1 come first.
    const std::string one = chart(categories, {group_of(4, 2.0)}, {2});
    EXPECT_EQ(count_of(one, "<rect class=\"qorp-b4\""), 3u);
    EXPECT_EQ(count_of(one, "<rect class=\"qorp-b\""), 1u);
    EXPECT_LT(one.find("<rect class=\"qorp-b4\""), one.find("<rect class=\"qorp-b\""));

    // With two groups the highlight has no effect, and each group keeps its own fill.
    const std::string two = chart(categories, {group_of(4, 2.0), group_of(4, 1.0)}, {2});
    EXPECT_EQ(count_of(two, "<rect class=\"qorp-b\""), 4u);
    EXPECT_EQ(count_of(two, "<rect class=\"qorp-b2\""), 4u);
    EXPECT_EQ(count_of(two, "<rect class=\"qorp-b4\""), 0u);
}

TEST(BarChart, DrawsNothingWithoutACategoryOrAValue) {
    EXPECT_EQ(chart({}, {{"", {1.0}}}), "");
    EXPECT_EQ(chart({"A", "B"}, {}), "");
    // Values that are all absent, plus a group with no values at all, still leave nothing to draw.
    EXPECT_EQ(chart({"A", "B"}, {{"", {std::nullopt, std::nullopt}}, {"", {}}}), "");
    // A value beyond the categories belongs to none of them.
    EXPECT_EQ(bars_of(chart({"A"}, {{"", {1.0, 2.0}}}), "qorp-b"), 1u);
}

TEST(BarChart, BadInputDrawsLessButAlwaysAWellFormedDocument) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double huge = std::numeric_limits<double>::max();
    const std::string long_label(10'000, 'w');
    struct Case {
        std::string name;
        std::vector<std::string> categories;
        std::vector<BarGroup> groups;
        std::size_t bars;  // bars that can be placed
    };
    // NaN and infinite values are skipped while the finite ones remain. The two largest magnitudes
    // together place no bar, yet the largest beside the smallest subnormal places both.
    std::vector<Case> cases = {
        {"not a number", {"A", "B"}, {{"", {nan, 2.0}}}, 1},
        {"only not a number", {"A"}, {{"", {nan}}}, 0},
        {"infinities", {"A", "B", "C"}, {{"", {inf, -inf, 1.0}}}, 1},
        {"largest magnitudes", {"A", "B"}, {{"", {huge, -huge}}}, 0},
        {"largest and tiny", {"A", "B"}, {{"", {huge, 4.9e-324}}}, 2},
        {"long labels", {long_label, long_label}, {{long_label, {1.0, 2.0}}, {long_label, {3.0, 4.0}}}, 4},
        {"markup in labels", {"<b>&amp;\"x\"</b>", "a\x01z"}, {{"<i>&", {1.0, 2.0}}, {"\"q\"", {2.0, 1.0}}}, 4},
        {"many categories", numbered("c", 5'000), {group_of(5'000, 1.5)}, 5'000},
        {"many groups", {"A"}, std::vector<BarGroup>(300, group_of(1, -1.0, "g")), 300},
    };
    // Every case highlights the first category, so the one-group cases also exercise highlighting.
    const std::vector<std::size_t> first_highlighted = {0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trailing texts carry markup characters and a 10,000-character string, and the checks
        // below require the document to stay well-formed with them.
        const std::string body = bar_chart(c.categories, c.groups, first_highlighted, "<x> & y", long_label, "\"headline\" <&>");
        EXPECT_EQ(bars_of(body, "qorp-b"), c.bars);
        // Label markup is escaped, so the raw <b> and <i> tags never reach the body.
        EXPECT_EQ(body.find("<b>"), std::string::npos);
        EXPECT_EQ(body.find("<i>"), std::string::npos);
        // An empty string from body_document_problems means no problem was found.
        EXPECT_EQ(testing::body_document_problems(body), "");
    }
}

}  // namespace
}  // namespace qor::figures

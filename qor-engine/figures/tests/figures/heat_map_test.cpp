/*
 * Checks the exact text heat_map writes for a matrix of doubles, its row and column labels and a
 * headline. The checks cover full markup for a small grid, the rule that turns sign into a class
 * and magnitude into an opacity (including how it rounds), empty frames for NaN entries, the
 * 144-cell limit on printed values, label thinning on a large grid, and a well-formed body for
 * hostile input. Most checks search the returned string for literal attribute runs, so any change
 * to number formatting or attribute order shows up here. filled and labels only build inputs; each
 * test calls heat_map directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "figures/heat_map.h"
#include "figures/number_text.h"
#include "figures/support/chart_test_helpers.h"
#include "figures/testing/document_check.h"

namespace qor::figures {
namespace {

using Matrix = std::vector<std::vector<double>>;

using testing::count_of;

// Every row gets the same number of columns, so the matrix is never ragged; the default 1.0 gives
// each cell the largest magnitude and so the top opacity 0.90.
Matrix filled(std::size_t rows, std::size_t columns, double value = 1.0) {
    return Matrix(rows, std::vector<double>(columns, value));
}

// Gives stem0, stem1, ... stem(n-1), so labels(3) is label0, label1, label2; the numbered suffixes
// let a test tell which labels survived thinning.
std::vector<std::string> labels(std::size_t n, std::string_view stem = "label") {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(std::string(stem) + std::to_string(i));
    return out;
}

TEST(HeatMap, TwoByTwoIsCentredWithValuesInTheSquaresAndLabelsBesideAndBelow) {
    // The largest magnitude is 4, so each opacity is 0.12 + 0.78 x |v| / 4: for 1 that is 0.315,
    // printed 0.32; for 2 it is 0.51; for 3 it is 0.705, printed 0.70 (halves go to the even
    // hundredth); for 4 it is 0.90. Cells sit on a 70-unit pitch and are drawn 69 wide.
    const std::string body = heat_map(Matrix{{1, 2}, {3, 4}}, std::vector<std::string>{"r1", "r2"},
                                      std::vector<std::string>{"c1", "c2"}, "npv = 5");
    const std::string expected =
        R"(<text class="qorp-mt" x="96" y="20">npv = 5</text>)"
        R"(<rect class="qorp-hp" x="237.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.32"/>)"
        R"(<text class="qorp-ht" x="272.0" y="91.9" text-anchor="middle" font-size="14">1</text>)"
        R"(<rect class="qorp-hp" x="307.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.51"/>)"
        R"(<text class="qorp-ht" x="342.0" y="91.9" text-anchor="middle" font-size="14">2</text>)"
        R"(<rect class="qorp-hp" x="237.0" y="122.0" width="69.0" height="69.0" fill-opacity="0.70"/>)"
        R"(<text class="qorp-ht" x="272.0" y="161.9" text-anchor="middle" font-size="14">3</text>)"
        R"(<rect class="qorp-hp" x="307.0" y="122.0" width="69.0" height="69.0" fill-opacity="0.90"/>)"
        R"(<text class="qorp-ht" x="342.0" y="161.9" text-anchor="middle" font-size="14">4</text>)"
        R"(<text class="qorp-lt" x="232.0" y="91.0" text-anchor="end" font-size="12">r1</text>)"
        R"(<text class="qorp-lt" x="232.0" y="161.0" text-anchor="end" font-size="12">r2</text>)"
        R"(<text class="qorp-lt" x="272.0" y="207.0" text-anchor="middle" font-size="12">c1</text>)"
        R"(<text class="qorp-lt" x="342.0" y="207.0" text-anchor="middle" font-size="12">c2</text>)";
    EXPECT_EQ(body, expected);
}

TEST(HeatMap, SignPicksTheColourAndMagnitudeItsStrength) {
    // With three columns the first cell starts at 202 rather than 237, half a pitch further left,
    // so the grid stays centred on 307. Magnitude 3 is the largest, so -3 and 3 both get 0.90 and
    // differ only in class, qorp-hn against qorp-hp; 0 takes the positive class at the floor 0.12.
    const std::string body = heat_map(Matrix{{-3, 3, 0}}, {}, {}, "");
    EXPECT_NE(body.find(R"(class="qorp-hn" x="202.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.90")"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find(R"(class="qorp-hp" x="272.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.90")"),
              std::string::npos);
    EXPECT_NE(body.find(R"(class="qorp-hp" x="342.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.12")"),
              std::string::npos);
    // Values with three significant digits, unlike the four of the other charts.
    EXPECT_NE(heat_map(Matrix{{1234.5, 0.5}}, {}, {}, "").find(">1.23e+03</text>"), std::string::npos);
}

TEST(HeatMap, OpacitiesOnAnExactHalfRoundToTheEvenHundredth) {
    // Each entry (of the largest magnitude 1) makes an opacity of exactly 0.125, 0.375, 0.625
    // or 0.875; the last entry lies just past 0.375.
    const std::string body =
        heat_map(Matrix{{1, 0.006410256410256416, 0.3269230769230769, 0.6474358974358974, 0.967948717948718, 0.326923076923077}},
                 {}, {}, "");
    std::vector<std::string> opacities;
    for (std::size_t at = body.find("fill-opacity=\""); at != std::string::npos; at = body.find("fill-opacity=\"", at + 1)) {
        // 14 is the length of fill-opacity=" so the four characters read are the value itself,
        // such as 0.38.
        opacities.push_back(body.substr(at + 14, 4));
    }
    EXPECT_EQ(opacities, (std::vector<std::string>{"0.90", "0.12", "0.38", "0.62", "0.88", "0.38"}));

    // Across the whole range, every opacity is the exactly rounded one.
    std::vector<double> row;
    // 3001 entries from -1 to 1 in steps of 1/1500; both ends have magnitude 1, so the opacity
    // needs no division and the formula below can be checked as written.
    for (int k = 0; k <= 3000; ++k) row.push_back(-1.0 + k / 1500.0);
    const std::string wide = heat_map(Matrix{row}, {}, {}, "");
    std::size_t at = 0;
    for (double v : row) {
        // Searching on from the previous match visits the cells in row order, one per value of
        // row.
        at = wide.find("fill-opacity=\"", at) + 14;
        ASSERT_EQ(wide.substr(at, 4), fixed_number_text(0.12 + 0.78 * std::fabs(v), 2)) << v;
    }
}

TEST(HeatMap, EntriesThatAreNotNumbersShowAsEmptyFramesAndCountForNothing) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string body = heat_map(Matrix{{nan, 2}, {0, 0}}, {}, {}, "");
    // The NaN cell is a bare qorp-f frame, 70 wide rather than 69, and comes first because it is
    // the first cell; the largest magnitude, 2, comes from the other entries only.
    EXPECT_TRUE(body.starts_with(R"(<rect class="qorp-f" x="237.0" y="52.0" width="70.0" height="70.0"/>)")) << body;
    EXPECT_NE(body.find(R"(x="307.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.90")"), std::string::npos);
    // Three numbers are printed, 2 and the two zeros, and nothing for the NaN cell.
    EXPECT_EQ(count_of(body, "qorp-ht"), 3u) << body;
    EXPECT_EQ(body.find(">nan<"), std::string::npos) << body;
    const std::string zeros = heat_map(filled(2, 3, 0.0), {}, {}, "");
    // With every entry 0 there is no positive magnitude, yet all six cells still get the floor
    // opacity 0.12.
    EXPECT_EQ(count_of(zeros, R"(fill-opacity="0.12")"), 6u);
}

TEST(HeatMap, ValuesAreWrittenUpToAHundredAndFortyFourCells) {
    struct Case {
        std::size_t rows, columns;
        std::size_t written;
    };
    // The limit is on rows x columns: 12 x 12 = 144 prints all, 13 x 12 = 156 prints none, 1 x 40
    // = 40 prints all; the squares are drawn in every case.
    for (const Case c : {Case{12, 12, 144}, Case{13, 12, 0}, Case{1, 40, 40}, Case{40, 40, 0}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        const std::string body = heat_map(filled(c.rows, c.columns), {}, {}, "");
        EXPECT_EQ(count_of(body, "class=\"qorp-hp\""), c.rows * c.columns);
        EXPECT_EQ(count_of(body, "class=\"qorp-ht\""), c.written);
    }
}

TEST(HeatMap, FortyByFortyThinsItsLabelsAndKeepsTheEndsOfColumnLabels) {
    const std::string body = heat_map(filled(40, 40), labels(40, "row"), labels(40, "c"), "");
    // Cell 6.35, labels at size 8, every third row and column, column labels kept to 2 characters.
    EXPECT_NE(body.find(R"(<rect class="qorp-hp" x="180.0" y="52.0" width="5.3" height="5.3" fill-opacity="0.90"/>)"),
              std::string::npos)
        << body.substr(0, 200);
    // Every third row from 0 to 39 is labelled, 0, 3, ... 39, which is 14 rows.
    EXPECT_EQ(count_of(body, R"(text-anchor="end" font-size="8">row)"), 14u);
    EXPECT_EQ(count_of(body, R"(text-anchor="middle" font-size="8">..</text>)"), 10u);  // c12, c15, ... c39
    // Of the 14 kept column labels, c0, c3, c6 and c9 fit in two characters and are shown whole,
    // and the other ten become ..; c1 is never drawn, since only every third column is labelled.
    EXPECT_EQ(count_of(body, R"(text-anchor="middle" font-size="8">c0</text>)"), 1u);
    EXPECT_NE(body.find(R"(font-size="8">c9</text>)"), std::string::npos);
    EXPECT_EQ(body.find(R"(font-size="8">c1</text>)"), std::string::npos);
}

TEST(HeatMap, EmptyMatrixGivesTheHeadlineAlone) {
    // An empty matrix draws no cells and no labels, however many labels are passed; with an empty
    // headline the result is the empty string.
    EXPECT_EQ(heat_map(Matrix{}, labels(3), labels(3), "npv = 5"), R"(<text class="qorp-mt" x="96" y="20">npv = 5</text>)");
    EXPECT_EQ(heat_map(Matrix{}, {}, {}, ""), "");
}

TEST(HeatMap, BadInputDrawsLessButAlwaysAWellFormedDocument) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double huge = std::numeric_limits<double>::max();
    const std::string long_label(10'000, 'w');
    struct Case {
        std::string name;
        Matrix rows;
        std::vector<std::string> row_labels;
        std::vector<std::string> column_labels;
    };
    // Each case breaks one assumption: non-finite entries, magnitudes at the limits of double,
    // rows of differing length or an empty first row, more labels than lines, very long labels,
    // markup and control characters in labels, and grids past the 144-cell limit.
    const std::vector<Case> cases = {
        {"not finite", {{nan, inf}, {-inf, nan}}, labels(2), labels(2)},
        {"largest magnitudes", {{huge, -huge}, {4.9e-324, 0}}, labels(2), labels(2)},
        {"ragged rows", {{1}, {1, 2, 3, 4}, {}}, labels(3), labels(1)},
        {"empty first row", {{}, {1, 2}}, labels(2), labels(2)},
        {"more labels than lines", filled(2, 2), labels(50), labels(50)},
        {"long labels", filled(3, 3), {long_label, long_label, long_label}, {long_label, long_label, long_label}},
        {"markup in labels", filled(2, 2), {"<b>&amp;", "a\x01\"z\""}, {"<i>&lt;", "&\"'"}},
        {"forty by forty", filled(40, 40, -2.5), labels(40), labels(40)},
        {"two hundred square", filled(200, 200, 7.0), labels(200), labels(200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The headline also carries markup, so every case checks its escaping too;
        // body_document_problems returning an empty string means the body is well formed.
        const std::string body = heat_map(c.rows, c.row_labels, c.column_labels, "<headline> & \"more\"");
        EXPECT_EQ(body.find("<b>"), std::string::npos);
        EXPECT_EQ(body.find("<i>"), std::string::npos);
        EXPECT_EQ(testing::body_document_problems(body), "");
    }
}

}  // namespace
}  // namespace qor::figures

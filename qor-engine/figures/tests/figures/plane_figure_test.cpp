/*
 * Checks the plane figure in two parts. equal_scale_window picks a window with one scale on both
 * axes. plane_figure draws the first matrix of two-column rows as points, coloured by a label
 * list, with squares for further two-column tables, a dashed line where w.x + b = 0 and stars for
 * other two-entry vectors. Each request is solved through SolvedPlaneRequest, whose context goes
 * to plane_figure. Expected SVG fragments pin pixel positions in the 408 by 234 plot that starts
 * at (96, 44), and figure_document_problems must report nothing for each drawn figure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/plane_figure.h"
#include "figures/support/chart_test_helpers.h"
#include "figures/testing/fixture_pack.h"
#include "figures/support/solved_plane_request.h"

namespace qor::figures {
namespace {

using testing::count_of;
using testing::figure_document_problems;
using testing::json_entry;
using testing::json_value;
using testing::SolvedPlaneRequest;
using testing::text_entry;

// Shared NaN and infinity inputs for the window cases.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Equal when both are NaN or the same infinity, else within a relative rounding error.
void expect_near_or_nan(double actual, double expected, const std::string& what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual;
    } else if (std::isinf(expected)) {
        EXPECT_EQ(actual, expected) << what;
    } else {
        EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected)) << what;
    }
}

// Regression rows traced: ys run 1..6, and 8 % of 5 is 0.4 on each side, giving 0.6..6.4 and a
// height of 5.8. The width is 5.8 × 408 / 234 ≈ 10.113, centred on the x midpoint 3, so
// -2.056..8.056. In wide data the padded x span, 11.6, is the larger, and it becomes the height
// -5.3..6.3 around 0.5, so the width grows to about 20.23.
TEST(EqualScaleWindow, CentresTheDataWithOneScaleAndWidensWhatIsDegenerate) {
    struct Case {
        const char* what;
        std::vector<double> xs;
        std::vector<double> ys;
        PlaneWindow window;
    };
    const std::vector<Case> cases = {
        // The taller data sets the scale: 8 % margins up, the width follows at 408 / 234.
        {"regression rows", {1, 2, 3, 4, 5}, {2, 1, 4, 3, 6}, {-2.056410256410256, 8.056410256410256, 0.6, 6.4}},
        {"wide data", {0, 10}, {0, 1}, {-5.112820512820512, 15.112820512820512, -5.3, 6.3}},
        {"NaN entries ignored", {1, nan, 5}, {nan, 2, 6}, {-1.0451282051282051, 7.045128205128205, 1.68, 6.32}},
        // One point: the span is tiny, the ranges collapse and a tenth of the value pads them.
        {"all equal", {2, 2, 2}, {3, 3, 3}, {1.8, 2.2, 2.7, 3.3}},
        {"all equal and negative", {-5}, {-40}, {-5.5, -4.5, -44, -36}},
        // At the origin the tiny span still gives a valid range, centred there.
        {"all at the origin", {0, 0}, {0, 0}, {-1.0112820512820513e-300, 1.0112820512820513e-300, -5.8e-301, 5.8e-301}},
        // Nothing to centre on up: that axis is NaN; the x span alone sets the scale.
        {"no number up", {0, 2}, {nan, nan}, {-1.0225641025641026, 3.0225641025641026, nan, nan}},
        {"an infinite point", {0, inf}, {0, 1}, {nan, nan, -inf, inf}},
    };
    // Each bound is checked on its own so a failure names the bound.
    for (const Case& c : cases) {
        const PlaneWindow window = equal_scale_window(c.xs, c.ys);
        expect_near_or_nan(window.xlo, c.window.xlo, std::string(c.what) + " xlo");
        expect_near_or_nan(window.xhi, c.window.xhi, std::string(c.what) + " xhi");
        expect_near_or_nan(window.ylo, c.window.ylo, std::string(c.what) + " ylo");
        expect_near_or_nan(window.yhi, c.window.yhi, std::string(c.what) + " yhi");
    }
}

// Equal scale means width / 408 equals height / 234. The second pair is wide data, where the x
// span decides the scale.
TEST(EqualScaleWindow, GivesBothAxesTheSameUnitsPerPixel) {
    for (const auto& [xs, ys] : {std::pair{std::vector<double>{1, 2, 3}, std::vector<double>{-7, 0, 40}},
                                std::pair{std::vector<double>{-1e6, 3e6}, std::vector<double>{5, 6}}}) {
        const PlaneWindow window = equal_scale_window(xs, ys);
        EXPECT_NEAR((window.xhi - window.xlo) / 408.0, (window.yhi - window.ylo) / 234.0,
                    1e-12 * (window.xhi - window.xlo));
    }
}

// The regression's worked example: X as rows of points, y as their classes.
std::vector<coerce::InputEntry> regression_inputs(std::string_view x_json = "[[1, 2], [2, 1], [3, 4], [4, 3], [5, 6]]") {
    // Five two-column rows whose labels fall into three classes: 5, 10 and 15.
    return {json_entry("X", x_json), json_entry("y", "[5, 5, 10, 10, 15]")};
}

// Pixels traced from the window: x = 1 maps to 96 + (1 + 2.056) × 408 / 10.113 ≈ 219.3. y = 2 maps
// to 44 + (6.4 − 2) × 234 / 5.8 ≈ 221.5, since y runs down the page. Labels 5, 10 and 15 take
// qorp-d, qorp-d2 and qorp-d3 in the order they first appear.
TEST(PlanePointForm, DrawsTheRowsOfAMatrixColouredByTheVectorThatLabelsThem) {
    const SolvedPlaneRequest request(testing::points_fit_key, regression_inputs());
    const std::optional<FigureContent> figure = plane_figure(request.context);
    ASSERT_TRUE(figure.has_value());
    EXPECT_EQ(figure->title, "The points of X in the plane");
    EXPECT_EQ(figure->caption, "The 5 rows of X as points (first column across, second up), coloured by y.");
    const std::string& body = figure->body;
    EXPECT_NE(body.find(R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)"
                        R"svg(<g clip-path="url(#CLIPID)"><circle class="qorp-d" cx="219.3" cy="221.5" r="5"/>)svg"
                        R"(<circle class="qorp-d" cx="259.7" cy="261.9" r="5"/>)"
                        R"(<circle class="qorp-d2" cx="300.0" cy="140.8" r="5"/>)"
                        R"(<circle class="qorp-d2" cx="340.3" cy="181.2" r="5"/>)"
                        R"(<circle class="qorp-d3" cx="380.7" cy="60.1" r="5"/></g>)"),
              std::string::npos)
        << body;
    // Each legend entry is a 12 by 10 swatch followed by its "y <label>" text, laid left to right
    // along y = 28.
    for (const char* swatch : {R"(<rect class="qorp-d" x="361.0" y="28" width="12" height="10"/>)"
                               R"(<text class="qorp-lt" x="377.0" y="37">y 5</text>)",
                               R"(<rect class="qorp-d2" x="404.0" y="28" width="12" height="10"/>)"
                               R"(<text class="qorp-lt" x="420.0" y="37">y 10</text>)",
                               R"(<rect class="qorp-d3" x="454.0" y="28" width="12" height="10"/>)"
                               R"(<text class="qorp-lt" x="470.0" y="37">y 15</text>)"})
        EXPECT_NE(body.find(swatch), std::string::npos) << swatch << "\n" << body;
    // The axes run over the window -2.06..8.06 across and 0.6..6.4 up, with their titles.
    EXPECT_NE(body.find(">-2</text>"), std::string::npos);
    EXPECT_NE(body.find(">8</text>"), std::string::npos);
    EXPECT_NE(body.find(">First column</text>"), std::string::npos);
    EXPECT_NE(body.find(">Second column</text>"), std::string::npos);
    EXPECT_EQ(figure_document_problems(*figure), "");

    // The matrix typed as text is the same cloud.
    const SolvedPlaneRequest typed(testing::points_fit_key, {text_entry("X", "1 2; 2 1; 3 4; 4 3; 5 6"),
                                                             json_entry("y", "[5, 5, 10, 10, 15]")});
    const std::optional<FigureContent> same = plane_figure(typed.context);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->body, body);
}

// Rows of two numbers that grow steadily, as JSON, with one y per row.
std::vector<coerce::InputEntry> rows_of(std::size_t rows, std::size_t columns) {
    std::string x = "[";
    std::string y = "[";
    for (std::size_t i = 0; i < rows; ++i) {
        if (i > 0) {
            x += ", ";
            y += ", ";
        }
        x += "[";
        for (std::size_t j = 0; j < columns; ++j) x += (j > 0 ? ", " : "") + std::to_string(i + 3 * j);
        x += "]";
        y += std::to_string(i % 7);
    }
    return {json_entry("X", x + "]"), json_entry("y", y + "]")};
}

// Two rows are too few, 401 too many, and three columns are not a plane.
TEST(PlanePointForm, TakesAMatrixOfThreeTo400RowsOfTwoColumns) {
    struct Case {
        std::size_t rows;
        std::size_t columns;
        bool drawn;
    };
    for (const Case c : {Case{2, 2, false}, Case{3, 2, true}, Case{400, 2, true}, Case{401, 2, false},
                         Case{5, 3, false}}) {
        const SolvedPlaneRequest request(testing::points_fit_key, rows_of(c.rows, c.columns));
        const std::optional<FigureContent> figure = plane_figure(request.context);
        ASSERT_EQ(figure.has_value(), c.drawn) << c.rows << " x " << c.columns;
        if (!figure) continue;
        EXPECT_EQ(figure->caption, "The " + std::to_string(c.rows) +
                                       " rows of X as points (first column across, second up), coloured by y.");
        // Only the point circles carry r="5"; legend swatches are rects, so this counts points.
        EXPECT_EQ(count_of(figure->body, R"(" r="5"/>)"), c.rows);
        // Seven classes have no legend row.
        EXPECT_EQ(count_of(figure->body, "qorp-lt"), c.rows == 3 ? 3u : 0u);
        EXPECT_EQ(figure_document_problems(*figure), "");
    }
}

// Rows [i, 1]: distinct across, level up.
std::string two_columns(std::size_t rows) {
    std::string x = "[";
    for (std::size_t i = 0; i < rows; ++i) x += (i > 0 ? ", [" : "[") + std::to_string(i) + ", 1]";
    return x + "]";
}

TEST(PlanePointForm, MarksFurtherTwoColumnTablesWithSquares) {
    struct Case {
        const char* what;
        std::vector<coerce::InputEntry> inputs;
        std::string caption;
        std::size_t squares;
    };
    const std::string square_rect = R"(<rect class="qorp-k")";
    // The squares counted are the answer's three centres plus the other table's rows, as in 3 + 3,
    // 3 + 5 and 3 + 20. A table of 21 rows is left out whole, so only the 3 centres remain.
    const std::vector<Case> cases = {
        // The answer's table first, then the inputs' in request order.
        {"P then Q",
         {json_entry("P", "[[0, 0], [4, 0], [0, 3], [4, 3], [0, 1.5]]"), json_entry("Q", "[[1, 1], [2, 2], [3, 1]]")},
         "The 5 rows of P as points (first column across, second up), coloured by group. Squares: centres (3 "
         "points). Squares: Q (3 points).",
         6},
        // The first matrix in request order is the cloud; the labels no longer fit its rows.
        {"Q then P",
         {json_entry("Q", "[[1, 1], [2, 2], [3, 1]]"), json_entry("P", "[[0, 0], [4, 0], [0, 3], [4, 3], [0, 1.5]]")},
         "The 3 rows of Q as points (first column across, second up). Squares: centres (3 points). Squares: P (5 "
         "points).",
         8},
        {"an input table of 20 rows", {json_entry("P", two_columns(5)), json_entry("Q", two_columns(20))},
         "The 5 rows of P as points (first column across, second up), coloured by group. Squares: centres (3 "
         "points). Squares: Q (20 points).",
         23},
        {"an input table of 21 rows is too big to mark",
         {json_entry("P", two_columns(5)), json_entry("Q", two_columns(21))},
         "The 5 rows of P as points (first column across, second up), coloured by group. Squares: centres (3 "
         "points).",
         3},
    };
    for (const Case& c : cases) {
        const SolvedPlaneRequest request(testing::point_groups_key, c.inputs);
        const std::optional<FigureContent> figure = plane_figure(request.context);
        ASSERT_TRUE(figure.has_value()) << c.what;
        EXPECT_EQ(figure->caption, c.caption) << c.what;
        EXPECT_EQ(count_of(figure->body, square_rect), c.squares) << c.what;
        EXPECT_EQ(figure_document_problems(*figure), "") << c.what;
    }

    // The square of the first centre, (2, 1.5), in the middle of the window.
    const SolvedPlaneRequest request(testing::point_groups_key,
                                     {json_entry("P", "[[0, 0], [4, 0], [0, 3], [4, 3], [0, 1.5], [4, 1.5]]")});
    const std::optional<FigureContent> figure = plane_figure(request.context);
    ASSERT_TRUE(figure.has_value());
    EXPECT_NE(figure->body.find(R"(<rect class="qorp-k" x="294.0" y="155.0" width="12" height="12"/>)"),
              std::string::npos)
        << figure->body;
}

// Label colours cycle through four classes, so with five groups the fifth label returns to qorp-d.
// The legend appears only while there are four labels at most.
TEST(PlanePointForm, ColoursEachDistinctLabelInTurnAndShowsALegendForAtMostFour) {
    struct Case {
        std::int64_t groups;
        std::vector<std::string> point_classes;
        std::vector<std::string> legend;
    };
    const std::vector<Case> cases = {
        {4, {"qorp-d", "qorp-d2", "qorp-d3", "qorp-d4", "qorp-d", "qorp-d2"},
         {"group A", "group B", "group C", "group D"}},
        // The fifth label starts the colours again, and a legend would not hold them all.
        {5, {"qorp-d", "qorp-d2", "qorp-d3", "qorp-d4", "qorp-d", "qorp-d"}, {}},
    };
    for (const Case& c : cases) {
        const SolvedPlaneRequest request(
            testing::point_groups_key,
            {json_entry("P", "[[1, 1], [2, 1], [3, 1], [4, 1], [5, 1], [6, 1]]"),
             {"groups", coerce::InputValue::integer(c.groups)}});
        const std::optional<FigureContent> figure = plane_figure(request.context);
        ASSERT_TRUE(figure.has_value()) << c.groups;
        // Each class is searched from just past the previous match, so the loop checks the
        // circles' order, not just their presence.
        std::size_t at = 0;
        for (const std::string& dot_class : c.point_classes) {
            at = figure->body.find(R"(<circle class=")" + dot_class + R"(" cx=")", at);
            ASSERT_NE(at, std::string::npos) << c.groups << " " << dot_class;
            ++at;
        }
        EXPECT_EQ(count_of(figure->body, "qorp-lt"), c.legend.size()) << c.groups;
        for (const std::string& entry : c.legend)
            EXPECT_NE(figure->body.find(">" + entry + "</text>"), std::string::npos) << entry;
    }
}

// A named JSON output with empty meaning and unit.
OutputValue output(std::string symbol, std::string_view json_text) {
    return {std::move(symbol), "", "", json_value(json_text)};
}

// flags has a boolean and short has three items for four points, so neither labels the points.
// kind is the first output that fits, and later is never read.
TEST(PlanePointForm, ReadsLabelsFromTheFirstOutputWithATextOrNumberPerPoint) {
    // A list with an item of another kind, and one of the wrong length, give no labels.
    const SolvedPlaneRequest request(
        testing::point_groups_key, {json_entry("P", "[[1, 1], [2, 1], [3, 1], [4, 1]]")},
        {output("flags", "[true, 1, 2, 3]"), output("short", "[1, 2, 3]"),
         output("kind", R"(["<low> & co", 2.5, 1e999, 12345])"), output("later", R"(["a", "b", "c", "d"])")});
    const std::optional<FigureContent> figure = plane_figure(request.context);
    ASSERT_TRUE(figure.has_value());
    // Label text is escaped for SVG. 1e999 overflows to 0, and 12345 shows four significant digits
    // as 1.234e+04.
    EXPECT_EQ(figure->caption, "The 4 rows of P as points (first column across, second up), coloured by kind.");
    // A number too big for a double is read as 0; numbers take 4 significant digits.
    for (const char* entry : {">kind &lt;low&gt; &amp; co</text>", ">kind 2.5</text>", ">kind 0</text>",
                              ">kind 1.234e+04</text>"})
        EXPECT_NE(figure->body.find(entry), std::string::npos) << entry;
    EXPECT_EQ(figure_document_problems(*figure), "");

    // Without such an output there are no labels and one colour.
    const SolvedPlaneRequest unlabelled(testing::point_groups_key,
                                        {json_entry("P", "[[1, 1], [2, 1], [3, 1], [4, 1]]")},
                                        {output("count", "4")});
    const std::optional<FigureContent> plain = plane_figure(unlabelled.context);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->caption, "The 4 rows of P as points (first column across, second up).");
    // Without labels all four circles share the first colour class and no legend is drawn.
    EXPECT_EQ(count_of(plain->body, R"(<circle class="qorp-d" )"), 4u);
    EXPECT_EQ(count_of(plain->body, "qorp-lt"), 0u);
}

// Four corners and a middle row on each side; the window runs -2.05..6.05 across and
// -0.82..3.82 up, so x = 2 is at pixel 300 and y = 1.5 at pixel 161.
std::vector<coerce::InputEntry> corners_with(std::vector<coerce::InputEntry> more) {
    std::vector<coerce::InputEntry> inputs = {json_entry("P", "[[0, 0], [4, 0], [0, 3], [4, 3], [0, 1.5], [4, 1.5]]"),
                                              {"groups", coerce::InputValue::integer(2)}};
    for (coerce::InputEntry& entry : more) inputs.push_back(std::move(entry));
    return inputs;
}

TEST(PlanePointForm, DrawsTheDashedLineWhereWDotXPlusBIsZero) {
    const std::string caption_start =
        "The 6 rows of P as points (first column across, second up), coloured by group. Squares: centres (2 points).";
    struct Case {
        const char* what;
        std::vector<coerce::InputEntry> line_inputs;
        std::string line;  // the dashed line element; empty for none
        std::string caption_end;
    };
    // Vertical: w = [1, 0] and b = -2 give x = 2, pixel 300, drawn from the plot's bottom (278) to
    // its top (44). Level: 2y − 3 = 0 gives y = 1.5, pixel 161. Slanted: x + y = 4 runs past the
    // top at the left edge, hence y1 = -68.2. The text "-4 units" still reads as -4. A zero w
    // draws nothing but keeps the caption; a non-numeric or missing b, or a missing w, drops both.
    const std::vector<Case> cases = {
        {"vertical at x = 2", {json_entry("w", "[1, 0]"), text_entry("b", "-2")},
         R"(<line class="qorp-c4" stroke-dasharray="6 4" x1="300.0" y1="278.0" x2="300.0" y2="44.0"/>)",
         " Line: where w.x + b = 0."},
        {"level at y = 1.5", {json_entry("w", "[0, 2]"), text_entry("b", "-3")},
         R"(<line class="qorp-c4" stroke-dasharray="6 4" x1="96.0" y1="161.0" x2="504.0" y2="161.0"/>)",
         " Line: where w.x + b = 0."},
        // Across the whole window; the clip group cuts what lies outside the plot.
        {"slanted", {json_entry("w", "[1, 1]"), text_entry("b", "-4 units")},
         R"(<line class="qorp-c4" stroke-dasharray="6 4" x1="96.0" y1="-68.2" x2="504.0" y2="339.8"/>)",
         " Line: where w.x + b = 0."},
        // No direction to draw, yet the line is part of the request.
        {"w at the origin", {json_entry("w", "[0, 0]"), text_entry("b", "1")}, "", " Line: where w.x + b = 0."},
        {"b not a number", {json_entry("w", "[1, 0]"), text_entry("b", "two")}, "", ""},
        {"no b", {json_entry("w", "[1, 0]")}, "", ""},
        {"b without w", {text_entry("b", "1")}, "", ""},
    };
    for (const Case& c : cases) {
        const SolvedPlaneRequest request(testing::point_groups_key, corners_with(c.line_inputs));
        const std::optional<FigureContent> figure = plane_figure(request.context);
        ASSERT_TRUE(figure.has_value()) << c.what;
        EXPECT_EQ(figure->caption, caption_start + c.caption_end) << c.what;
        if (c.line.empty()) {
            EXPECT_EQ(figure->body.find("stroke-dasharray"), std::string::npos) << c.what;
        } else {
            // The line comes first in the clip group, ahead of the first circle, so the points are
            // drawn over it.
            EXPECT_NE(figure->body.find(R"svg(<g clip-path="url(#CLIPID)">)svg" + c.line + R"(<circle class="qorp-d")"),
                      std::string::npos)
                << c.what << "\n"
                << figure->body;
        }
        // w is the line's, never a star.
        EXPECT_EQ(figure->body.find(R"(<path class="qorp-m")"), std::string::npos) << c.what;
        EXPECT_EQ(figure_document_problems(*figure), "") << c.what;
    }
}

// w is held for the line even without b, so only m is starred. Its path is a five-point star
// around m's pixel, near x 249.6, and it follows the second centre's square in the clip group.
TEST(PlanePointForm, MarksEveryOtherTwoEntryVectorWithAStar) {
    const SolvedPlaneRequest request(testing::point_groups_key,
                                     corners_with({json_entry("m", "[1, 1]"), json_entry("w", "[1, 0]")}));
    const std::optional<FigureContent> figure = plane_figure(request.context);
    ASSERT_TRUE(figure.has_value());
    EXPECT_EQ(figure->caption,
              "The 6 rows of P as points (first column across, second up), coloured by group. Squares: centres (2 "
              "points). Star: m = (1, 1).");
    EXPECT_NE(figure->body.find(R"(<rect class="qorp-k" x="394.9" y="155.0" width="12" height="12"/>)"
                                R"(<path class="qorp-m" d="M249.6,177.2 L257.6,192.2 L241.6,183.2 L257.6,183.2 )"
                                R"(L241.6,192.2 Z"/></g>)"),
              std::string::npos)
        << figure->body;
    EXPECT_EQ(figure_document_problems(*figure), "");
}

// A request whose first declared input is a graph is left to the network diagram. Retyping that
// spec as text lets the places be drawn as points.
TEST(PlaneFigure, LeavesRequestsWithAGraphToTheNetworkDiagram) {
    SolvedPlaneRequest request(testing::road_network_key,
                               {text_entry("roads", "A-B 4, B-C 2"), json_entry("places", "[[0, 0], [4, 0], [2, 3]]"),
                                json_entry("start", "[1, 1]")});
    EXPECT_FALSE(plane_figure(request.context).has_value());

    // The same request without the graph declared would have drawn its places.
    request.context.specs.front().type = "text";
    const std::optional<FigureContent> figure = plane_figure(request.context);
    ASSERT_TRUE(figure.has_value());
    EXPECT_EQ(figure->title, "The points of places in the plane");
}

// Text rows with nan or inf are refused as a matrix, so nothing is drawn. Rows spanning beyond
// double range place no points, while rows far apart or all equal still place three. A tiny w
// component and a huge b push the line's arithmetic toward overflow, and no NaN or inf text may
// reach the SVG.
TEST(PlaneFigure, DrawsLessForNumbersItCannotPlace) {
    struct Case {
        const char* what;
        const char* rows;
        std::size_t points;
    };
    // A row with a number that is not finite is no matrix at all: nothing to draw.
    const SolvedPlaneRequest not_finite(testing::point_groups_key, {text_entry("P", "nan 1; 2 3; inf 5")},
                                        {output("count", "3")});
    EXPECT_FALSE(plane_figure(not_finite.context).has_value());

    for (const Case c : {Case{"beyond the double range together", "1e308 1e308; -1e308 -1e308; 0 0", 0},
                         Case{"far apart", "1e300 1; -1e300 1; 0 1", 3}, Case{"all the same", "7 7; 7 7; 7 7", 3}}) {
        // Such rows have no answer of their own: the figure reads what the request holds.
        const SolvedPlaneRequest request(testing::point_groups_key,
                                         {text_entry("P", c.rows), json_entry("w", "[1, 1e-310]"),
                                          text_entry("b", "1e300")},
                                         {output("count", "3")});
        const std::optional<FigureContent> figure = plane_figure(request.context);
        ASSERT_TRUE(figure.has_value()) << c.what;
        EXPECT_EQ(count_of(figure->body, R"(" r="5"/>)"), c.points) << c.what;
        EXPECT_EQ(figure->body.find("NaN"), std::string::npos) << c.what;
        EXPECT_EQ(figure->body.find("inf"), std::string::npos) << c.what;
        EXPECT_EQ(figure_document_problems(*figure), "") << c.what;
    }
}

// With the specs cleared, the inputs are not read at all. A request with only a word has no matrix
// or vectors either.
TEST(PlaneFigure, GivesNothingWithoutAMatrixOrVectorsToDraw) {
    // Inputs without declared records are passed over, whatever they hold.
    SolvedPlaneRequest request(testing::points_fit_key, regression_inputs());
    request.context.specs.clear();
    EXPECT_FALSE(plane_figure(request.context).has_value());
    const SolvedPlaneRequest words(testing::word_score_key, {text_entry("word", "plane")});
    EXPECT_FALSE(plane_figure(words.context).has_value());
}

}  // namespace
}  // namespace qor::figures

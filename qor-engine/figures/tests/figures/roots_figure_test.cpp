/*
 * Tests roots_figure, which draws in the complex plane those outputs of an answer that hold a real
 * and an imaginary part. Each root gets a labelled marker, the figure may add a dashed unit
 * circle, and a varied input adds one traced line per root. The sweep behind those lines takes its
 * sample count from root_sweep_samples and the evaluations the budget has left. Each figure is
 * also written out and checked as a document.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "figures/figure.h"
#include "figures/roots_figure.h"
#include "figures/structured_diagrams.h"
#include "figures/support/chart_test_helpers.h"
#include "figures/support/request_entries.h"
#include "figures/testing/diagram_fixtures.h"
#include "figures/testing/document_check.h"
#include "support/solved_request.h"

namespace qor::figures {
namespace {

using testing::count_of;
using testing::json_entry;
using testing::json_value;
using testing::SolvedRequest;

// With a, b, c of 1, 2, 5 the quadratic is x^2 + 2x + 5, whose roots are -1 + 2i and -1 - 2i.
std::vector<coerce::InputEntry> coefficients(const char* a, const char* b, const char* c) {
    return {json_entry("a", a), json_entry("b", b), json_entry("c", c)};
}

// Passes the content through write_svg and returns document_problems for the first figure, where
// an empty string means none were found; "no figure" marks content that produced nothing.
std::string renders(const FigureContent& content) {
    std::vector<Figure> figures;
    write_svg("", "quadratic-roots", figures, content);
    return figures.empty() ? "no figure" : testing::document_problems(figures.front().svg);
}

// A variation of the input b around value; the rest comes from testing::variation.
Variation varied_b(double value) {
    Variation variation = testing::variation(value);
    variation.input_name = "b";
    return variation;
}

TEST(RootSweepSamples, GrowWithTheEvaluationsLeftWithinTwoToThirtyOne) {
    // The sample count never drops below 2 nor exceeds 31. Up to 9 it equals the evaluations left;
    // it stays at 9 for 20 and reaches 15 at 50 and 30 at 100.
    const std::vector<std::pair<std::uint64_t, std::size_t>> cases = {
        {0, 2}, {1, 2}, {2, 2}, {3, 3}, {9, 9}, {20, 9}, {50, 15}, {100, 30}, {104, 31}, {200, 31}, {400, 31}};
    for (const auto& [remaining, samples] : cases) EXPECT_EQ(root_sweep_samples(remaining), samples) << remaining;
}

TEST(RootsFigure, MarksTheAnswersRootsWithTheUnitCircleWhenARadiusIsAnswered) {
    SolvedRequest request(testing::quadratic_roots_key, coefficients("1", "2", "5"));
    const std::optional<FigureContent> figure = roots_figure(request.budget, request.context, nullptr);
    ASSERT_TRUE(figure);
    // With no variation nothing is solved, so the budget's evaluation count stays at zero.
    EXPECT_EQ(request.budget.evaluations, 0u);
    EXPECT_EQ(figure->title, "The roots in the complex plane");
    EXPECT_EQ(figure->caption, "Your inputs give root_1 = -1 + 2i, root_2 = -1 - 2i. Dashed: the unit circle.");
    EXPECT_EQ(count_of(figure->body, R"(<circle class="qorp-c4" stroke-dasharray="5 4")"), 1u);
    // Without a sweep there are no traced lines, hence no path at all.
    EXPECT_EQ(count_of(figure->body, "<path "), 0u);
    // The window holds the roots, the origin and the unit circle on one scale: 4 units up
    // fill 0.86 of the plot. The second label stands 16 pixels lower against its marker.
    EXPECT_NE(figure->body.find(R"(<circle class="qorp-m" cx="249.6" cy="60.1" r="6"/>)"
                                R"(<text class="qorp-mt" x="258.6" y="52.1">root_1 = -1 + 2i</text>)"),
              std::string::npos);
    // Both axes share one scale. The markers at im = 2 and -2 lie 201.8 pixels apart, about 50.45
    // per unit, which matches the circle's radius of 50.4. root_1's x of 249.6 lies one radius
    // left of the centre at 300.0. root_1's label sits 8 pixels above its marker, and root_2's
    // sits 8 pixels below.
    EXPECT_NE(figure->body.find(R"(<circle class="qorp-m" cx="249.6" cy="261.9" r="6"/>)"
                                R"(<text class="qorp-mt" x="258.6" y="269.9">root_2 = -1 - 2i</text>)"),
              std::string::npos);
    EXPECT_NE(figure->body.find(R"(<circle class="qorp-c4" stroke-dasharray="5 4" cx="300.0" cy="161.0" r="50.4"/>)"),
              std::string::npos);
    EXPECT_EQ(count_of(figure->body, R"(<clipPath id="CLIPID">)"), 1u);
    EXPECT_EQ(renders(*figure), "");
}

TEST(RootsFigure, TracesEachRootAsTheTopInputVaries) {
    // The third argument leaves twenty evaluations to spend.
    SolvedRequest request(testing::quadratic_roots_key, coefficients("1", "2", "5"), 20);
    const Variation b = varied_b(2.0);
    const std::optional<FigureContent> figure = roots_figure(request.budget, request.context, &b);
    ASSERT_TRUE(figure);
    // Nine samples for twenty evaluations left; the entered value is among them.
    EXPECT_EQ(request.budget.evaluations, 9u);
    EXPECT_EQ(figure->title, "The roots in the complex plane as b varies");
    EXPECT_EQ(figure->caption,
              "Your inputs give root_1 = -1 + 2i, root_2 = -1 - 2i. The lines trace each root as b runs from 0.5 to "
              "3.5 (the other inputs as entered). Dashed: the unit circle.");
    // One line per root, each in its own class.
    EXPECT_EQ(count_of(figure->body, R"(<path class="qorp-c" d="M)"), 1u);
    EXPECT_EQ(count_of(figure->body, R"(<path class="qorp-c2" d="M)"), 1u);
    // The lines stay inside the clip group, the markers outside it.
    EXPECT_LT(figure->body.find("<path "), figure->body.find("</g>"));
    EXPECT_GT(figure->body.find(R"(<circle class="qorp-m")"), figure->body.find("</g>"));
    EXPECT_EQ(renders(*figure), "");
}

TEST(RootsFigure, StillNamesTheRangeWhenTheBudgetIsSpentBeforeTheSweep) {
    SolvedRequest request(testing::quadratic_roots_key, coefficients("1", "2", "5"));
    // Advancing the clock by 250 ms leaves the budget spent, so nothing is evaluated and no path
    // is drawn, yet the caption still names the range of b.
    request.clock.advance(std::chrono::milliseconds(250));
    const Variation b = varied_b(2.0);
    const std::optional<FigureContent> figure = roots_figure(request.budget, request.context, &b);
    ASSERT_TRUE(figure);
    EXPECT_EQ(request.budget.evaluations, 0u);
    EXPECT_EQ(count_of(figure->body, "<path "), 0u);
    EXPECT_NE(figure->caption.find("as b runs from 0.5 to 3.5"), std::string::npos);
}

TEST(RootsFigure, ReadsOnlyOutputsThatHoldARealAndAnImaginaryPart) {
    SolvedRequest request(testing::quadratic_roots_key, coefficients("1", "2", "5"));
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> outputs;  // symbol, JSON value
        std::optional<std::string> caption;                       // none: no figure
        std::size_t markers;
    };
    // A bare number and an object with only re are not complex, so there is no figure. An im of 0
    // still counts and is written as a real number. Only the first four complex outputs are read:
    // e is dropped, while a, b and d keep a marker each although they are equal. Roots at the ends
    // of the double range are captioned but get no marker.
    const std::vector<Case> cases = {
        {"no complex output", {{"x", "2"}, {"z", R"({"re": 1})"}}, std::nullopt, 0},
        {"a real root", {{"z", R"({"re": 2, "im": 0})"}}, "Your inputs give z = 2.", 1},
        {"a part that is no number", {{"z", R"({"re": "1", "im": 0})"}}, "Your inputs give .", 0},
        {"five roots",
         {{"a", R"({"re": 1, "im": 1})"}, {"b", R"({"re": 1, "im": 1})"}, {"c", R"({"re": 0.5, "im": -0.25})"},
          {"d", R"({"re": 1, "im": 1})"}, {"e", R"({"re": 9, "im": 9})"}},
         "Your inputs give a = 1 + 1i, b = 1 + 1i, c = 0.5 - 0.25i, d = 1 + 1i.", 4},
        {"roots at the ends of the double range",
         {{"a", R"({"re": 1e308, "im": -1e308})"}, {"b", R"({"re": -1e308, "im": 1e308})"}},
         "Your inputs give a = 1e+308 - 1e+308i, b = -1e+308 + 1e+308i.", 0},
    };
    for (const Case& c : cases) {
        request.context.outputs.clear();
        for (const auto& [symbol, value] : c.outputs) {
            request.context.outputs.push_back(OutputValue{symbol, "", "", json_value(value)});
        }
        const std::optional<FigureContent> figure = roots_figure(request.budget, request.context, nullptr);
        ASSERT_EQ(figure.has_value(), c.caption.has_value()) << c.what;
        if (!figure) continue;
        EXPECT_EQ(figure->caption, *c.caption) << c.what;
        EXPECT_EQ(count_of(figure->body, R"(<circle class="qorp-m")"), c.markers) << c.what;
        // The extreme roots must not leak NaN or inf text into the drawing.
        EXPECT_EQ(count_of(figure->body, "NaN") + count_of(figure->body, "inf"), 0u) << c.what;
        EXPECT_EQ(renders(*figure), "") << c.what;
    }
}

TEST(RootsFigure, SetsTheLabelsOfMarkersAtOnePointApart) {
    SolvedRequest request(testing::quadratic_roots_key, coefficients("1", "2", "5"));
    request.context.outputs = {OutputValue{"p", "", "", json_value(R"({"re": 1, "im": 1})")},
                               OutputValue{"q", "", "", json_value(R"({"re": 1, "im": 1})")},
                               OutputValue{"spread", "", "the radius of the roots", json_value("1")}};
    const std::optional<FigureContent> figure = roots_figure(request.budget, request.context, nullptr);
    ASSERT_TRUE(figure);
    // The markers' labels follow the clip group, so searching after its closing tag finds the
    // first label.
    const std::size_t first = figure->body.find(R"(<text class="qorp-mt")", figure->body.find("</g>"));
    const std::size_t second = figure->body.find(R"(<text class="qorp-mt")", first + 1);
    ASSERT_NE(second, std::string::npos);
    // Reads the number written after the next y=" from the given position.
    const auto y_of = [&](std::size_t at) { return std::stod(figure->body.substr(figure->body.find("y=\"", at) + 3)); };
    // Two roots at the same point get labels 16 pixels apart rather than on top of each other.
    EXPECT_DOUBLE_EQ(y_of(second) - y_of(first), 16.0);
    // With an output whose meaning names the radius of the roots, the caption ends with the unit
    // circle note.
    EXPECT_TRUE(figure->caption.ends_with(" Dashed: the unit circle."));
}

}  // namespace
}  // namespace qor::figures

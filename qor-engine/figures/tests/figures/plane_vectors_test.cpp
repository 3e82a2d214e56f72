/*
 * Tests the vector form of plane_figure, which draws pair-valued inputs and answers from the
 * origin and lists them in the caption. The tests cover which vectors join the figure (those
 * sharing the first answer's unit, pairs of finite numbers only), the cap of five drawn, zero
 * vectors named but left out, and coordinates too large to place. Each case builds a
 * SolvedPlaneRequest under displacements_key, then checks the caption, fragments of the SVG body,
 * and that figure_document_problems reports nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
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

TEST(PlaneVectorForm, DrawsInputsAndAnswersOfOneUnitFromTheOrigin) {
    // Answers sum, diff and turned are lengths like a; heading is a plain pair and n a plain
    // input, so neither shares the scale.
    const SolvedPlaneRequest request(testing::displacements_key,
                                     {json_entry("a", "[3, 4]"), json_entry("n", "[1, 0]")});
    const std::optional<FigureContent> figure = plane_figure(request.context);
    ASSERT_TRUE(figure.has_value());
    EXPECT_EQ(figure->title, "The vectors in the plane");
    EXPECT_EQ(figure->caption,
              "Each vector drawn from the origin: a = (3, 4), sum = (3, 4), diff = (3, 4), turned = (-4, 3) "
              "(answers drawn bold).");
    const std::string& body = figure->body;
    // The input in the fourth colour; answers by their place, in the first three.
    EXPECT_NE(body.find(R"(<line class="qorp-c4" x1="314.4" y1="218.6" x2="400.9" y2="103.4"/>)"
                        R"(<circle class="qorp-d4" cx="400.9" cy="103.4" r="4.5"/>)"
                        R"(<text class="qorp-bt" x="407.9" y="96.4">a (3, 4)</text>)"
                        R"(<line class="qorp-c2" x1="314.4" y1="218.6" x2="400.9" y2="103.4"/>)"
                        R"(<circle class="qorp-d2" cx="400.9" cy="103.4" r="4.5"/>)"
                        R"(<text class="qorp-bt" x="407.9" y="96.4">sum (3, 4)</text>)"
                        R"(<line class="qorp-c3" x1="314.4" y1="218.6" x2="400.9" y2="103.4"/>)"
                        R"(<circle class="qorp-d3" cx="400.9" cy="103.4" r="4.5"/>)"
                        R"(<text class="qorp-bt" x="407.9" y="96.4">diff (3, 4)</text>)"
                        R"(<line class="qorp-c" x1="314.4" y1="218.6" x2="199.1" y2="132.2"/>)"
                        R"(<circle class="qorp-d" cx="199.1" cy="132.2" r="4.5"/>)"
                        R"(<text class="qorp-bt" x="206.1" y="125.2">turned (-4, 3)</text>)"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find(">First entry</text>"), std::string::npos);
    EXPECT_NE(body.find(">Second entry</text>"), std::string::npos);
    // The vector form has no clip group.
    EXPECT_EQ(body.find("clipPath"), std::string::npos);
    // An empty string from figure_document_problems means the content raised no document problem.
    EXPECT_EQ(figure_document_problems(*figure), "");
}

TEST(PlaneVectorForm, DrawsTheFirstFiveAndNamesTheZeroVectorsItLeavesOut) {
    struct Case {
        const char* what;
        std::vector<coerce::InputEntry> inputs;
        std::string caption;
    };
    const std::vector<Case> cases = {
        {"seven vectors",
         {json_entry("a", "[1, 2]"), json_entry("c", "[2, 1]"), json_entry("d", "[-1, 1]"), json_entry("e", "[1, -1]")},
         "Each vector drawn from the origin: a = (1, 2), c = (2, 1), d = (-1, 1), e = (1, -1), sum = (3, 3) (answers "
         "drawn bold)."},
        {"a zero answer", {json_entry("a", "[1, 2]"), json_entry("c", "[1, 2]")},
         "Each vector drawn from the origin: a = (1, 2), c = (1, 2), sum = (2, 4), turned = (-2, 1) (answers drawn "
         "bold). Zero (not drawn): diff."},
        // Zero inputs and answers alike, in record order: inputs first.
        {"a zero input", {json_entry("a", "[0, 0]"), json_entry("c", "[1, 1]")},
         "Each vector drawn from the origin: c = (1, 1), sum = (1, 1), diff = (-1, -1) (answers drawn bold). Zero "
         "(not drawn): a, turned."},
        {"entries written small", {text_entry("a", "0.000012345, 123456"), json_entry("c", "[1, 1]")},
         "Each vector drawn from the origin: a = (1.234e-05, 1.235e+05), c = (1, 1), sum = (1, 1.235e+05), diff = "
         "(-1, 1.235e+05), turned = (-1.235e+05, 1.234e-05) (answers drawn bold)."},
    };
    for (const Case& c : cases) {
        const SolvedPlaneRequest request(testing::displacements_key, c.inputs);
        const std::optional<FigureContent> figure = plane_figure(request.context);
        ASSERT_TRUE(figure.has_value()) << c.what;
        EXPECT_EQ(figure->caption, c.caption) << c.what;
        // Each drawn vector gets one bold label, so the label count equals the caption's entries
        // capped at five.
        EXPECT_EQ(count_of(figure->body, R"(<text class="qorp-bt")"), std::min<std::size_t>(count_of(c.caption, " = ("), 5))
            << c.what;
        EXPECT_EQ(figure_document_problems(*figure), "") << c.what;
    }
}

// Builds an OutputValue from a symbol, a unit, an empty third field and the parsed JSON value.
OutputValue output(std::string symbol, std::string unit, std::string_view json_text) {
    return {std::move(symbol), std::move(unit), "", json_value(json_text)};
}

TEST(PlaneVectorForm, NeedsTwoVectorsOfTheFirstAnswersUnitOneOfThemAnAnswer) {
    struct Case {
        const char* what;
        std::vector<coerce::InputEntry> inputs;
        std::vector<OutputValue> outputs;
        std::optional<std::string> caption;  // none: no figure
    };
    // A figure needs at least two vectors of the first answer's unit, with at least one of them a
    // nonzero answer. A scalar answer, a lone vector or a zero answer therefore gives no figure.
    const std::vector<Case> cases = {
        {"inputs only", {json_entry("a", "[1, 2]"), json_entry("c", "[2, 1]")}, {output("size", "m", "2.236")},
         std::nullopt},
        {"a single answer", {}, {output("sum", "m", "[1, 1]")}, std::nullopt},
        {"the only answer is zero", {json_entry("a", "[1, 2]"), json_entry("c", "[-1, -2]")},
         {output("sum", "m", "[0, 0]")}, std::nullopt},
        // The first answer's unit decides: the lengths give way to the plain pairs.
        {"a plain answer first", {json_entry("a", "[3, 4]"), json_entry("n", "[1, 0]")},
         {output("heading", "", "[0.6, 0.8]"), output("sum", "m", "[3, 4]")},
         "Each vector drawn from the origin: n = (1, 0), heading = (0.6, 0.8) (answers drawn bold)."},
        // Only pairs of finite numbers are answers.
        {"answers of other shapes", {json_entry("a", "[3, 4]")},
         {output("three", "m", "[1, 2, 3]"), output("texts", "m", R"(["1", "2"])"), output("big", "m", "[1e999, 1]"),
          output("sum", "m", "[2, 2]")},
         "Each vector drawn from the origin: a = (3, 4), sum = (2, 2) (answers drawn bold)."},
        {"two answers and no input", {}, {output("s<t>", "m", "[1, 1]"), output("u", "m", "[-1, 2]")},
         "Each vector drawn from the origin: s<t> = (1, 1), u = (-1, 2) (answers drawn bold)."},
    };
    for (const Case& c : cases) {
        const SolvedPlaneRequest request(testing::displacements_key, c.inputs, c.outputs);
        const std::optional<FigureContent> figure = plane_figure(request.context);
        ASSERT_EQ(figure.has_value(), c.caption.has_value()) << c.what;
        if (!figure) continue;
        EXPECT_EQ(figure->caption, *c.caption) << c.what;
        EXPECT_EQ(figure_document_problems(*figure), "") << c.what;
    }
}

// The input a is drawn before the answer sum, and the find positions prove that order in the body.
TEST(PlaneVectorForm, PlacesAnInputInTheFourthColourAndTheAnswerAfterItInTheSecond) {
    const SolvedPlaneRequest request(testing::displacements_key, {json_entry("a", "[3, 4]")},
                                     {output("sum", "m", "[4, 3]")});
    const std::optional<FigureContent> figure = plane_figure(request.context);
    ASSERT_TRUE(figure.has_value());
    EXPECT_EQ(count_of(figure->body, R"(<line class="qorp-c4")"), 1u);
    EXPECT_EQ(count_of(figure->body, R"(<line class="qorp-c2")"), 1u);
    EXPECT_LT(figure->body.find(R"(<line class="qorp-c4")"), figure->body.find(R"(<line class="qorp-c2")"));
}

TEST(PlaneVectorForm, DrawsLessForNumbersItCannotPlace) {
    struct Case {
        const char* what;
        std::vector<coerce::InputEntry> inputs;
        std::vector<OutputValue> outputs;
        std::size_t drawn;
    };
    // Far apart, the two points still fit on one scale, so both are drawn. At ±1e308 the span
    // between them passes the double range, so a figure comes back with nothing drawn. In neither
    // case may a NaN reach the body.
    const std::vector<Case> cases = {
        {"far apart", {json_entry("a", "[-1e300, 1]")}, {output("sum", "m", "[1e300, 1]")}, 2},
        {"beyond the double range together", {json_entry("a", "[-1e308, -1e308]")},
         {output("sum", "m", "[1e308, 1e308]")}, 0},
    };
    for (const Case& c : cases) {
        const SolvedPlaneRequest request(testing::displacements_key, c.inputs, c.outputs);
        const std::optional<FigureContent> figure = plane_figure(request.context);
        ASSERT_TRUE(figure.has_value()) << c.what;
        EXPECT_EQ(count_of(figure->body, R"(<text class="qorp-bt")"), c.drawn) << c.what;
        EXPECT_EQ(figure->body.find("NaN"), std::string::npos) << c.what;
        EXPECT_EQ(figure_document_problems(*figure), "") << c.what;
    }
}

}  // namespace
}  // namespace qor::figures

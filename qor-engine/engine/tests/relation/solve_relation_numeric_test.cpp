/*
 * Tests solve_relation_numeric, diagnose_result and relation_residual on small one-relation packs
 * written as JSON text. two_symbols writes a relation between an unknown x and a given y, and
 * pack_with turns that text into a pack. solve_x then solves the pack's first relation for x with
 * y bound, and diagnosis renders a failure as the sentence a user reads. Each test pins one
 * outcome: a sign rejection, no real value or several values, merging of close candidates, Newton
 * polishing, values beyond double range, cancellation, an empty diagnosis and the residual
 * measure.
 */
#include "relation/solve_relation_numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "relation/diagnose_result.h"
#include "relation/relation_builder.h"
#include "relation/relation_residual.h"

namespace qor::relation {
namespace {

using relation_testing::form;
using relation_testing::pack_with;
using Kind = RelationFailure::Kind;

// Expression trees in the JSON shape the relation reader takes: the symbol y, y raised to the
// rational 1/2, and the negation of that power. The two roots serve as the branch forms of x.
constexpr const char* y = R"({"s": "y"})";
constexpr const char* root_y = R"({"^": [{"s": "y"}, {"q": [1, 2]}]})";
constexpr const char* minus_root_y = R"({"*": [{"n": -1}, {"^": [{"s": "y"}, {"q": [1, 2]}]}]})";
// x - y and x^2 - y as residual term lists.
constexpr const char* x_equals_y = R"([{"s": "x"}, {"*": [{"n": -1}, {"s": "y"}]}])";
constexpr const char* x_squared_equals_y = R"([{"^": [{"s": "x"}, {"n": 2}]}, {"*": [{"n": -1}, {"s": "y"}]}])";

// A relation "k" between an unknown x and a given y: x's forms are `forms` (a JSON list's
// items; none at all when `forms` is null), the residual terms `residual`.
std::string two_symbols(std::string_view x_sign, const char* forms, std::string_view residual,
                        std::string_view y_sign = "any") {
    // A null `forms` leaves the forms object empty, while an empty string gives x an empty list.
    // The NoRealValue cases use both as distinct inputs.
    const std::string forms_object = forms ? R"({"x": [)" + std::string(forms) + "]}" : "{}";
    return R"({"key": "k", "name": "K", "lhs": "x", "order": ["x", "y"], "dimensions_consistent": true,
        "symbols": {"x": {"kind": "length", "sign": ")" + std::string(x_sign) + R"(", "desc": "the unknown"},
                    "y": {"kind": "number", "sign": ")" + std::string(y_sign) + R"(", "desc": "the given"}},
        "forms": )" + forms_object + R"(, "residual_terms": )" + std::string(residual) + R"(, "residual_bounded": []})";
}

// Separates items with ", " so several form objects become the items of one JSON list. An empty
// list of items gives an empty string.
std::string joined(std::initializer_list<std::string> items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// Holds the pack together with the solution because diagnosis reads the pack and its first
// relation's symbols after solving.
struct Solved {
    pack::ModelPack pack;
    RelationSolution solution;
};

Solved solve_x(const std::string& relation_text, double y_value) {
    pack::ModelPack pack = pack_with(relation_text);
    // Text that yields no relation returns a default failure, so front() is never called on an
    // empty list.
    if (pack.relations.empty()) return {std::move(pack), std::unexpected(RelationFailure{})};
    RelationSolution solution = solve_relation_numeric(pack.relations.front(), "x", {{"y", y_value}});
    return {std::move(pack), std::move(solution)};
}

// Only meaningful on a failed solution, since it reads error(). `texts` maps a symbol to the text
// the user typed, which the message shows in place of the number.
std::string diagnosis(const Solved& solved, const SymbolTexts& texts = {}) {
    return diagnose_result(solved.solution.error(), solved.pack.relations.front().symbols, solved.pack, texts);
}

// y must be positive but is 0, and x's only form names an unbound symbol. The result is the sign
// failure for y, so the given value's sign is checked before the form is evaluated.
TEST(SolveRelationNumeric, GivenValueBreakingItsSignStopsBeforeAnyForm) {
    // The form would fail to evaluate; the sign check comes first.
    const Solved solved = solve_x(two_symbols("any", R"({"form": {"s": "nothing"}, "terms": [], "bounded_terms": []})",
                                              x_equals_y, "positive"),
                                  0.0);
    ASSERT_FALSE(solved.solution);
    EXPECT_EQ(solved.solution.error().kind, Kind::InputViolatesSign);
    EXPECT_EQ(solved.solution.error().name, "y");
    EXPECT_EQ(solved.solution.error().value, 0.0);
    // The supplied text replaces the number verbatim, even when it is not a number.
    EXPECT_EQ(diagnosis(solved, {{"y", "0 1"}}),
              "the given (y) must be greater than zero, but it was given as 0 1. Check this input.");
    // Without a text the value itself is shown, in the symbol's unit when it has one.
    EXPECT_EQ(diagnosis(solved), "the given (y) must be greater than zero, but it was given as 0. Check this input.");
}

// Every case uses x^2 - y as the residual and must end as NoRealValue for x. With y = -4 the
// square root of y has no real value.
TEST(SolveRelationNumeric, WithoutARealCandidateThereIsNoRealValue) {
    const struct {
        const char* name;
        const char* forms;
        double y;
    } cases[] = {
        {"no forms entry", nullptr, 4.0},
        {"an empty list of forms", "", 4.0},
        {"a complex value", nullptr, -4.0},
        {"a form that cannot be evaluated", nullptr, 4.0},
    };
    const std::string complex_form = form(root_y);
    const std::string failing_form = R"({"form": {"s": "nothing"}, "terms": [], "bounded_terms": []})";
    for (const auto& c : cases) {
        const char* forms = c.forms;
        // The complex and failing forms are built at run time, so they are swapped in by case name
        // rather than stored in the table.
        if (std::string_view(c.name) == "a complex value") forms = complex_form.c_str();
        if (std::string_view(c.name) == "a form that cannot be evaluated") forms = failing_form.c_str();
        const Solved solved = solve_x(two_symbols("any", forms, x_squared_equals_y), c.y);
        ASSERT_FALSE(solved.solution) << c.name;
        EXPECT_EQ(solved.solution.error().kind, Kind::NoRealValue) << c.name;
        EXPECT_EQ(solved.solution.error().name, "x") << c.name;
    }
    const Solved solved = solve_x(two_symbols("any", nullptr, x_squared_equals_y), 4.0);
    EXPECT_EQ(diagnosis(solved),
              "with these inputs, no real value of the unknown (x) satisfies the formula (it would need, for example, "
              "the square root or logarithm of a negative number, or a division by zero). These inputs cannot all "
              "hold at once: check each value and its unit.");
}

TEST(SolveRelationNumeric, TheUnknownsSignChoosesBetweenBranches) {
    const std::string forms = joined({form(root_y), form(minus_root_y)});
    // x^2 = 9 with candidates sqrt(9) = 3 and -sqrt(9) = -3; a nonnegative x keeps only 3.
    const Solved nonnegative = solve_x(two_symbols("nonnegative", forms.c_str(), x_squared_equals_y), 9.0);
    ASSERT_TRUE(nonnegative.solution);
    EXPECT_EQ(nonnegative.solution->value, 3.0);
    EXPECT_LT(nonnegative.solution->error, 1e-14);

    const Solved any = solve_x(two_symbols("any", forms.c_str(), x_squared_equals_y), 9.0);
    ASSERT_FALSE(any.solution);
    // With no sign limit both candidates survive and are listed in form order. The message shows
    // them in m because x's kind is length.
    EXPECT_EQ(any.solution.error().kind, Kind::SeveralValues);
    EXPECT_EQ(any.solution.error().values, (std::vector<double>{3.0, -3.0}));
    EXPECT_EQ(diagnosis(any),
              "these inputs allow 2 values of the unknown (x): 3 m, -3 m. The formula alone cannot choose between "
              "them; use a capability or a condition that tells them apart.");

    // Only the negative branch: every candidate broke the sign.
    const std::string negative = form(minus_root_y);
    // A positive x whose only candidate is -3: nothing passes, so the failure lists the rejected
    // value.
    const Solved impossible = solve_x(two_symbols("positive", negative.c_str(), x_squared_equals_y), 9.0);
    ASSERT_FALSE(impossible.solution);
    EXPECT_EQ(impossible.solution.error().kind, Kind::ImpossibleValues);
    EXPECT_EQ(impossible.solution.error().values, std::vector<double>{-3.0});
    EXPECT_EQ(diagnosis(impossible),
              "with these inputs, the unknown (x) would come out as -3 m, which is impossible: it must be greater than "
              "zero. These inputs cannot all hold at once: check each value and its unit.");
}

TEST(SolveRelationNumeric, CandidatesWithinOneMillionthAreOneRoot) {
    // The second candidate is y times 1 + 1e-10, a relative gap of 1e-10, far inside one
    // millionth. The two merge into one root, so no SeveralValues failure arises.
    const std::string forms = joined({form(y), form(R"({"*": [{"s": "y"}, {"n": 1.0000000001}]})")});
    const Solved solved = solve_x(two_symbols("any", forms.c_str(), x_equals_y), 1.0);
    ASSERT_TRUE(solved.solution);
    EXPECT_EQ(solved.solution->value, 1.0);
}

TEST(SolveRelationNumeric, NewtonStepsStayNearTheFormsValue) {
    // 0.01% off: one step lands on the root. 1% off: the step is refused and the rough
    // value fails the residual check, so nothing survives.
    const std::string close = form(R"({"*": [{"s": "y"}, {"n": 1.0001}]})");
    // With y = 2 the form gives 2.0002, and a Newton step on x - y reaches 2 to within 1e-15.
    const Solved polished = solve_x(two_symbols("any", close.c_str(), x_equals_y), 2.0);
    ASSERT_TRUE(polished.solution);
    EXPECT_NEAR(polished.solution->value, 2.0, 1e-15);

    const std::string far = form(R"({"*": [{"s": "y"}, {"n": 1.01}]})");
    // Here the form gives 2.02. The failure kind is NoRealValue, not a value near 2, so a
    // candidate that fails the residual check counts as none.
    const Solved refused = solve_x(two_symbols("any", far.c_str(), x_equals_y), 2.0);
    ASSERT_FALSE(refused.solution);
    EXPECT_EQ(refused.solution.error().kind, Kind::NoRealValue);
}

TEST(SolveRelationNumeric, ValuesBeyondDoubleRangeAreReportedWithTheirOrder) {
    const std::string identity = form(y);
    // 1e-310 lies below the smallest normal double, about 2.2e-308, so it is subnormal. The
    // failure carries its decimal order, -310.
    const Solved tiny = solve_x(two_symbols("any", identity.c_str(), x_equals_y), 1e-310);
    ASSERT_FALSE(tiny.solution);
    EXPECT_EQ(tiny.solution.error().kind, Kind::OutOfRange);
    EXPECT_NEAR(tiny.solution.error().magnitude, -310.0, 1e-9);
    EXPECT_EQ(diagnosis(tiny),
              "with these inputs, the unknown (x) comes out at about 1e-310 m, smaller than the smallest number this "
              "program can represent (about 1e-308): it is effectively zero.");

    const std::string growth = form(R"({"f": "exp", "a": [{"s": "y"}]})");
    // exp(1000) overflows a double. Its order is still reported: 1000 / ln 10 ≈ 434.3, hence
    // 1e434.
    const Solved huge = solve_x(two_symbols("any", growth.c_str(), x_equals_y), 1000.0);
    ASSERT_FALSE(huge.solution);
    EXPECT_EQ(huge.solution.error().kind, Kind::OutOfRange);
    EXPECT_EQ(diagnosis(huge),
              "with these inputs, the unknown (x) comes out at about 1e434 m, larger than the largest number this "
              "program can represent (about 1e308).");

    const std::string negative_growth = form(R"({"*": [{"n": -1}, {"f": "exp", "a": [{"s": "y"}]}]})");
    // The negated overflow under a nonnegative sign is reported as ImpossibleAtExtreme with sign
    // -1 rather than as OutOfRange. The sign rule still applies to a value that cannot be
    // represented.
    const Solved forbidden = solve_x(two_symbols("nonnegative", negative_growth.c_str(), x_equals_y), 1000.0);
    ASSERT_FALSE(forbidden.solution);
    EXPECT_EQ(forbidden.solution.error().kind, Kind::ImpossibleAtExtreme);
    EXPECT_EQ(forbidden.solution.error().sign, -1.0);
    EXPECT_EQ(diagnosis(forbidden),
              "with these inputs, the unknown (x) would come out at about -1e434 m, which is impossible: it must be "
              "zero or more. These inputs cannot all hold at once: check each value and its unit.");
}

TEST(SolveRelationNumeric, AValueLostInItsOwnErrorIsZero) {
    // x = a - b with a and b one unit in the last place apart: no digit of x is certain.
    const auto relation_text = [](std::string_view sign) {
        return R"({"key": "k", "name": "K", "order": ["x", "a", "b"], "dimensions_consistent": true,
            "symbols": {"x": {"kind": "number", "sign": ")" + std::string(sign) + R"("}, "a": {"kind": "number"},
                        "b": {"kind": "number"}},
            "forms": {"x": [{"form": {"+": [{"s": "a"}, {"*": [{"n": -1}, {"s": "b"}]}]}, "terms": [],
                             "bounded_terms": []}]},
            "residual_terms": [{"s": "x"}, {"*": [{"n": -1}, {"s": "a"}]}, {"s": "b"}], "residual_bounded": []})";
    };
    // a is 1 + 2^-52, one unit in the last place above b = 1. The form yields 2^-52, about
    // 2.2e-16, which the solver reports as exactly 0 with a finite, positive error.
    const expr::SymbolTable values{{"a", 1.0 + 0x1p-52}, {"b", 1.0}};
    const pack::ModelPack any = pack_with(relation_text("any"));
    const RelationSolution zero = solve_relation_numeric(any.relations.front(), "x", values);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->value, 0.0);
    EXPECT_TRUE(std::isfinite(zero->error));
    EXPECT_GT(zero->error, 0.0);

    // The same zero breaks a positive sign, so it is listed as an impossible value.
    const pack::ModelPack positive = pack_with(relation_text("positive"));
    const RelationSolution impossible = solve_relation_numeric(positive.relations.front(), "x", values);
    ASSERT_FALSE(impossible);
    EXPECT_EQ(impossible.error().kind, Kind::ImpossibleValues);
    EXPECT_EQ(impossible.error().values, std::vector<double>{0.0});
}

TEST(SolveRelationNumeric, ACancellingLogarithmWithoutAReliableArrangementIsUnreliable) {
    // log1p(y) - log1p(y) is zero for any y, while the residual x - y wants x = 1e-20. This
    // arrangement cannot deliver the value, and the solver reports Unreliable rather than a
    // number.
    const std::string cancelling =
        form(R"({"+": [{"f": "log1p", "a": [{"s": "y"}]}, {"*": [{"n": -1}, {"f": "log1p", "a": [{"s": "y"}]}]}]})");
    const Solved solved = solve_x(two_symbols("any", cancelling.c_str(), x_equals_y), 1e-20);
    ASSERT_FALSE(solved.solution);
    EXPECT_EQ(solved.solution.error().kind, Kind::Unreliable);
    EXPECT_EQ(diagnosis(solved),
              "with these inputs the unknown (x) cannot be computed reliably: nearly equal quantities cancel in the "
              "formula and no digit of the result survives in double precision. Check each value and its unit.");
}

// z is not among the relation's symbols, so the diagnosis is empty. A SeveralValues failure that
// lists no values gives empty text too.
TEST(DiagnoseResult, AFailureNamingNoSymbolHasNoDiagnosis) {
    const pack::ModelPack pack = pack_with(two_symbols("any", nullptr, x_equals_y));
    RelationFailure failure;
    failure.kind = Kind::NoRealValue;
    failure.name = "z";
    EXPECT_EQ(diagnose_result(failure, pack.relations.front().symbols, pack, {}), "");
    failure.name = "x";
    failure.kind = Kind::SeveralValues;
    EXPECT_EQ(diagnose_result(failure, pack.relations.front().symbols, pack, {}), "");
}

TEST(RelationResidual, MeasuresTheSumAgainstTheTermsScale) {
    // Two zero terms have zero scale; the residual is then 0 with error 0 rather than 0/0.
    const pack::ModelPack zeros = pack_with(two_symbols("any", nullptr, R"([{"n": 0}, {"n": 0}])"));
    const auto zero = relation_residual(zeros.relations.front(), {});
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->value, 0.0);
    EXPECT_EQ(zero->error, 0.0);

    const pack::ModelPack pack = pack_with(two_symbols("any", nullptr, x_equals_y));
    const auto off = relation_residual(pack.relations.front(), {{"x", 3.0}, {"y", 1.0}});
    ASSERT_TRUE(off);
    EXPECT_DOUBLE_EQ(off->value, 0.5);  // |3 - 1| / (3 + 1)
    EXPECT_FALSE(residual_passes(*off));
    // A term that cannot be evaluated (y unbound) leaves no residual.
    EXPECT_FALSE(relation_residual(pack.relations.front(), {{"x", 3.0}}));
    // Infinite terms neither.
    EXPECT_FALSE(relation_residual(pack.relations.front(), {{"x", INFINITY}, {"y", 1.0}}));
}

}  // namespace
}  // namespace qor::relation

/*
 * Runs engine::solve over the fixture pack's annuity, distance and square_side relations and over
 * small packs written with pack_with, then checks each answer's outcome, message, value and echoed
 * fields. Small helpers build inputs and send them to solve with an optional target and pack. They
 * also join outcome and message into one string, so that a refusal is compared whole. The tests
 * cover solved answers with defaults and assumptions, refusals of inputs and targets, loss of
 * digits to cancellation, relations not marked dimensionally consistent, and malformed forms,
 * values and packs, each of which must still give an answer with a message.
 */
#include "relation/relation_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "relation/fixture_pack.h"
#include "relation/relation_builder.h"

namespace qor::relation {
namespace {

using coerce::InputEntry;
using coerce::InputValue;
using engine::SolveAnswer;
using relation_testing::fixture_pack;

// A text input carries a number and a unit for the solver to read, as in '72 km/h'; a number input
// is a bare double, which the answers echo with the symbol's unit, e.g. '100 1'.
InputEntry text(std::string name, std::string value) { return {std::move(name), InputValue::text(std::move(value))}; }
InputEntry number(std::string name, double value) { return {std::move(name), InputValue::floating(value)}; }

// Without a target the solver picks the one symbol left out of the inputs; without a pack it uses
// the shared fixture pack, which is read once.
SolveAnswer ask(std::string_view key, const std::vector<InputEntry>& inputs,
                std::optional<std::string_view> target = std::nullopt, const pack::ModelPack& pack = fixture_pack()) {
    return engine::solve(pack, key, inputs, target);
}

std::string outcome(const SolveAnswer& answer) { return answer.outcome + ": " + answer.message; }

// Lists the symbols of answer.si in order, so that a test can pin which inputs reached the formula
// and in what order.
std::vector<std::string> si_names(const SolveAnswer& answer) {
    std::vector<std::string> names;
    for (const auto& si : answer.si) names.push_back(si.symbol);
    return names;
}

// Only pmt and r are given, so pv is the target and n takes its default of 12 along with its
// assumption: pv = 100*(1 - 1.01^-12)/0.01 ≈ 1125.5077.
TEST(RelationPath, AnnuityPresentValueWithTheDefaultTerm) {
    const SolveAnswer answer = ask("annuity", {number("pmt", 100), number("r", 0.01)});
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    ASSERT_TRUE(answer.value);
    EXPECT_NEAR(*answer.value, 1125.5077473484644, 1125.5077473484644 * 1e-12);
    EXPECT_EQ(answer.message, "");
    EXPECT_EQ(answer.assumptions, std::vector<std::string>{"monthly payments for a year"});
    EXPECT_EQ(answer.unit, "1");
    EXPECT_EQ(answer.solved_for, "pv");
    EXPECT_EQ(answer.target, "pv");
    EXPECT_EQ(answer.phrase, "money");
    EXPECT_EQ(answer.name, "Annuity");
    EXPECT_EQ(answer.equation, "pv = pmt*(1 - (1 + r)^(-n))/r");
    EXPECT_EQ(si_names(answer), (std::vector<std::string>{"pmt", "r", "n"}));
    ASSERT_EQ(answer.inputs.size(), 3u);
    // A bare number is echoed as its value followed by the symbol's unit; a defaulted input says
    // so in its text.
    EXPECT_EQ(answer.inputs[0].text, "100 1");
    EXPECT_EQ(answer.inputs[1].text, "0.01 1");
    EXPECT_EQ(answer.inputs[2].symbol, "n");
    EXPECT_EQ(answer.inputs[2].unit, "1");
    EXPECT_EQ(answer.inputs[2].value, 12.0);
    EXPECT_EQ(answer.inputs[2].text, "default: monthly payments for a year");
}

// Feeding back the pv of the previous test with n left out returns n = 12; no default is used, so
// there are no assumptions.
TEST(RelationPath, AnnuityTermAndRateFromThePresentValue) {
    const SolveAnswer term = ask("annuity", {number("pv", 1125.5077473484644), number("pmt", 100), number("r", 0.01)}, "n");
    ASSERT_EQ(term.outcome, "SOLVED") << term.message;
    EXPECT_NEAR(*term.value, 12.0, 1e-9);
    EXPECT_EQ(term.assumptions, std::vector<std::string>{});

    // The rate has no solved form.
    const SolveAnswer rate = ask("annuity", {number("pv", 1125.5077473484644), number("pmt", 100)});
    // Here r is the missing symbol and n is filled in as in the first test; the solver still
    // refuses with INVALID_INPUT, names r as solved_for and leaves the value empty.
    EXPECT_EQ(outcome(rate),
              "INVALID_INPUT: Annuity: with these inputs, no real value of interest rate per period (r) satisfies the "
              "formula (it would need, for example, the square root or logarithm of a negative number, or a division "
              "by zero). These inputs cannot all hold at once: check each value and its unit.");
    EXPECT_EQ(rate.solved_for, "r");
    EXPECT_EQ(si_names(rate), (std::vector<std::string>{"pv", "pmt", "n"}));
    EXPECT_FALSE(rate.value);
}

// Each case is an input list, an optional target and the exact outcome and message. The cases show
// that a target may be written as kind/role and an input by a longer name, and that unknown names
// and unreadable or mismatched units are refused.
TEST(RelationPath, RefusalsOfInputsAndTargets) {
    const struct {
        std::vector<InputEntry> inputs;
        std::optional<std::string_view> target;
        const char* expected;
    } cases[] = {
        {{number("pmt", 100), number("r", 0.01)}, "pmt",
         "INVALID_INPUT: pmt is given as an input and asked for as the target."},
        {{number("pmt", 100), number("interest rate per period", 0.01)}, "money/payment",
         "INVALID_INPUT: pmt is given as an input and asked for as the target."},
        {{number("pv", 1000), number("pmt", 100), number("r", 0.01), number("n", 12)}, std::nullopt,
         "INVALID_INPUT: every quantity of annuity is given; leave out the one to compute (or pass target=)."},
        {{number("r", 0.01)}, std::nullopt,
         "NEEDS_INPUT: annuity needs pmt (money, 1). Example: solve('annuity', pmt='... 1', r='... 1', n='... 1')."},
        {{}, "r",
         "NEEDS_INPUT: annuity needs pv (money, 1), pmt (money, 1). Example: solve('annuity', pv='... 1', pmt='... 1', "
         "n='... 1')."},
        {{text("r", "5 m")}, std::nullopt, "INVALID_INPUT: r is a rate: its unit must be like 1, not 'm'."},
        {{text("r", "five")}, std::nullopt,
         "INVALID_INPUT: cannot read r='five': give a number and a unit of rate (e.g. '3 1')."},
        {{text("r", "0.01 furlongs")}, std::nullopt,
         "INVALID_INPUT: cannot read r='0.01 furlongs': give a number and a unit of rate (e.g. '3 1')."},
        {{number("money", 100)}, std::nullopt,
         "INVALID_INPUT: 'money' is not an input of annuity. It takes: pv (money, 1), pmt (money/payment, 1), r (rate, "
         "1), n (count, 1)."},
        {{number("pmt", 100)}, "Money/payment",
         "INVALID_INPUT: target 'Money/payment' is not a quantity of annuity. It has: pv (money, 1), pmt "
         "(money/payment, 1), r (rate, 1), n (count, 1)."},
        // The first failing input decides, before the target is looked at.
        {{text("r", "5 m"), number("money", 1)}, "nothing", "INVALID_INPUT: r is a rate: its unit must be like 1, not 'm'."},
        {{text("v", "20 kg")}, std::nullopt, "INVALID_INPUT: v is a velocity: its unit must be like m/s, not 'kg'."},
        {{text("v", "20 km^400"), text("t", "2 h")}, std::nullopt,
         "INVALID_INPUT: cannot read v='20 km^400': give a number and a unit of velocity (e.g. '3 m/s')."},
        {{text("speed", "nan "), text("t", "2 h")}, std::nullopt,
         "INVALID_INPUT: cannot read speed='nan ': give a number and a unit of velocity (e.g. '3 m/s')."},
        {{text("v", "20 m/s"), text("t", "-2 s")}, std::nullopt,
         "INVALID_INPUT: Distance at constant speed: travel time (t) must be greater than zero, but it was given as "
         "-2 s. Check this input."},
        {{text("A", "9 m^2")}, std::nullopt,
         "AMBIGUOUS: Side of a square: these inputs allow 2 values of side length (s): 3 m, -3 m. The formula alone "
         "cannot choose between them; use a capability or a condition that tells them apart."},
    };
    // The relation is chosen from the first input's name: no inputs, or an annuity name (including
    // the unknown 'money'), selects annuity; 'A' selects square_side; anything else, such as 'v'
    // or 'speed', selects distance.
    for (const auto& c : cases) {
        const std::string_view key = c.inputs.empty() || c.inputs.front().name == "r" || c.inputs.front().name == "pmt" ||
                                             c.inputs.front().name == "pv" || c.inputs.front().name == "money"
                                         ? "annuity"
                                         : (c.inputs.front().name == "A" ? "square_side" : "distance");
        const SolveAnswer answer = ask(key, c.inputs, c.target);
        EXPECT_EQ(outcome(answer), c.expected);
        // No refusal may carry a value, including the AMBIGUOUS one with two candidate sides.
        EXPECT_FALSE(answer.value) << c.expected;
    }
}

// RATE names r again after r = 0.5: the later 0.01 replaces the value, but r keeps its first place
// in si, and the present value matches the r = 0.01 result.
TEST(RelationPath, AnInputGivenTwiceKeepsItsPlaceAndTakesTheLastValue) {
    const SolveAnswer answer = ask("annuity", {number("r", 0.5), number("pmt", 100), text("RATE", "0.01")});
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    EXPECT_NEAR(*answer.value, 1125.5077473484644, 1e-9);
    EXPECT_EQ(si_names(answer), (std::vector<std::string>{"r", "pmt", "n"}));
    EXPECT_EQ(answer.inputs[0].text, "0.01 1");
}

// 72 km/h is 20 m/s and 2 h is 7200 s, so d = 20 * 7200 = 144000 m. The input text is kept as
// given, while its unit shows the SI unit used.
TEST(RelationPath, DistanceFromASpeedAndATimeInAnyUnits) {
    const SolveAnswer answer = ask("distance", {text("v", "72 km/h"), text("t", "2 h")});
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    EXPECT_NEAR(*answer.value, 144000.0, 144000.0 * 1e-15);
    EXPECT_EQ(answer.unit, "m");
    EXPECT_EQ(answer.phrase, "distance travelled");
    EXPECT_EQ(answer.assumptions, std::vector<std::string>{"the speed is constant"});
    ASSERT_EQ(answer.si.size(), 2u);
    // The km/h conversion need not come out exact in binary, so the speed is compared within a few
    // ulps, while the hours are compared exactly.
    EXPECT_DOUBLE_EQ(answer.si[0].value, 20.0);
    EXPECT_EQ(answer.si[1].value, 7200.0);
    EXPECT_EQ(answer.inputs[0].text, "72 km/h");
    EXPECT_EQ(answer.inputs[0].unit, "m/s");
}

TEST(RelationPath, ARequiredSituationIsNamedAmongTheAssumptions) {
    // s = 3 m gives A = 9 m^2, and the relation's required situation is reported as an assumption.
    const SolveAnswer answer = ask("square_side", {text("s", "3 m")});
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    EXPECT_EQ(*answer.value, 9.0);
    EXPECT_EQ(answer.unit, "m^2");
    EXPECT_EQ(answer.assumptions, std::vector<std::string>{"the situation is: flat surface"});
}

// The default for y has the unit furlongs, which cannot be read, so y is reported missing like any
// absent input, described by its desc and the kind's unit m.
TEST(RelationPath, ADefaultWithAnUnreadableUnitLeavesItsSymbolMissing) {
    const pack::ModelPack pack = relation_testing::pack_with(R"({"key": "k", "name": "K", "lhs": "x",
        "order": ["x", "y"], "dimensions_consistent": true,
        "symbols": {"x": {"kind": "number"}, "y": {"kind": "length", "desc": "the span",
                    "default": {"value": 2, "unit": "furlongs", "assumption": "two"}}},
        "forms": {"x": [{"form": {"s": "y"}, "terms": [], "bounded_terms": []}]},
        "residual_terms": [{"s": "x"}, {"*": [{"n": -1}, {"s": "y"}]}], "residual_bounded": []})");
    EXPECT_EQ(outcome(ask("k", {}, std::nullopt, pack)), "NEEDS_INPUT: k needs y (the span, m). Example: solve('k', y='... m').");
}

// x = a - b, so that nearly equal a and b leave few certain digits of x.
pack::ModelPack difference_pack(bool dimensions_consistent) {
    // The flag is spliced into the document, so the same relation can be marked consistent or not.
    return relation_testing::pack_with(R"({"key": "gap", "name": "Gap", "equation": "x = a - b", "lhs": "x",
        "order": ["x", "a", "b"], "dimensions_consistent": )" + std::string(dimensions_consistent ? "true" : "false") + R"(,
        "symbols": {"x": {"kind": "length", "desc": "the gap"}, "a": {"kind": "length"}, "b": {"kind": "length"}},
        "forms": {"x": [{"form": {"+": [{"s": "a"}, {"*": [{"n": -1}, {"s": "b"}]}]}, "terms": [], "bounded_terms": []}]},
        "residual_terms": [{"s": "x"}, {"*": [{"n": -1}, {"s": "a"}]}, {"s": "b"}], "residual_bounded": []})");
}

// a - b is about 1e-11 while a and b are near 1, so most of their digits cancel. The solver
// refuses with OUT_OF_SCOPE and a rough value instead of returning x.
TEST(RelationPath, CancellationLeavesOnlyTheCertainDigits) {
    const pack::ModelPack pack = difference_pack(true);
    const SolveAnswer answer = ask("gap", {number("a", 1.00000000001), number("b", 1)}, std::nullopt, pack);
    EXPECT_EQ(outcome(answer),
              "OUT_OF_SCOPE: Gap: with these inputs only about 3 significant digits of the gap (x) are certain (nearly "
              "equal quantities cancel in the formula): the gap \u2248 1e-11 m. Give the inputs with more significant "
              "digits, or check that they are not almost equal by mistake.");
    EXPECT_EQ(answer.solved_for, "x");
    EXPECT_EQ(si_names(answer), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(answer.value);
    // Well separated inputs keep every digit.
    EXPECT_EQ(ask("gap", {number("a", 3), number("b", 1)}, std::nullopt, pack).value, 2.0);
}

// precision_message is called directly with a value and a relative error: 3e-4 leaves about 3
// digits, shown as 1.23e+03, and 1.5e-5 leaves 4, shown as 0.01235. In the fixture's order,
// symbols[0] is d and symbols[2] is r.
TEST(RelationPath, PrecisionMessagesCountTheCertainDigits) {
    const pack::Relation& annuity = *pack::find_capability(fixture_pack().relations, "annuity");
    const pack::Relation& distance = *pack::find_capability(fixture_pack().relations, "distance");
    EXPECT_EQ(precision_message(distance, distance.symbols[0], "m", 1234.5678, 3e-4),
              "Distance at constant speed: with these inputs only about 3 significant digits of distance travelled (d) "
              "are certain (nearly equal quantities cancel in the formula): distance travelled \u2248 1.23e+03 m. Give "
              "the inputs with more significant digits, or check that they are not almost equal by mistake.");
    EXPECT_EQ(precision_message(annuity, annuity.symbols[2], "1", 0.012345, 1.5e-5),
              "Annuity: with these inputs only about 4 significant digits of interest rate per period (r) are certain "
              "(nearly equal quantities cancel in the formula): interest rate per period \u2248 0.01235. Give the "
              "inputs with more significant digits, or check that they are not almost equal by mistake.");
    const std::string unreliable =
        "Distance at constant speed: with these inputs distance travelled (d) cannot be computed reliably: nearly "
        "equal quantities cancel in the formula. Give the inputs with more significant digits, or check that they are "
        "not almost equal by mistake.";
    // Each of these relative errors, from 0.02 upward or not finite, gives the wording with no
    // digit count and no value.
    for (const double relative_error : std::initializer_list<double>{0.02, 0.5, 7.0, INFINITY, NAN}) {
        EXPECT_EQ(precision_message(distance, distance.symbols[0], "m", 1234.5678, relative_error), unreliable)
            << relative_error;
    }
}

// With dimensions_consistent false no value is shown, whether the inputs cancel or not, yet the
// answer still names the relation, target and unit and echoes both inputs.
TEST(RelationPath, AnEquationNotKnownToBeConsistentIsNeverShown) {
    const pack::ModelPack pack = difference_pack(false);
    for (const double a : {3.0, 1.000000000001}) {
        const SolveAnswer answer = ask("gap", {number("a", a), number("b", 1)}, std::nullopt, pack);
        EXPECT_EQ(outcome(answer),
                  "INTERNAL_ERROR: I computed a value but it did not pass the checks, so I am not showing it.");
        EXPECT_FALSE(answer.value);
        EXPECT_EQ(answer.name, "Gap");
        EXPECT_EQ(answer.target, "x");
        EXPECT_EQ(answer.unit, "m");
        EXPECT_EQ(answer.inputs.size(), 2u);
    }
}

TEST(RelationPath, HostileFormsAndValuesGiveAnswers) {
    // A form dividing by zero and one that cannot be evaluated, beside NaN and infinite inputs.
    const pack::ModelPack pack = relation_testing::pack_with(R"({"key": "k", "name": "K", "lhs": "x",
        "order": ["x", "y"], "dimensions_consistent": true,
        "symbols": {"x": {"kind": "number", "sign": "positive"}, "y": {"kind": "number", "sign": "nonnegative"}},
        "forms": {"x": [{"form": {"*": [{"s": "y"}, {"^": [{"n": 0}, {"n": -1}]}]}, "terms": [], "bounded_terms": []},
                        {"form": {"f": "log", "a": [{"*": [{"n": -1}, {"s": "y"}]}]}, "terms": [], "bounded_terms": []},
                        {"form": {"s": "missing"}, "terms": [], "bounded_terms": []}]},
        "residual_terms": [{"s": "x"}, {"*": [{"n": -1}, {"s": "y"}, {"^": [{"n": 0}, {"n": -1}]}]}],
        "residual_bounded": [{"^": [{"s": "y"}, {"n": -1}]}]})");
    // y runs over zero, negative zero, values near both ends of the double range, NaN and
    // infinity. The only rule checked is that nothing is SOLVED and that every refusal has a
    // message.
    for (const double y : std::initializer_list<double>{0.0, 1.0, 1e308, -0.0, NAN, INFINITY, 5e-324}) {
        const SolveAnswer answer = ask("k", {number("y", y)}, std::nullopt, pack);
        EXPECT_NE(answer.outcome, "SOLVED") << y;
        EXPECT_FALSE(answer.message.empty()) << y << " " << answer.outcome;
    }
}

TEST(RelationPath, HostilePacksGiveAnswers) {
    // Fifty relations, one with a kind the pack lacks, one without symbols, one with a
    // power far beyond double range.
    std::string relations;
    // Each copy sets x = y for lengths, giving keys r0 to r49 before the three broken relations.
    for (int i = 0; i < 50; ++i) {
        relations += R"({"key": "r)" + std::to_string(i) + R"(", "name": "R", "lhs": "x", "order": ["x", "y"],
            "dimensions_consistent": true, "symbols": {"x": {"kind": "length"}, "y": {"kind": "length"}},
            "forms": {"x": [{"form": {"s": "y"}, "terms": [], "bounded_terms": []}]},
            "residual_terms": [{"s": "x"}, {"*": [{"n": -1}, {"s": "y"}]}], "residual_bounded": []},)";
    }
    relations += R"({"key": "odd_kind", "order": ["x"], "symbols": {"x": {"kind": "mystery"}}, "forms": {},
        "residual_terms": [], "residual_bounded": []},
        {"key": "empty", "symbols": {}, "forms": {}, "residual_terms": [], "residual_bounded": []},
        {"key": "huge", "name": "Huge", "lhs": "x", "order": ["x", "y"], "dimensions_consistent": true,
         "symbols": {"x": {"kind": "number"}, "y": {"kind": "number"}},
         "forms": {"x": [{"form": {"^": [{"s": "y"}, {"n": 1e308}]}, "terms": [], "bounded_terms": []}]},
         "residual_terms": [{"s": "x"}, {"*": [{"n": -1}, {"^": [{"s": "y"}, {"n": 1e308}]}]}],
         "residual_bounded": []})";
    const pack::ModelPack pack = relation_testing::pack_with(relations);
    // The three broken relations still load beside the fifty copies.
    ASSERT_EQ(pack.relations.size(), 53u);
    // The last copy still works: 2 km is read as 2000 m.
    EXPECT_EQ(ask("r49", {text("y", "2 km")}, std::nullopt, pack).value, 2000.0);
    // A symbol whose kind 'mystery' is absent from the pack gives INTERNAL_ERROR rather than a
    // refusal of the input.
    EXPECT_EQ(ask("odd_kind", {number("x", 1)}, std::nullopt, pack).outcome, "INTERNAL_ERROR");
    // A relation with no symbols has nothing left to compute, so it gets the all-given refusal.
    EXPECT_EQ(outcome(ask("empty", {}, std::nullopt, pack)),
              "INVALID_INPUT: every quantity of empty is given; leave out the one to compute (or pass target=).");
    // The order of magnitude, 1e308 * log10(2), written out in full.
    const std::string huge = outcome(ask("huge", {number("y", 2)}, std::nullopt, pack));
    // Only the start and the end of the message are pinned, leaving the digits between them free.
    EXPECT_TRUE(huge.starts_with("OUT_OF_SCOPE: Huge: with these inputs, number (x) comes out at about 1e301029995663981"))
        << huge;
    EXPECT_TRUE(huge.ends_with("8, larger than the largest number this program can represent (about 1e308).")) << huge;
}

TEST(RelationPath, ProceduresComeFirstAndUnknownKeysAreRefused) {
    // Keys are matched exactly: a capitalised name or a leading space is an unknown capability.
    EXPECT_EQ(outcome(ask("Annuity", {})), "INVALID_INPUT: unknown capability 'Annuity'");
    EXPECT_EQ(outcome(ask(" distance", {})), "INVALID_INPUT: unknown capability ' distance'");
}

}  // namespace
}  // namespace qor::relation

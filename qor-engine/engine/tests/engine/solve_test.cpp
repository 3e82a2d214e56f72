/*
 * Runs solve on a small pack loaded from the fixture text, with answers checked by outcome and
 * message text, the primary value, si (the inputs as numbers after reading) and inputs. "grow" is
 * answered by a native solver that fixture_pack installs after loading. "half" and "tiny" are
 * answered by their output expressions, and "walk" reads a length with a unit. Each test builds
 * its own pack, and the last one shares a single pack across threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "engine/solve.h"
#include "py/json_bridge.h"

namespace qor::engine {
namespace {

using coerce::InputEntry;
using coerce::InputValue;

// A small pack: a native procedure with a number, a choice and an optional input; a
// procedure answered by its output expressions, with a condition and an equation; and one
// with a quantity of a unit-bearing kind.
constexpr std::string_view fixture = R"json({
  "kinds": {
    "number": {"dim": [], "unit": "1"},
    "length": {"dim": ["0", "1"], "unit": "m"},
    "integer": {"dim": [], "unit": "1"}
  },
  "relations": [],
  "procedures": [
    {"key": "grow", "name": "Growth of a sum", "method": "amount = principal * (1 + rate)", "primary": "amount",
     "native": true, "structured_example": "solve('grow', principal=100, rate=0.05)",
     "inputs": [
       {"symbol": "principal", "kind": "number", "meaning": "the sum invested", "type": "number"},
       {"symbol": "rate", "kind": "number", "meaning": "rate per period", "type": "number"},
       {"symbol": "timing", "kind": "number", "meaning": "payment timing", "type": "choice",
        "choices": ["ordinary", "due"], "required": false},
       {"symbol": "periods", "kind": "integer", "meaning": "number of periods", "type": "number", "required": false}
     ],
     "outputs": [{"symbol": "interest", "kind": "number", "meaning": "interest earned"},
                 {"symbol": "amount", "kind": "number", "meaning": "final amount"}]},
    {"key": "half", "name": "Half of a value", "method": "y = x / 2", "primary": "y", "native": false,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "the value", "type": "number"},
                {"symbol": "z", "kind": "number", "meaning": "an optional value", "type": "number", "required": false}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "half the value",
                  "expr": {"*": [{"s": "x"}, {"q": [1, 2]}]}}],
     "conditions": [{"text": "x >= 0", "diff": {"s": "x"}, "op": ">="}],
     "equations": [{"lhs": {"*": [{"s": "y"}, {"n": 2}]}, "rhs": {"s": "x"}}]},
    {"key": "tiny", "name": "A tiny value", "method": "t = exp(-x)", "primary": "t", "native": false,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "exponent", "type": "number"}],
     "outputs": [{"symbol": "t", "kind": "number", "meaning": "the value", "expr": {"f": "exp", "a": [{"*": [{"n": -1}, {"s": "x"}]}]}}]},
    {"key": "walk", "name": "Walking time", "method": "t = d / v", "primary": "distance", "native": false,
     "inputs": [{"symbol": "d", "kind": "length", "meaning": "distance", "type": "number"}],
     "outputs": [{"symbol": "distance", "kind": "length", "meaning": "distance in metres", "expr": {"s": "d"}}]}
  ]
})json";

// The test is marked failed if the fixture does not load. The native solver is attached
// afterwards, since the pack text only marks "grow" as native.
pack::ModelPack fixture_pack() {
    auto loaded = pack::load_pack_text(fixture);
    EXPECT_TRUE(loaded) << loaded.error();
    pack::ModelPack pack = std::move(*loaded);
    // A native solver that answers "grow" and refuses a negative principal.
    pack.native_solver = [](std::string_view key, const CoercedInputs& inputs) {
        // Any key other than "grow" gets no answer from this solver.
        if (key != "grow") return ProcedureOutcome::no_answer();
        const double principal = inputs.at("principal").as_number();
        const double rate = inputs.at("rate").as_number();
        // solve turns this message into an INVALID_INPUT answer, prefixed with the procedure name
        // and ending with a period, as the refused case shows.
        if (principal < 0) return ProcedureOutcome::message("principal must not be negative");
        const std::string timing = inputs.contains("timing") ? inputs.at("timing").as_text() : "ordinary";
        // Timing "due" doubles the interest, so a test can see that the choice reached the solver:
        // principal 100, rate 0.05 and "due" give interest 10 and amount 110.
        const double interest = principal * rate * (timing == "due" ? 2 : 1);
        std::vector<OutputPair> outputs;
        outputs.emplace_back("interest", json::JsonValue::number_text(*py::json_number_text(interest)));
        outputs.emplace_back("amount", json::JsonValue::number_text(*py::json_number_text(principal + interest)));
        return ProcedureOutcome::outputs(std::move(outputs), 0.0);
    };
    return pack;
}

InputEntry text(const char* name, const char* value) { return {name, InputValue::text(value)}; }
InputEntry number(const char* name, double value) { return {name, InputValue::floating(value)}; }

// Every call passes the fourth argument as std::nullopt.
SolveAnswer ask(const pack::ModelPack& pack, std::string_view key, std::vector<InputEntry> inputs) {
    return solve(pack, key, inputs, std::nullopt);
}

std::string outcome(const SolveAnswer& answer) { return answer.outcome + ": " + answer.message; }

// Keys are matched exactly, so case and surrounding spaces matter, and the message quotes the key
// as given, even when it is empty.
TEST(Solve, UnknownKeysAreRefusedAsGiven) {
    const pack::ModelPack pack = fixture_pack();
    for (const char* key : {"GROW", " grow", "grow ", ""}) {
        EXPECT_EQ(outcome(ask(pack, key, {})), std::string("INVALID_INPUT: unknown capability '") + key + "'");
    }
}

// Rate "1/20" is read as 0.05 (si[1]). The value 110 is the amount, the primary output, while the
// phrase comes from the first output. A refused solve still carries si, and a pack without a
// native solver gives INTERNAL_ERROR.
TEST(Solve, ANativeProcedureAnswers) {
    const pack::ModelPack pack = fixture_pack();
    const SolveAnswer answer = ask(pack, "grow", {number("principal", 100), text("rate", "1/20"), text("timing", "due")});
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    EXPECT_EQ(answer.value, 110.0);
    ASSERT_EQ(answer.values.size(), 2u);
    EXPECT_EQ(answer.values[0].symbol, "interest");
    EXPECT_EQ(answer.phrase, "interest earned");
    ASSERT_EQ(answer.si.size(), 2u);
    EXPECT_EQ(answer.si[1].value, 0.05);
    ASSERT_EQ(answer.inputs.size(), 3u);
    EXPECT_EQ(answer.inputs[2].text, "due");
    EXPECT_EQ(answer.target, "amount");

    const SolveAnswer refused = ask(pack, "grow", {number("principal", -1), number("rate", 0.05)});
    EXPECT_EQ(outcome(refused), "INVALID_INPUT: Growth of a sum: principal must not be negative.");
    ASSERT_EQ(refused.si.size(), 2u);

    pack::ModelPack without_solver = fixture_pack();
    without_solver.native_solver = nullptr;
    EXPECT_EQ(ask(without_solver, "grow", {number("principal", 1), number("rate", 0.05)}).outcome, "INTERNAL_ERROR");
}

// The first input in list order that fails decides the message. 'ten' before 'Rate' gives the
// number error. The reverse order gives the unknown-input error, which lists every input with its
// meaning. Input names are case-sensitive.
TEST(Solve, InputsAreReadInOrderAndTheFirstFailureDecides) {
    const pack::ModelPack pack = fixture_pack();
    EXPECT_EQ(outcome(ask(pack, "grow", {text("principal", "ten"), text("Rate", "1")})),
              "INVALID_INPUT: principal='ten' is not a number.");
    EXPECT_EQ(outcome(ask(pack, "grow", {text("Rate", "1"), text("principal", "ten")})),
              "INVALID_INPUT: 'Rate' is not an input of grow. It takes: principal (the sum invested), rate (rate per "
              "period), timing (payment timing), periods (number of periods).");
    EXPECT_EQ(outcome(ask(pack, "grow", {text("timing", "late")})), "INVALID_INPUT: timing: one of ordinary, due; got 'late'.");
    EXPECT_EQ(outcome(ask(pack, "grow", {{"principal", InputValue::json(json::JsonValue::array())}})),
              "INVALID_INPUT: principal=[] is not a number.");
}

// Text numbers may be fractions, digit groups split by a space, exponents, padded with spaces, or
// carry a leading plus. Division by zero, a decimal comma, words, percent signs, and inf or nan
// are refused, and a JSON true reads as 1, so half gives 0.5.
TEST(Solve, NumbersTypedAsText) {
    const pack::ModelPack pack = fixture_pack();
    const struct {
        const char* typed;
        double value;
    } read[] = {{"1/4", 0.25}, {"1 000", 1000.0}, {"2e3", 2000.0}, {" 5 ", 5.0}, {"+.5", 0.5}};
    for (const auto& c : read) {
        const SolveAnswer answer = ask(pack, "half", {text("x", c.typed)});
        ASSERT_FALSE(answer.si.empty()) << c.typed << ": " << answer.message;
        EXPECT_EQ(answer.si[0].value, c.value) << c.typed;
    }
    for (const char* refused : {"1/0", "0/0", "1,5", "ten", "5%", "inf", "nan", "", "   ", "x1", "1\xc3\xa9"}) {
        // Only the first 16 characters are compared, because each refusal gives its own message
        // after the input name.
        EXPECT_EQ(outcome(ask(pack, "half", {text("x", refused)})).substr(0, 16), "INVALID_INPUT: x") << refused;
    }
    // Read as infinity, which the output expression then cannot turn into a finite answer.
    EXPECT_EQ(ask(pack, "half", {text("x", "inf/1")}).outcome, "INTERNAL_ERROR");
    const SolveAnswer truth = ask(pack, "half", {{"x", InputValue::json(json::JsonValue::from_bool(true))}});
    EXPECT_EQ(truth.value, 0.5);
}

// Required inputs that are missing are named together with their meanings, followed by the pack's
// structured example. The optional inputs are not named.
TEST(Solve, MissingInputsAreNamedTogether) {
    const pack::ModelPack pack = fixture_pack();
    EXPECT_EQ(outcome(ask(pack, "grow", {text("timing", "due")})),
              "NEEDS_INPUT: grow needs principal, rate (the sum invested; rate per period). Example: "
              "solve('grow', principal=100, rate=0.05).");
}

// The later value of principal wins, but it keeps the place of the first occurrence in si.
TEST(Solve, ARepeatedInputKeepsItsLaterValueAndFirstPlace) {
    const pack::ModelPack pack = fixture_pack();
    const SolveAnswer answer = ask(pack, "grow", {number("principal", 1), number("rate", 0.5), number("principal", 100)});
    ASSERT_EQ(answer.outcome, "SOLVED");
    ASSERT_EQ(answer.si.size(), 2u);
    EXPECT_EQ(answer.si[0].symbol, "principal");
    EXPECT_EQ(answer.si[0].value, 100.0);
}

// periods has the integer kind, so 2.5 is refused while infinity passes. The "half" condition x >=
// 0 holds at zero and fails at -2.
TEST(Solve, WholeNumbersAndConditions) {
    const pack::ModelPack pack = fixture_pack();
    EXPECT_EQ(outcome(ask(pack, "grow", {number("principal", 1), number("rate", 0.5), number("periods", 2.5)})),
              "INVALID_INPUT: Growth of a sum: periods must be a whole number.");
    EXPECT_EQ(ask(pack, "grow", {number("principal", 1), number("rate", 0.5), number("periods", INFINITY)}).outcome, "SOLVED");
    EXPECT_EQ(ask(pack, "half", {number("x", 0)}).outcome, "SOLVED");  // ">=" holds at zero
    EXPECT_EQ(outcome(ask(pack, "half", {number("x", -2)})),
              "INVALID_INPUT: Half of a value: the condition x >= 0 does not hold for these inputs.");
}

// z is optional and does not affect y, so x = 3 gives 1.5. exp(-690) is about 2e-300, still above
// the smallest representable value, so that solve succeeds.
TEST(Solve, OutputsFromExpressions) {
    const pack::ModelPack pack = fixture_pack();
    const SolveAnswer half = ask(pack, "half", {number("x", 3), number("z", 1)});
    ASSERT_EQ(half.outcome, "SOLVED");
    EXPECT_EQ(half.value, 1.5);
    // exp(-1000) is exactly 0 in doubles; its true size is about 1e-435.
    EXPECT_EQ(outcome(ask(pack, "tiny", {number("x", 1000)})),
              "INVALID_INPUT: A tiny value: with these inputs, t comes out at about 1e-435, smaller than the smallest "
              "number this program can represent (about 1e-308): it is effectively zero.");
    const SolveAnswer small = ask(pack, "tiny", {number("x", 690)});
    EXPECT_EQ(small.outcome, "SOLVED");
}

// "1.5 km" becomes 1500 in the length kind's unit m. A unit of another dimension gets its own
// message. Text that does not read as a number, and an unknown unit, share the same "cannot read"
// message.
TEST(Solve, QuantitiesWithUnits) {
    const pack::ModelPack pack = fixture_pack();
    const SolveAnswer km = ask(pack, "walk", {text("d", "1.5 km")});
    ASSERT_EQ(km.outcome, "SOLVED") << km.message;
    EXPECT_EQ(km.value, 1500.0);
    EXPECT_EQ(km.unit, "m");
    EXPECT_EQ(outcome(ask(pack, "walk", {text("d", "3 s")})),
              "INVALID_INPUT: d is a length: its unit must be like m, not 's'.");
    EXPECT_EQ(outcome(ask(pack, "walk", {text("d", "abc")})),
              "INVALID_INPUT: cannot read d='abc': give a number and a unit of length (e.g. '3 m').");
    EXPECT_EQ(outcome(ask(pack, "walk", {text("d", "3 furlongs")})),
              "INVALID_INPUT: cannot read d='3 furlongs': give a number and a unit of length (e.g. '3 m').");
}

// One pack, many threads: each builds its own runtime values, so answers never mix.
TEST(Solve, ManyThreadsShareOnePack) {
    const pack::ModelPack pack = fixture_pack();
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    // Eight threads each run 200 solves of both procedures on the shared pack. Each thread counts
    // wrong answers only in its own element of wrong, so no two threads write the same int.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&pack, &wrong, t] {
            for (int n = 1; n <= 200; ++n) {
                const SolveAnswer grown = ask(pack, "grow", {number("principal", n), text("rate", "1/10")});
                const SolveAnswer halved = ask(pack, "half", {number("x", t + n)});
                if (grown.value != n + n * 0.1) ++wrong[t];
                if (halved.value != (t + n) / 2.0) ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Comparing the whole vector shows which thread saw a wrong answer.
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

}  // namespace
}  // namespace qor::engine

/*
 * Tests dispatch_with over a private table of solvers, each written to succeed or fail in one
 * particular way. The tests check how dispatch puts named inputs in order and fills defaults, and
 * how it maps runtime errors to the message, no_answer and outputs outcomes. They also check what
 * a second, checking solve does to the residual and what is written to stderr under QOR_DEBUG. The
 * solvers share the thread_local last_arguments and calls, so a test that depends on calls resets
 * it first. The remaining tests cover check_residual, plain_decimal_text and the model's single
 * pack.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "lib/model.h"
#include "solving/dispatch.h"
#include "solving/solve_and_check.h"
#include "py/arithmetic.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using qor::py::make_dict;
using qor::py::make_list;
using qor::py::make_str;
namespace coerce = qor::coerce;

// What the test solvers saw, as the repr of their argument list.
thread_local std::string last_arguments;
// Counts calls to record and drifting. Drifting alternates on this counter, so its result depends
// on how many calls came before.
thread_local int calls = 0;

// Multiplies the first two inputs, so it needs at least two. The scaled row supplies five; with x
// = 1.5 and the default scale 2, y is 3.0.
PyResult<PyValue> record(std::span<const PyValue> inputs) {
    last_arguments = qor::py::value_repr(make_list({inputs.begin(), inputs.end()}));
    ++calls;
    return make_dict({{make_str("y"), TRY(qor::py::op_mul(inputs[0], inputs[1]))}});
}

// Hands its input back unchanged, so the failing_recheck row solves cleanly and only its check
// step fails.
PyResult<PyValue> record_one(std::span<const PyValue> inputs) { return make_dict({{make_str("y"), inputs[0]}}); }

// Answers differently the second time, as a solver with a defect would.
PyResult<PyValue> drifting(std::span<const PyValue> inputs) {
    // Even counts give 1.0 and odd counts give 1.000000002. The first and the checking solve
    // therefore differ by a relative 2e-9, which the drift test expects as the residual.
    const double drift = (calls++ % 2 == 0) ? 1.0 : 1.000000002;
    return make_dict({{make_str("y"), TRY(qor::py::op_mul(inputs[0], PyValue::floating(drift)))}});
}

// A ValueError becomes a message outcome that carries this text.
PyResult<PyValue> refusing(std::span<const PyValue>) { return qor::py::value_error("principal must be positive"); }
// A TypeError becomes no_answer and, with QOR_DEBUG set, an "internal error" line on stderr.
PyResult<PyValue> broken(std::span<const PyValue>) { return qor::py::type_error("a number is required"); }
// A result that is not a dict becomes no_answer, and the stderr expected in the first-solve test
// shows it writes no line.
PyResult<PyValue> not_a_dict(std::span<const PyValue>) { return PyValue::floating(1.0); }
// Placed in the row's fourth field, so it is used only by the check step. It fails with an
// Overflow even though the solve itself succeeded.
PyResult<PyValue> failing_recheck(const PyValue&, const PyValue&) { return qor::py::overflow_error(); }
// A bare Overflow becomes a message about the largest double, not a defect.
PyResult<PyValue> overflowing(std::span<const PyValue>) { return qor::py::overflow_error(); }
PyResult<PyValue> dividing_by_zero(std::span<const PyValue>) { return qor::py::zero_division_error(); }
PyResult<PyValue> missing_key(std::span<const PyValue>) { return qor::py::key_error("'amount'"); }

// One required input followed by four optional ones with int, str, float and None defaults. These
// appear in last_arguments as 2, 'ordinary', 0.0 and None.
constexpr SolverInput scaled_inputs[] = {required("x"), optional("scale", 2), optional("label", "ordinary"),
                                         optional("weight", 0.0), optional("note", nullptr)};
constexpr SolverInput one_input[] = {required("x")};

// Each row holds a key, its inputs and a solver, then optionally a check function and, as in
// "growing", a pair naming what grows and why. The overflow message uses that pair.
constexpr ProcedureRow test_table[] = {
    {"broken", one_input, broken},
    {"dividing_by_zero", one_input, dividing_by_zero},
    {"drifting", one_input, drifting},
    {"failing_recheck", one_input, record_one, failing_recheck},
    {"growing", one_input, overflowing, nullptr, {"the amount", "it grows with the years"}},
    {"missing_key", one_input, missing_key},
    {"not_a_dict", one_input, not_a_dict},
    {"overflowing", one_input, overflowing},
    {"refusing", one_input, refusing},
    {"scaled", scaled_inputs, record},
};

// Inputs arrive by name, but the solver receives them in the row's order with defaults filled in.
// Record gives the same answer twice, so the residual is exactly 0.0.
TEST(Dispatch, FillsDefaultsInTheSolversOrder) {
    const ProcedureOutcome outcome = dispatch_with(test_table, "scaled", coerced({{"x", coerce::CoercedValue::number(1.5)}}));
    ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs);
    EXPECT_EQ(last_arguments, "[1.5, 2, 'ordinary', 0.0, None]");
    EXPECT_EQ(outcome.residual(), 0.0);
    ASSERT_EQ(outcome.output_pairs().size(), 1u);
    EXPECT_EQ(outcome.output_pairs()[0].first, "y");

    // Names may come in any order. A given "scale" replaces its default, and "other", which the
    // row does not declare, never reaches the solver.
    dispatch_with(test_table, "scaled",
                  coerced({{"label", coerce::CoercedValue::text("due")}, {"x", coerce::CoercedValue::number(1.0)},
                           {"scale", coerce::CoercedValue::integer(4)}, {"other", coerce::CoercedValue::boolean(true)}}));
    EXPECT_EQ(last_arguments, "[1.0, 4, 'due', 0.0, None]");
}

TEST(Dispatch, NoAnswerForAnUnknownKeyOrAMissingRequiredInput) {
    // Keys must match exactly: another case, a trailing space, a prefix, an over-long key and the
    // empty key all give no answer.
    for (const char* key : {"SCALED", "scaled ", "sc", "a_key_that_is_far_too_long_x", ""}) {
        EXPECT_EQ(dispatch_with(test_table, key, {}).kind(), ProcedureOutcome::Kind::no_answer) << key;
    }
    // Supplying only an optional input is not enough; without the required "x" there is no answer.
    EXPECT_EQ(dispatch_with(test_table, "scaled", coerced({{"scale", coerce::CoercedValue::integer(3)}})).kind(),
              ProcedureOutcome::Kind::no_answer);
}

// The result of `run` and what it wrote to stderr, with QOR_DEBUG set to `debug` (unset for
// nullptr); QOR_DEBUG is unset afterwards.
template <class Run>
auto with_stderr(const char* debug, Run run) {
    // The third argument, 1, lets setenv overwrite a value left by an earlier call. An empty
    // string still counts as set: the tests that pass "" expect debug lines.
    if (debug) {
        setenv("QOR_DEBUG", debug, 1);
    } else {
        unsetenv("QOR_DEBUG");
    }
    ::testing::internal::CaptureStderr();
    // Only output written while run executes is captured.
    auto result = run();
    std::string lines = ::testing::internal::GetCapturedStderr();
    // Unsets QOR_DEBUG so that later tests start without it, whatever `debug` was.
    unsetenv("QOR_DEBUG");
    return std::pair{std::move(result), std::move(lines)};
}

TEST(SolveAndCheck, ErrorsOfTheFirstSolve) {
    const CoercedInputs x = coerced({{"x", coerce::CoercedValue::number(1.0)}});
    const ProcedureOutcome refused = dispatch_with(test_table, "refusing", x);
    ASSERT_EQ(refused.kind(), ProcedureOutcome::Kind::message);
    EXPECT_EQ(refused.message_text(), "principal must be positive");

    const auto [kinds, lines] = with_stderr("", [&] {
        return std::pair{dispatch_with(test_table, "broken", x).kind(), dispatch_with(test_table, "not_a_dict", x).kind()};
    });
    EXPECT_EQ(kinds.first, ProcedureOutcome::Kind::no_answer);
    EXPECT_EQ(kinds.second, ProcedureOutcome::Kind::no_answer);
    // The TypeError writes one line and the non-dict result writes none, though both give
    // no_answer.
    EXPECT_EQ(lines, "internal error: Type(\"a number is required\")\n");
}

// A result past the largest double is the question's limit: the row names what grows there,
// or the sentence says "a value". Any other failure of the arithmetic stays a defect.
TEST(SolveAndCheck, AnOverflowIsTheQuestionsLimitAndOtherFailuresStayDefects) {
    const CoercedInputs x = coerced({{"x", coerce::CoercedValue::number(1.0)}});
    const auto [outcomes, lines] = with_stderr("", [&] {
        std::vector<ProcedureOutcome> outcomes;
        for (const char* key : {"growing", "overflowing", "dividing_by_zero", "missing_key"}) {
            outcomes.push_back(dispatch_with(test_table, key, x));
        }
        return outcomes;
    });
    ASSERT_EQ(outcomes[0].kind(), ProcedureOutcome::Kind::message);
    // The "growing" row's pair supplies "the amount" and the closing clause. The plain
    // "overflowing" row below falls back to "a value this procedure computes" with no clause.
    EXPECT_EQ(outcomes[0].message_text(),
              "with these inputs, the amount comes out larger than the largest number this program can represent "
              "(about 1e308): it grows with the years");
    ASSERT_EQ(outcomes[1].kind(), ProcedureOutcome::Kind::message);
    EXPECT_EQ(outcomes[1].message_text(),
              "with these inputs, a value this procedure computes comes out larger than the largest number this "
              "program can represent (about 1e308)");
    EXPECT_EQ(outcomes[2].kind(), ProcedureOutcome::Kind::no_answer);
    EXPECT_EQ(outcomes[3].kind(), ProcedureOutcome::Kind::no_answer);
    // Only the two defects write lines, in dispatch order; the two overflows write none.
    EXPECT_EQ(lines, "internal error: ZeroDivision\ninternal error: Key(\"'amount'\")\n");
}

TEST(SolveAndCheck, ADriftingSecondSolveShowsInTheResidual) {
    const CoercedInputs x = coerced({{"x", coerce::CoercedValue::number(1.0)}});
    // Starts the count at zero so the first solve uses drift 1.0 and the checking solve uses
    // 1.000000002.
    calls = 0;
    const auto [outcome, lines] = with_stderr("1", [&] { return dispatch_with(test_table, "drifting", x); });
    ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs);
    EXPECT_NEAR(outcome.residual(), 2e-9, 1e-15);
    // The residual is written by plain_decimal_text with no exponent. The test checks only its
    // leading digits, which sit just under 2e-9.
    EXPECT_EQ(lines.rfind("check failed: residual 0.00000000199", 0), 0u) << lines;
}

// A re-check that fails is no agreement: its error and the NaN residual are reported, and
// only when QOR_DEBUG is set.
TEST(SolveAndCheck, AFailedReCheckGivesANaNResidual) {
    const CoercedInputs x = coerced({{"x", coerce::CoercedValue::number(1.0)}});
    // With QOR_DEBUG unset, the residual is still NaN but nothing is written.
    const auto [quiet, no_lines] = with_stderr(nullptr, [&] { return dispatch_with(test_table, "failing_recheck", x); });
    EXPECT_TRUE(std::isnan(quiet.residual()));
    EXPECT_EQ(no_lines, "");

    const auto [outcome, lines] = with_stderr("", [&] { return dispatch_with(test_table, "failing_recheck", x); });
    ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs);
    EXPECT_TRUE(std::isnan(outcome.residual()));
    // The check's own error comes first, then the failed-check line with the NaN residual.
    EXPECT_EQ(lines, "check error: Overflow\ncheck failed: residual NaN\n");
}

// Shows whatever check_residual returns, which may be an error, as the list-against-number case
// shows.
std::string residual(const PyValue& first, const PyValue& second) { return shown(check_residual(first, second)); }

PyValue dict(const char* key, PyValue value) { return make_dict({{make_str(key), std::move(value)}}); }

TEST(CheckResidual, MeasuresTheLargestRelativeDifference) {
    EXPECT_EQ(residual(make_dict({}), make_dict({})), "0.0");
    EXPECT_EQ(residual(dict("p", F(1.0)), dict("p", F(1.0))), "0.0");
    EXPECT_EQ(residual(dict("p", F(1.0)), dict("p", F(1.0000000005))), "5.000000411201855e-10");
    // A difference of 1e-16 against zero counts as agreement.
    EXPECT_EQ(residual(dict("p", F(0.0)), dict("p", F(1e-16))), "0.0");
    // A NaN, None, bool or complex value gives inf, even when both sides are equal.
    EXPECT_EQ(residual(dict("p", F(NAN)), dict("p", F(1.0))), "inf");
    EXPECT_EQ(residual(dict("p", F(INFINITY)), dict("p", F(INFINITY))), "inf");
    EXPECT_EQ(residual(dict("p", PyValue()), dict("p", PyValue())), "inf");
    EXPECT_EQ(residual(dict("p", PyValue::boolean(true)), dict("p", PyValue::boolean(true))), "inf");
    EXPECT_EQ(residual(dict("p", PyValue::complex(1, 0)), dict("p", PyValue::complex(1, 0))), "inf");
    // Strings give 0.0 when equal and inf when not.
    EXPECT_EQ(residual(dict("t", make_str("a")), dict("t", make_str("a"))), "0.0");
    EXPECT_EQ(residual(dict("t", make_str("a")), dict("t", make_str("b"))), "inf");
    EXPECT_EQ(residual(dict("l", make_list({F(1), F(2)})), dict("l", make_list({F(1), F(2), F(3)}))), "inf");
    // Elements are compared pairwise: |2 - 2.5| / 2.5 = 0.2.
    EXPECT_EQ(residual(dict("l", make_list({F(1), F(2)})), dict("l", make_list({F(1), F(2.5)}))), "0.2");
    // A number set against a list fails with a TypeError, and that error is the result.
    EXPECT_EQ(residual(dict("l", F(1)), dict("l", make_list({F(1)}))), "Type(\"object is not iterable\")");
    // A key present only in the first dict is ignored, but a key present only in the second gives
    // inf.
    EXPECT_EQ(residual(dict("only_first", F(1)), make_dict({})), "0.0");
    EXPECT_EQ(residual(make_dict({}), dict("only_second", F(1))), "inf");
    // A re-check that lost its value is a failed check, not agreement.
    EXPECT_EQ(residual(dict("p", F(5.0)), dict("p", F(NAN))), "inf");
    EXPECT_EQ(residual(dict("p", F(0.0)), dict("p", F(NAN))), "inf");
}

TEST(PlainDecimalText, WritesResidualsWithoutAnExponent) {
    // Small and large values are written in full. Zero is written as "0", NaN as "NaN" and
    // infinity as "inf".
    EXPECT_EQ(plain_decimal_text(2.5e-7), "0.00000025");
    EXPECT_EQ(plain_decimal_text(1e20), "100000000000000000000");
    EXPECT_EQ(plain_decimal_text(12.5), "12.5");
    EXPECT_EQ(plain_decimal_text(NAN), "NaN");
    EXPECT_EQ(plain_decimal_text(INFINITY), "inf");
    EXPECT_EQ(plain_decimal_text(0.0), "0");
}

TEST(Model, IsBuiltOnceWithItsDispatcher) {
    const qor::pack::ModelPack& pack = pack_model();
    // pack_model and model_entry.pack() give the same object.
    EXPECT_EQ(&pack, &model_entry.pack());
    EXPECT_EQ(model_entry.id, "valmora");
    ASSERT_TRUE(pack.native_solver);
    // The native solver also rejects a key with a trailing space.
    EXPECT_EQ(pack.native_solver("npv ", {}).kind(), ProcedureOutcome::Kind::no_answer);
}

}  // namespace
}  // namespace valmora

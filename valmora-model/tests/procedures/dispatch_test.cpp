/*
 * Exercises dispatch_with over a local table of test solvers, check_residual, plain_decimal_text
 * and the packed model. The solvers write into the thread-local last_arguments and calls, which
 * tests read after a dispatch. A test whose solver depends on calls resets it first. Tests that
 * inspect diagnostics set or unset QOR_DEBUG around gtest's stderr capture, then unset it so it
 * does not reach later tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "lib/model.h"
#include "solving/dispatch.h"
#include "solving/solve_and_check.h"
#include "py/arithmetic.h"
#include "py/objects.h"
#include "py/text_forms.h"

namespace valmora {
namespace {

using qor::engine::CoercedInputs;
using qor::engine::ProcedureOutcome;
using qor::py::make_dict;
using qor::py::make_list;
using qor::py::make_str;
namespace coerce = qor::coerce;

// What the test solvers saw, as the repr of their argument list.
thread_local std::string last_arguments;
// drifting reads the parity of this count to choose its answer, so a test using it must reset it
// to 0 first.
thread_local int calls = 0;

// Returns {'y': first input times second}, so with scaled the output is x times scale (1.5 * 2 for
// the first dispatch below); TRY passes a failed multiplication back as the result.
PyResult<PyValue> record(std::span<const PyValue> inputs) {
    last_arguments = qor::py::value_repr(make_list({inputs.begin(), inputs.end()}));
    ++calls;
    return make_dict({{make_str("y"), TRY(qor::py::op_mul(inputs[0], inputs[1]))}});
}

// Echoes the first input as y, so the solve succeeds and only failing_recheck, the row's re-check,
// fails.
PyResult<PyValue> record_one(std::span<const PyValue> inputs) { return make_dict({{make_str("y"), inputs[0]}}); }

// Answers differently the second time, as a solver with a defect would.
PyResult<PyValue> drifting(std::span<const PyValue> inputs) {
    // With calls at 0, the first solve scales by 1.0 and the second by 1.000000002, so x = 1 gives
    // 1.0 and then 1.000000002, a relative gap near 2e-9.
    const double drift = (calls++ % 2 == 0) ? 1.0 : 1.000000002;
    return make_dict({{make_str("y"), TRY(qor::py::op_mul(inputs[0], PyValue::floating(drift)))}});
}

// Each of these fails differently: a value error, a type error, a result that is not a dict, and a
// re-check that always gives an overflow error.
PyResult<PyValue> refusing(std::span<const PyValue>) { return qor::py::value_error("principal must be positive"); }
PyResult<PyValue> broken(std::span<const PyValue>) { return qor::py::type_error("a number is required"); }
PyResult<PyValue> not_a_dict(std::span<const PyValue>) { return PyValue::floating(1.0); }
PyResult<PyValue> failing_recheck(const PyValue&, const PyValue&) { return qor::py::overflow_error(); }

// The defaults are of different kinds (int, str, float, None), so the argument repr shows that
// each reached the solver unchanged and in declaration order.
constexpr SolverInput scaled_inputs[] = {required("x"), optional("scale", 2), optional("label", "ordinary"),
                                         optional("weight", 0.0), optional("note", nullptr)};
constexpr SolverInput one_input[] = {required("x")};

// Rows may carry a fourth entry, a re-check function that replaces the plain second solve.
constexpr ProcedureRow test_table[] = {
    {"broken", one_input, broken},
    {"drifting", one_input, drifting},
    {"failing_recheck", one_input, record_one, failing_recheck},
    {"not_a_dict", one_input, not_a_dict},
    {"refusing", one_input, refusing},
    {"scaled", scaled_inputs, record},
};

// Builds the named inputs a dispatch receives, one emplace per pair.
CoercedInputs inputs_of(std::initializer_list<std::pair<const char*, coerce::CoercedValue>> entries) {
    CoercedInputs inputs;
    for (const auto& [symbol, value] : entries) inputs.emplace(symbol, value);
    return inputs;
}

TEST(Dispatch, FillsDefaultsInTheSolversOrder) {
    // Only x is given, so every optional input takes its default from the table.
    const ProcedureOutcome outcome = dispatch_with(test_table, "scaled", inputs_of({{"x", coerce::CoercedValue::number(1.5)}}));
    ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs);
    EXPECT_EQ(last_arguments, "[1.5, 2, 'ordinary', 0.0, None]");
    // record gives the same answer on both solves, so the residual is exactly zero.
    EXPECT_EQ(outcome.residual(), 0.0);
    ASSERT_EQ(outcome.output_pairs().size(), 1u);
    EXPECT_EQ(outcome.output_pairs()[0].first, "y");

    // The inputs arrive out of order and include the unknown symbol other. The solver still sees
    // declaration order, given values replace defaults, and other is not passed on.
    dispatch_with(test_table, "scaled",
                  inputs_of({{"label", coerce::CoercedValue::text("due")}, {"x", coerce::CoercedValue::number(1.0)},
                             {"scale", coerce::CoercedValue::integer(4)}, {"other", coerce::CoercedValue::boolean(true)}}));
    EXPECT_EQ(last_arguments, "[1.0, 4, 'due', 0.0, None]");
}

TEST(Dispatch, NoAnswerForAnUnknownKeyOrAMissingRequiredInput) {
    // Keys match exactly. Case, a trailing space, a prefix, an over-long key and the empty key all
    // find no row.
    for (const char* key : {"SCALED", "scaled ", "sc", "a_key_that_is_far_too_long_x", ""}) {
        EXPECT_EQ(dispatch_with(test_table, key, {}).kind(), ProcedureOutcome::Kind::no_answer) << key;
    }
    // A missing required input gives no answer rather than a message, even when optional inputs
    // are present.
    EXPECT_EQ(dispatch_with(test_table, "scaled", inputs_of({{"scale", coerce::CoercedValue::integer(3)}})).kind(),
              ProcedureOutcome::Kind::no_answer);
}

TEST(SolveAndCheck, ErrorsOfTheFirstSolve) {
    const CoercedInputs x = inputs_of({{"x", coerce::CoercedValue::number(1.0)}});
    const ProcedureOutcome refused = dispatch_with(test_table, "refusing", x);
    ASSERT_EQ(refused.kind(), ProcedureOutcome::Kind::message);
    EXPECT_EQ(refused.message_text(), "principal must be positive");

    // An empty value still counts as set. The type error is printed as an internal error, while
    // the non-dict result writes nothing.
    setenv("QOR_DEBUG", "", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dispatch_with(test_table, "broken", x).kind(), ProcedureOutcome::Kind::no_answer);
    EXPECT_EQ(dispatch_with(test_table, "not_a_dict", x).kind(), ProcedureOutcome::Kind::no_answer);
    const std::string lines = ::testing::internal::GetCapturedStderr();
    unsetenv("QOR_DEBUG");
    // Only the type error appears in the captured stderr, so a value error becomes a message and a
    // non-dict result is dropped silently.
    EXPECT_EQ(lines, "internal error: Type(\"a number is required\")\n");
}

TEST(SolveAndCheck, ADriftingSecondSolveShowsInTheResidual) {
    const CoercedInputs x = inputs_of({{"x", coerce::CoercedValue::number(1.0)}});
    // Resets the shared counter so the first solve takes factor 1.0 and the re-check takes the
    // drifted factor.
    calls = 0;
    setenv("QOR_DEBUG", "1", 1);
    ::testing::internal::CaptureStderr();
    const ProcedureOutcome outcome = dispatch_with(test_table, "drifting", x);
    const std::string lines = ::testing::internal::GetCapturedStderr();
    unsetenv("QOR_DEBUG");
    ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs);
    // The residual is about 2e-9 relative to 1.0, within a tolerance of 1e-15.
    EXPECT_NEAR(outcome.residual(), 2e-9, 1e-15);
    // rfind with position 0 checks only that the output starts with this text. The residual is
    // written in plain decimals, not exponent form.
    EXPECT_EQ(lines.rfind("check failed: residual 0.00000000199", 0), 0u) << lines;
}

// A re-check that fails is no agreement: its error and the NaN residual are reported, and
// only when QOR_DEBUG is set.
TEST(SolveAndCheck, AFailedReCheckGivesANaNResidual) {
    const CoercedInputs x = inputs_of({{"x", coerce::CoercedValue::number(1.0)}});
    // With QOR_DEBUG unset, the NaN residual still reaches the outcome, but nothing is written to
    // stderr.
    unsetenv("QOR_DEBUG");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(std::isnan(dispatch_with(test_table, "failing_recheck", x).residual()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    setenv("QOR_DEBUG", "", 1);
    ::testing::internal::CaptureStderr();
    const ProcedureOutcome outcome = dispatch_with(test_table, "failing_recheck", x);
    const std::string lines = ::testing::internal::GetCapturedStderr();
    unsetenv("QOR_DEBUG");
    ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs);
    EXPECT_TRUE(std::isnan(outcome.residual()));
    // The re-check's error is written before the residual line.
    EXPECT_EQ(lines, "check error: Overflow\ncheck failed: residual NaN\n");
}

// Turns a check_residual result into one string, either its repr or the debug name of its error,
// so each case below is a single comparison.
std::string residual(const PyValue& first, const PyValue& second) {
    const auto result = check_residual(first, second);
    return result ? qor::py::value_repr(*result) : qor::py::error_kind_debug(result.error());
}

PyValue dict(const char* key, PyValue value) { return make_dict({{make_str(key), std::move(value)}}); }
PyValue f(double x) { return PyValue::floating(x); }

TEST(CheckResidual, MeasuresTheLargestRelativeDifference) {
    EXPECT_EQ(residual(make_dict({}), make_dict({})), "0.0");
    EXPECT_EQ(residual(dict("p", f(1.0)), dict("p", f(1.0))), "0.0");
    // A gap of 5e-10 on a value near 1; the trailing digits come from how 1.0000000005 rounds to a
    // double.
    EXPECT_EQ(residual(dict("p", f(1.0)), dict("p", f(1.0000000005))), "5.000000411201855e-10");
    // A difference as small as 1e-16 from zero counts as agreement.
    EXPECT_EQ(residual(dict("p", f(0.0)), dict("p", f(1e-16))), "0.0");
    // NaN, infinities, None, booleans and complex numbers never agree, even when both sides hold
    // equal values.
    EXPECT_EQ(residual(dict("p", f(NAN)), dict("p", f(1.0))), "inf");
    EXPECT_EQ(residual(dict("p", f(INFINITY)), dict("p", f(INFINITY))), "inf");
    EXPECT_EQ(residual(dict("p", PyValue()), dict("p", PyValue())), "inf");
    EXPECT_EQ(residual(dict("p", PyValue::boolean(true)), dict("p", PyValue::boolean(true))), "inf");
    EXPECT_EQ(residual(dict("p", PyValue::complex(1, 0)), dict("p", PyValue::complex(1, 0))), "inf");
    // Strings either match exactly (0.0) or not at all (inf).
    EXPECT_EQ(residual(dict("t", make_str("a")), dict("t", make_str("a"))), "0.0");
    EXPECT_EQ(residual(dict("t", make_str("a")), dict("t", make_str("b"))), "inf");
    // Lists of different lengths do not agree. Equal-length lists are compared element by element:
    // 0.5 / 2.5 = 0.2, so the gap is measured against the larger value.
    EXPECT_EQ(residual(dict("l", make_list({f(1), f(2)})), dict("l", make_list({f(1), f(2), f(3)}))), "inf");
    EXPECT_EQ(residual(dict("l", make_list({f(1), f(2)})), dict("l", make_list({f(1), f(2.5)}))), "0.2");
    // A number paired with a list is a type error from iteration, not a residual.
    EXPECT_EQ(residual(dict("l", f(1)), dict("l", make_list({f(1)}))), "Type(\"object is not iterable\")");
    // Keys only in the first dict are ignored, but a key only in the re-check makes the residual
    // infinite.
    EXPECT_EQ(residual(dict("only_first", f(1)), make_dict({})), "0.0");
    EXPECT_EQ(residual(make_dict({}), dict("only_second", f(1))), "inf");
    // A re-check that lost its value is a failed check, not agreement.
    EXPECT_EQ(residual(dict("p", f(5.0)), dict("p", f(NAN))), "inf");
    EXPECT_EQ(residual(dict("p", f(0.0)), dict("p", f(NAN))), "inf");
}

TEST(PlainDecimalText, WritesResidualsWithoutAnExponent) {
    // Small and large values come out in full decimals. Zero prints as 0, NaN as NaN and infinity
    // as inf.
    EXPECT_EQ(plain_decimal_text(2.5e-7), "0.00000025");
    EXPECT_EQ(plain_decimal_text(1e20), "100000000000000000000");
    EXPECT_EQ(plain_decimal_text(12.5), "12.5");
    EXPECT_EQ(plain_decimal_text(NAN), "NaN");
    EXPECT_EQ(plain_decimal_text(INFINITY), "inf");
    EXPECT_EQ(plain_decimal_text(0.0), "0");
}

TEST(Model, IsBuiltOnceWithItsDispatcher) {
    const qor::pack::ModelPack& pack = pack_model();
    // pack_model returns the same object model_entry.pack() returns, so the pack is built only
    // once.
    EXPECT_EQ(&pack, &model_entry.pack());
    EXPECT_EQ(model_entry.id, "valmora");
    ASSERT_TRUE(pack.native_solver);
    // The packed dispatcher matches keys as exactly as dispatch_with does, so a key with a
    // trailing space gets no answer.
    EXPECT_EQ(pack.native_solver("npv ", {}).kind(), ProcedureOutcome::Kind::no_answer);
}

}  // namespace
}  // namespace valmora

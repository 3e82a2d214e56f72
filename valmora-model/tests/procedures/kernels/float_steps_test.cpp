/*
 * Checks the float_steps helpers against the runtime operators on floats. For each pair from a set
 * of zeros of both signs, ordinary, huge, subnormal, infinite and NaN doubles, each step must give
 * the same bits or the same error kind, and must add the same amount to the solve work counter.
 * Comparison must match op_lt and charge exactly one unit. A work budget of 0 must stop each step
 * with an Unsupported error.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "procedures/kernels/float_steps.h"
#include "py/arithmetic.h"
#include "py/relational.h"
#include "py/work_limit.h"

namespace valmora {
namespace {

using qor::py::PyResult;
using qor::py::PyValue;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Pairs one step's double form with the runtime operator on PyValues, so a single loop tests add,
// subtract, multiply and divide.
struct Step {
    const char* name;
    PyResult<double> (*on_doubles)(double, double);
    PyResult<PyValue> (*on_values)(const PyValue&, const PyValue&);
};

const Step steps[] = {
    {"add", float_steps::add, qor::py::op_add},
    {"subtract", float_steps::subtract, qor::py::op_sub},
    {"multiply", float_steps::multiply, qor::py::op_mul},
    {"divide", float_steps::divide, qor::py::op_truediv},
};

// Each step on doubles gives the bits, the error and the work of the runtime's operator on
// the same two floats.
TEST(FloatSteps, AreTheRuntimesOperatorsOnFloats) {
    // 1e308 and -1e308 overflow when added or multiplied, 5e-324 is the smallest subnormal, and
    // 0.0 and -0.0 as divisors check that both sides fail alike.
    const double operands[] = {0.0, -0.0, 1.0, -2.5, 0.1, 1e308, -1e308, 5e-324, inf, -inf, nan};
    for (const Step& step : steps) {
        for (const double a : operands) {
            for (const double b : operands) {
                std::uint64_t before = qor::py::solve_work_counter();
                const PyResult<double> plain = step.on_doubles(a, b);
                // The counter is read around each call alone, so any difference in charged work
                // shows as a mismatch.
                const std::uint64_t plain_work = qor::py::solve_work_counter() - before;
                before = qor::py::solve_work_counter();
                const PyResult<PyValue> runtime = step.on_values(PyValue::floating(a), PyValue::floating(b));
                const std::uint64_t runtime_work = qor::py::solve_work_counter() - before;
                EXPECT_EQ(plain_work, runtime_work) << step.name;
                ASSERT_EQ(plain.has_value(), runtime.has_value()) << step.name << " " << a << " " << b;
                if (plain) {
                    ASSERT_TRUE(runtime->is(qor::py::Kind::Float));
                    // Comparing bit patterns tells 0.0 from -0.0 and lets NaN results compare,
                    // which == on doubles would not.
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(*plain), std::bit_cast<std::uint64_t>(runtime->as_float()))
                        << step.name << " " << a << " " << b;
                } else {
                    EXPECT_EQ(plain.error().kind, runtime.error().kind) << step.name << " " << a << " " << b;
                }
            }
        }
    }
}

TEST(FloatSteps, LessIsTheRuntimesComparison) {
    const double operands[] = {0.0, -0.0, 1.0, -2.5, 1e308, inf, -inf, nan};
    for (const double a : operands) {
        for (const double b : operands) {
            const std::uint64_t before = qor::py::solve_work_counter();
            const PyResult<bool> plain = float_steps::less(a, b);
            ASSERT_TRUE(plain);
            EXPECT_EQ(qor::py::solve_work_counter() - before, 1u);
            EXPECT_EQ(*plain, *qor::py::op_lt(PyValue::floating(a), PyValue::floating(b))) << a << " " << b;
        }
    }
}

TEST(FloatSteps, StopAtTheWorkLimit) {
    for (const Step& step : steps) {
        // With a budget of 0 the first charge ends the step, and end_work_budget is expected to
        // report true afterwards.
        qor::py::begin_work_budget(0);
        const PyResult<double> stopped = step.on_doubles(1.0, 2.0);
        EXPECT_TRUE(qor::py::end_work_budget()) << step.name;
        ASSERT_FALSE(stopped) << step.name;
        EXPECT_EQ(stopped.error().kind, qor::py::ErrorKind::Unsupported) << step.name;
    }
}

}  // namespace
}  // namespace valmora

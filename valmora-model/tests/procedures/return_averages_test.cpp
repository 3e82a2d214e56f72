/*
 * Tests the mean_returns and max_drawdown procedures. It checks stated figures for short series,
 * and checks against high-precision references for returns too small to survive next to 1. It also
 * fixes the order in which bad inputs are refused, and runs long series and the work limit. Most
 * cases go through ask with flows inputs. Others pass float lists straight to the solver, whose
 * refusals read differently from those seen through solve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/high_precision.h"
#include "support/printed_figures.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using printed_figures::expect_printed;

// Builds the float list value passed directly to the solver in the refusal and direct-call cases.
PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }

TEST(ReturnAverages, MeanReturns) {
    // For 0.1, -0.05, 0.2 the arithmetic mean is 0.25 / 3 = 0.0833333 and the growth is 1.1 x 0.95
    // x 1.2 = 1.254, so the cumulative return is 0.254 and the geometric mean is 1.254^(1/3) - 1 =
    // 0.0783652. For 0.5, -0.5 the growth is 0.75, giving -0.25 and sqrt(0.75) - 1.
    const struct {
        std::vector<double> returns;
        const char* arithmetic;
        const char* geometric;
        double cumulative;  // to 15 figures
    } cases[] = {
        {{0.1, -0.05, 0.2}, "0.0833333", "0.0783652", 0.254},
        {{0.5, -0.5}, "0.0", "-0.133975", -0.25},
        {{0.05}, "0.05", "0.050000000000000", 0.05},
    };
    for (const auto& c : cases) {
        const SolveAnswer answer = ask("mean_returns", {flows("returns", c.returns)});
        ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
        ASSERT_EQ(answer.values.size(), 3u);
        EXPECT_EQ(answer.values[0].symbol, "arithmetic_mean");
        expect_printed(output(answer, "arithmetic_mean"), c.arithmetic, "arithmetic_mean");
        expect_printed(output(answer, "geometric_mean"), c.geometric, "geometric_mean");
        // The tolerance is relative; every cumulative return here is nonzero, so the bound is
        // never zero.
        EXPECT_NEAR(output(answer, "cumulative_return"), c.cumulative, 1e-15 * std::fabs(c.cumulative));
        // The headline value is the geometric mean, compared exactly.
        EXPECT_EQ(*answer.value, output(answer, "geometric_mean"));
    }
}

TEST(ReturnAverages, MaxDrawdown) {
    // The drawdown is the largest fall from a running peak as a share of that peak. For 100, 50,
    // 200, 150 the fall 50 / 100 = 0.5 beats 50 / 200 = 0.25, and rising or flat prices give 0.
    const struct {
        std::vector<double> prices;
        const char* worst;
    } cases[] = {
        {{100, 120, 90, 110, 80, 130}, "0.333333"},  // 120 to 80; the final rise does not reduce it
        {{100, 50, 200, 150}, "0.5"},
        {{1, 2, 3}, "0.0"},
        {{5, 5, 5}, "0.0"},
        {{3, 2, 1}, "0.666667"},
    };
    for (const auto& c : cases) {
        const SolveAnswer answer = ask("max_drawdown", {flows("prices", c.prices)});
        ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
        expect_printed(output(answer, "max_drawdown"), c.worst, list_text(c.prices));
    }
    // A direct call with a plain float list gives exactly 0.5.
    EXPECT_EQ(item(*solve_as("max_drawdown", std::vector<PyValue>{floats({100, 50, 200, 150})}), "max_drawdown"), 0.5);
}

// Returns and falls of a size that rounds away next to 1: the growths keep their digits.
TEST(ReturnAverages, KeepTheirDigitsNearZero) {
    for (const double r : {1e-15, 1e-12, 1e-9, 1e-6, -1e-9}) {
        for (const std::size_t n : {1, 12, 360}) {
            // The same return every period, and one that varies around it.
            const std::vector<double> steady(n, r);
            std::vector<double> varied(n);
            // The returns cycle through 2r, -0.5r and r, so they differ while staying of size r.
            for (std::size_t k = 0; k < n; ++k) varied[k] = r * (k % 3 == 0 ? 2.0 : k % 3 == 1 ? -0.5 : 1.0);
            for (const std::vector<double>& returns : {steady, varied}) {
                // The sums are formed in Precise, so each 1 + x keeps the digits a double would
                // round away.
                Precise total = 0.0;
                Precise growth = 1.0;
                for (const double x : returns) {
                    total = total + x;
                    growth = growth * (Precise(1.0) + x);
                }
                const Precise count = static_cast<double>(n);
                expect_reference_values({"mean_returns",
                                         {flows("returns", returns)},
                                         {{"arithmetic_mean", total / count},
                                          {"geometric_mean", pow(growth, Precise(1.0) / count) - 1.0},
                                          {"cumulative_return", growth - 1.0}}});
            }
            // Prices that fall by r each period from 100 (rise, for a negative r).
            std::vector<double> prices(n + 1);
            for (std::size_t k = 0; k <= n; ++k) prices[k] = 100.0 * std::pow(1.0 - r, static_cast<double>(k));
            // The reference uses the stored double prices rather than exact powers, so rounding in
            // std::pow does not enter it. Falling prices peak first and bottom last, and rising
            // ones have no drawdown. With n = 1 there are two prices, the fewest max_drawdown
            // accepts.
            const Precise worst = r > 0 ? (Precise(prices.front()) - prices.back()) / prices.front() : Precise(0.0);
            expect_reference_values({"max_drawdown", {flows("prices", prices)}, {{"max_drawdown", worst}}});
        }
    }
}

TEST(ReturnAverages, ChecksInOrder) {
    const std::string range = "returns: each return is a decimal between -100% and 100% (write 5% or 0.05)";
    // Each case leaves a later fault in place, so the message shows which check runs first: count,
    // then finiteness, then range or sign. The return range is open, so -1 and 1 are refused.
    const SolverRefusal cases[] = {
        {"mean_returns", {floats({})}, "returns needs at least 1 values"},
        {"mean_returns", {floats({0.1, nan})}, "returns must be a finite number"},
        {"mean_returns", {floats({0.1, -1.5, 0.2})}, range},
        {"mean_returns", {floats({-1})}, range},
        {"mean_returns", {floats({1})}, range},
        {"max_drawdown", {floats({100})}, "prices needs at least 2 values"},
        {"max_drawdown", {floats({-5, inf})}, "prices must be a finite number"},
        {"max_drawdown", {floats({100, -5, 90})}, "prices must be positive"},
        {"max_drawdown", {floats({100, 0})}, "prices must be positive"},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
    // Through solve, a short list gets an entry-count message and other faults get the procedure
    // title before the solver's message.
    const RefusalCase through_solve[] = {
        {"max_drawdown", {flows("prices", {100})}, "prices: needs at least 2 entries, got 1."},
        {"max_drawdown", {flows("prices", {100, -5, 90})}, "Maximum drawdown: prices must be positive."},
    };
    for (const RefusalCase& c : through_solve) expect_refused(c);
}

TEST(ReturnAverages, LongSeriesAndTheWorkLimit) {
    std::vector<double> prices(10000);
    for (std::size_t i = 0; i < prices.size(); ++i) prices[i] = 100.0 + 10.0 * std::sin(static_cast<double>(i) / 50.0);
    expect_outcome({"max_drawdown", {flows("prices", prices)}, "SOLVED"});
    std::vector<double> returns(10000, 0.001);
    expect_outcome({"mean_returns", {flows("returns", returns)}, "SOLVED"});
    expect_work_limit_never_answers({"max_drawdown", {flows("prices", {100, 120, 90, 110, 80, 130})}});
    expect_work_limit_never_answers({"mean_returns", {flows("returns", {0.1, -0.05, 0.2})}});
}

TEST(ReturnAverages, DocumentedFormsMatchTheirRecords) {
    for (const char* key : {"max_drawdown", "mean_returns"}) expect_documented_forms_match_record(key);
}

}  // namespace
}  // namespace valmora

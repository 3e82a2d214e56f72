// How unevenly one total is spread: market concentration from the firms' shares or sales
// (the Herfindahl-Hirschman index, the four-firm concentration ratio and the equivalent
// number of equal-sized firms), and the Gini coefficient of a list of incomes.
//
// The lists can be long, so after the checks the loops run on the floats' doubles, each step
// what the runtime's operator does (float_steps: one tick of the work count, then the IEEE
// operation). Sorting is the standard library's stable sort of the doubles: for finite
// values it puts them in the very order the runtime's stable sort does, without a runtime
// value per comparison.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/wide_double.h"
#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/float_steps.h"
#include "py/error.h"
#include "py/objects.h"
#include "py/work_limit.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view shares_message = "shares (or sales) must be non-negative with a positive total";
constexpr std::string_view incomes_message = "incomes must be non-negative with a positive total";

// 0 <= v, the integer 0 against a float: one tick, then the comparison of doubles.
PyResult<bool> at_least_zero(double v) {
    TRY(qor::py::work_tick());
    return 0.0 <= v;
}

// Whether every value is at least 0 (each one is compared) and then their plain sum is above
// 0. Values near the largest float sum to infinity here and pass; the sums after it take
// them in a larger unit.
PyResult<bool> non_negative_with_positive_total(const PyValue& values) {
    bool non_negative = true;
    for (const PyValue& v : values.as_list().items) non_negative = TRY(at_least_zero(v.as_float())) && non_negative;
    return non_negative && TRY(0 < sum(values));
}

// The doubles of a validated list of floats, in this thread's scratch buffer: a long list
// then costs no fresh memory on every solve (a worker solves each request twice).
std::vector<double>& doubles_of(const PyValue& floats) {
    thread_local std::vector<double> scratch;
    const std::vector<PyValue>& items = floats.as_list().items;
    scratch.resize(items.size());
    std::ranges::transform(items, scratch.begin(), [](const PyValue& v) { return v.as_float(); });
    return scratch;
}

PyResult<PyValue> exact_sum(std::span<const double> xs) { return qor::py::math_fsum(xs); }

// Scales non-negative values by the power of two that brings the largest just below 1: exact
// for all but values under 2^-1022 of the largest, which no share or coefficient can tell
// apart from 0. Shares and the Gini coefficient do not depend on the unit of the values.
void scale_to_unit(std::span<double> xs) { scale_down(xs, exponent_of_largest(xs)); }

// The four largest shares, as the first four of the shares sorted in descending order hold
// them (fewer when there are fewer firms). Their exactly rounded sum does not depend on the
// order in which they are taken.
std::vector<double> four_largest(std::span<const double> shares) {
    std::vector<double> largest(std::min<std::size_t>(4, shares.size()));
    std::ranges::partial_sort_copy(shares, largest, std::greater<>());
    return largest;
}

// Shares s_i = v_i / total, so percentages, fractions and sales in any unit agree;
// HHI = 10,000 sum s_i^2 and CR4 = 100 (the four largest shares summed). Sales whose total
// passes the largest double are taken in a unit a power of two larger.
PyResult<PyValue> solve_herfindahl_index(std::span<const PyValue> in) {
    const PyValue values = TRY(floats_at_least("market_shares", in[0], 1));
    TRY(refuse_unless(TRY(non_negative_with_positive_total(values)), shares_message));
    std::vector<double>& shares = doubles_of(values);
    PyResult<PyValue> sum_of_values = exact_sum(shares);
    if (past_largest(sum_of_values)) {
        scale_to_unit(shares);
        sum_of_values = exact_sum(shares);
    }
    const double total = TRY(sum_of_values).as_float();
    for (double& s : shares) s = TRY(float_steps::divide(s, total));
    const std::vector<double> largest = four_largest(shares);
    // The squares take the shares' place once the largest shares are known.
    for (double& s : shares) s = TRY(float_steps::multiply(s, s));
    const PyValue hhi_fraction = TRY(exact_sum(shares));
    return outputs({{"hhi", 10000 * hhi_fraction},
                    {"hhi_fraction", hhi_fraction},
                    {"cr4", 100 * exact_sum(largest)},
                    {"equivalent_firms", 1 / hhi_fraction}});
}

// G = sum (2i - n - 1) x_(i) / (n sum x) over the incomes in ascending order, i from 1: the
// population formula, 0 for equal incomes and (n - 1)/n when one person has everything.
PyResult<PyValue> solve_gini_coefficient(std::span<const PyValue> in) {
    const PyValue values = TRY(floats_at_least("incomes", in[0], 2));
    TRY(refuse_unless(TRY(non_negative_with_positive_total(values)), incomes_message));
    std::vector<double>& xs = doubles_of(values);
    std::ranges::stable_sort(xs);
    const PyValue n = TRY(len(values));
    // The denominator is taken first. Where it fits, no weighted term (at most n - 1 times
    // its income) nor their sum can pass the largest double; where the total or n times it
    // does not, the incomes are taken in a unit a power of two larger, which keeps their order.
    PyResult<PyValue> scaled_total = n * exact_sum(xs);
    if (past_largest(scaled_total)) {
        scale_to_unit(xs);
        scaled_total = n * exact_sum(xs);
    }
    const PyValue denominator = TRY(scaled_total);
    // The weights 2i - n - 1 are exact integers (three integer steps, each ticked), each
    // multiplying its income as a float; the terms take the incomes' place.
    const std::int64_t count = n.as_int();
    for (std::int64_t i = 1; i <= count; ++i) {
        for (int step = 0; step < 3; ++step) TRY(qor::py::work_tick());
        const std::int64_t weight = 2 * i - count - 1;
        double& x = xs[static_cast<std::size_t>(i - 1)];
        x = TRY(float_steps::multiply(static_cast<double>(weight), x));
    }
    return outputs({{"gini", exact_sum(xs) / denominator}});
}

constexpr SolverInput herfindahl_inputs[] = {required("market_shares")};
constexpr SolverInput gini_inputs[] = {required("incomes")};

constexpr ProcedureRow rows[] = {
    {"gini_coefficient", gini_inputs, solve_gini_coefficient, nullptr,
     {"the total of the incomes"}},
    {"herfindahl_index", herfindahl_inputs, solve_herfindahl_index, nullptr,
     {"the total of the shares"}},
};

}  // namespace

std::span<const ProcedureRow> concentration_rows() { return rows; }

}  // namespace valmora

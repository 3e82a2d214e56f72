// How unevenly one total is spread: market concentration from the firms' shares or sales
// (the Herfindahl-Hirschman index, the four-firm concentration ratio and the equivalent
// number of equal-sized firms), and the Gini coefficient of a list of incomes.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/float_steps.h"
#include "py/builtins.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "py/work_limit.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view shares_message = "shares (or sales) must be non-negative with a positive total";
constexpr std::string_view incomes_message = "incomes must be non-negative with a positive total";

// Whether every value is at least 0 (each one is compared) and then their plain sum is above
// 0. Values near the largest float sum to infinity here and pass; the exactly rounded sums
// after it then overflow.
PyResult<bool> non_negative_with_positive_total(const PyValue& values) {
    bool non_negative = true;
    for (const PyValue& v : values.as_list().items) non_negative = TRY(0 <= v) && non_negative;
    return non_negative && TRY(0 < sum(values));
}

// The doubles of a validated list of floats.
std::vector<double> doubles_of(const PyValue& floats) {
    std::vector<double> xs;
    xs.reserve(floats.as_list().items.size());
    for (const PyValue& v : floats.as_list().items) xs.push_back(v.as_float());
    return xs;
}

PyValue float_list(const std::vector<double>& xs) {
    std::vector<PyValue> items;
    items.reserve(xs.size());
    for (const double x : xs) items.push_back(real(x));
    return qor::py::make_list(std::move(items));
}

// Shares s_i = v_i / total, so percentages, fractions and sales in any unit agree;
// HHI = 10,000 sum s_i^2 and CR4 = 100 (the four largest shares summed). The loops run on the
// floats' doubles with the runtime's own steps.
PyResult<PyValue> solve_herfindahl_index(std::span<const PyValue> in) {
    const PyValue values = TRY(needs_at_least("market_shares", in[0], 1));
    TRY(refuse_unless(TRY(non_negative_with_positive_total(values)), shares_message));
    const double total = TRY(qor::py::math_fsum(values)).as_float();
    std::vector<double> shares = doubles_of(values);
    for (double& s : shares) s = TRY(float_steps::divide(s, total));
    std::vector<double> squares(shares.size());
    for (std::size_t k = 0; k < shares.size(); ++k) squares[k] = TRY(float_steps::multiply(shares[k], shares[k]));
    const PyValue hhi_fraction = TRY(qor::py::math_fsum(squares));
    const PyValue largest_first = TRY(qor::py::builtin_sorted(float_list(shares), true));
    const PyValue four_largest = TRY(qor::py::get_slice(largest_first, std::nullopt, 4));
    return outputs({{"hhi", 10000 * hhi_fraction},
                    {"hhi_fraction", hhi_fraction},
                    {"cr4", 100 * qor::py::math_fsum(four_largest)},
                    {"equivalent_firms", 1 / hhi_fraction}});
}

// G = sum (2i - n - 1) x_(i) / (n sum x) over the incomes in ascending order, i from 1: the
// population formula, 0 for equal incomes and (n - 1)/n when one person has everything.
PyResult<PyValue> solve_gini_coefficient(std::span<const PyValue> in) {
    const PyValue values = TRY(needs_at_least("incomes", in[0], 2));
    TRY(refuse_unless(TRY(non_negative_with_positive_total(values)), incomes_message));
    const PyValue xs = TRY(qor::py::builtin_sorted(values));
    const PyValue n = TRY(len(values));
    const std::vector<PyValue>& sorted = xs.as_list().items;
    std::vector<double> terms(sorted.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        const PyValue weight = TRY((2 * whole(static_cast<std::int64_t>(k) + 1) - n) - 1);
        terms[k] = TRY(weight * sorted[k]).as_float();
    }
    return outputs({{"gini", qor::py::math_fsum(terms) / (n * qor::py::math_fsum(xs))}});
}

constexpr SolverInput herfindahl_inputs[] = {required("market_shares")};
constexpr SolverInput gini_inputs[] = {required("incomes")};

constexpr ProcedureRow rows[] = {
    {"gini_coefficient", gini_inputs, solve_gini_coefficient},
    {"herfindahl_index", herfindahl_inputs, solve_herfindahl_index},
};

}  // namespace

std::span<const ProcedureRow> concentration_rows() { return rows; }

}  // namespace valmora

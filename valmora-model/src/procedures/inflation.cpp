// Inflation from a series of price levels in consecutive periods (a consumer price index,
// one level a year): the total rise from the first period to the last, the average rate per
// period (the geometric mean of the period-to-period relatives), and, when an amount is
// given, that amount of last-period money in first-period money.

#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/near_zero.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "py/work_limit.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view non_positive_level_message = "price levels must be positive";

// 0 < p for every level (a validated list of floats), each compared as the runtime compares
// the integer 0 with a float; the first level that fails ends the scan.
PyResult<bool> all_positive(const PyValue& levels) {
    for (const PyValue& p : levels.as_list().items) {
        TRY(qor::py::work_tick());
        if (!(0.0 < p.as_float())) return false;
    }
    return true;
}

// Only the first level, the last and the number of periods n between them decide the rates:
// total = P_last / P_first - 1, average = (P_last / P_first)^(1/n) - 1, each keeping its
// digits where prices barely moved, and the average also where the ratio of the two levels
// falls below the smallest normal double.
PyResult<PyValue> solve_inflation_adjustment(std::span<const PyValue> in) {
    const PyValue levels = TRY(floats_at_least("price_levels", in[0], 2));
    TRY(refuse_unless(TRY(all_positive(levels)), non_positive_level_message));
    const PyValue n = TRY(len(levels) - 1);
    const PyValue& first = levels.as_list().items.front();
    const PyValue& last = levels.as_list().items.back();
    const GrowthBetween inflation = TRY(growth_between_any(first, last, n));
    const PyValue result = TRY(outputs({{"total_inflation", inflation.total}, {"average_inflation", inflation.per_period}}));
    // An absent amount (None) leaves the real value out; 0.0 is an amount like any other. The
    // amount times the first level may leave the doubles where the real value does not.
    if (const PyValue& amount = in[1]; !amount.is_none()) {
        const PyValue a = TRY(require_finite("amount", amount));
        TRY(qor::py::set_item(result, qor::py::make_str("real_value"), TRY(product_over(a, first, last))));
    }
    return result;
}

constexpr SolverInput inflation_inputs[] = {required("price_levels"), optional("amount", nullptr)};

constexpr ProcedureRow rows[] = {
    {"inflation_adjustment", inflation_inputs, solve_inflation_adjustment},
};

}  // namespace

std::span<const ProcedureRow> inflation_rows() { return rows; }

}  // namespace valmora

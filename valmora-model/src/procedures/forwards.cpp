// No-arbitrage forward prices under continuous compounding: an asset with a continuous income
// yield and storage cost, and a stock that pays known cash dividends before delivery.

#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/near_zero.h"
#include "py/convert.h"
#include "py/objects.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view one_time_per_dividend_message = "one time per dividend";
constexpr std::string_view dividend_time_message = "each dividend time must lie in (0, time]";
constexpr std::string_view dividends_too_large_message = "the dividends are worth more than the asset";

// A continuously compounded rate: a decimal strictly between -100% and 100%.
PyResult<PyValue> continuous_rate(std::string_view name, const PyValue& x) {
    return require_rate(name, x, TRY(-real(1.0)), real(1.0));
}

// r + u - q, added and subtracted in that order. Where the income nearly offsets the costs,
// rounding r + u would be most of that small difference: it is then the exactly rounded sum
// of the three.
PyResult<PyValue> cost_of_carry(const PyValue& rate, const PyValue& dividend_yield, const PyValue& storage_cost) {
    const PyValue carry = TRY((rate + storage_cost) - dividend_yield);
    if (!TRY(is_near_zero(carry))) return carry;
    const double parts[] = {TRY(qor::py::value_to_float(rate)), TRY(qor::py::value_to_float(storage_cost)),
                            -TRY(qor::py::value_to_float(dividend_yield))};
    return qor::py::math_fsum(parts);
}

constexpr RangeLimit forward_limit{"the forward price", "it grows with rate - dividend_yield over the time"};
constexpr RangeLimit forward_or_dividends_limit{"the forward price or the dividends' present value"};

// value e^x. An exponential past the largest double, or below the normal doubles, can still
// leave the product within them for a value far from 1: it is then the value times four
// quarter exponentials, each partial product lying between the value and the result.
PyResult<PyValue> times_exp(const PyValue& value, const PyValue& x) {
    const PyResult<PyValue> growth = exp(x);
    if (!TRY(step_left_the_doubles(growth))) return value * *growth;
    const PyValue quarter = TRY(exp(x * 0.25));
    return value * quarter * quarter * quarter * quarter;
}

// F = S e^((r + u - q) T); a delivery today (time 0) is the spot.
PyResult<PyValue> solve_forward_price(std::span<const PyValue> in) {
    const PyValue spot = TRY(require_positive("spot", in[0]));
    const PyValue time = TRY(require_non_negative("time", in[2]));
    const PyValue rate = TRY(continuous_rate("rate", in[1]));
    const PyValue dividend_yield = TRY(continuous_rate("dividend_yield", in[3]));
    const PyValue storage_cost = TRY(continuous_rate("storage_cost", in[4]));
    const PyValue carry = TRY(cost_of_carry(rate, dividend_yield, storage_cost));
    const PyValue forward = TRY(times_exp(spot, TRY(carry * time)));
    if (!TRY(isfinite(forward))) return beyond_largest(forward_limit);
    return outputs({{"forward", forward}, {"cost_of_carry", cost_of_carry(rate, dividend_yield, storage_cost)}});
}

// 0 < t <= time for every dividend time, in order, stopping at the first that is not.
PyResult<bool> all_times_before_delivery(const PyValue& times, const PyValue& time) {
    for (const PyValue& t : times.as_list().items) {
        if (!(TRY(0 < t) && TRY(t <= time))) return false;
    }
    return true;
}

// F = (S - PV(dividends)) e^(rT), the dividends' present value an exactly rounded sum.
PyResult<PyValue> solve_forward_price_dividends(std::span<const PyValue> in) {
    const PyValue spot = TRY(require_positive("spot", in[0]));
    const PyValue time = TRY(require_positive("time", in[2]));
    const PyValue rate = TRY(continuous_rate("rate", in[1]));
    const PyValue dividends = TRY(floats_at_least("dividends", in[3], 1));
    const PyValue times = TRY(floats_at_least("dividend_times", in[4], 1));
    const auto& amounts = dividends.as_list().items;
    const auto& paid_at = times.as_list().items;
    TRY(refuse_unless(amounts.size() == paid_at.size(), one_time_per_dividend_message));
    TRY(refuse_unless(TRY(all_times_before_delivery(times, time)), dividend_time_message));
    std::vector<double> present_values;
    present_values.reserve(amounts.size());
    for (std::size_t k = 0; k < amounts.size(); ++k) {
        present_values.push_back(TRY(qor::py::value_to_float(TRY(times_exp(amounts[k], TRY((-rate) * paid_at[k]))))));
    }
    const PyValue pv = TRY(qor::py::math_fsum(present_values));
    TRY(refuse_unless(TRY(pv < spot), dividends_too_large_message));
    // Dividends of negative worth can carry S - PV past the largest double; its half cannot.
    const PyValue growth_exponent = TRY(rate * time);
    const PyValue left = TRY(spot - pv);
    const PyValue forward = TRY(isfinite(left)) ? TRY(times_exp(left, growth_exponent))
                                                : TRY(times_exp(TRY(spot / 2 - pv / 2), growth_exponent) * 2);
    if (!TRY(isfinite(forward))) return beyond_largest(forward_or_dividends_limit);
    return outputs({{"forward", forward}, {"pv_dividends", pv}});
}

constexpr SolverInput forward_price_inputs[] = {required("spot"), required("rate"), required("time"),
                                                optional("dividend_yield", 0.0), optional("storage_cost", 0.0)};
constexpr SolverInput forward_price_dividends_inputs[] = {required("spot"), required("rate"), required("time"),
                                                          required("dividends"), required("dividend_times")};

constexpr ProcedureRow rows[] = {
    {"forward_price", forward_price_inputs, solve_forward_price, nullptr, forward_limit},
    {"forward_price_dividends", forward_price_dividends_inputs, solve_forward_price_dividends, nullptr,
     forward_or_dividends_limit},
};

}  // namespace

std::span<const ProcedureRow> forwards_rows() { return rows; }

}  // namespace valmora

#include "procedures/project_comparison.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/cash_flows.h"
#include "procedures/validators.h"
#include "procedures/solver_values.h"
#include "methods/call_method.h"
#include "py/arithmetic.h"
#include "py/builtins.h"
#include "py/compare.h"
#include "py/iterate.h"
#include "py/objects.h"
#include "py/power.h"
#include "py/relational.h"
#include "py/subscript.h"
#include "pymath/math_module.h"

namespace valmora {

namespace {

using namespace qor::py;

constexpr std::string_view unequal_lengths_message =
    "the two projects need cash flows over the same periods (lists of equal length)";


// The rate and the flows that the discounting procedures start from: a decimal rate
// strictly between -1.0 and 1.0, then at least two finite flows, as floats.
PyResult<std::pair<PyValue, PyValue>> rate_and_flows(std::span<const PyValue> in) {
    PyValue rate = TRY(require_rate("rate", in[0], TRY(op_neg(real(1.0))), real(1.0)));
    PyValue cash_flows = TRY(needs_at_least("cash_flows", in[1], 2));
    return std::pair{std::move(rate), std::move(cash_flows)};
}

// [x - y for (x, y) in zip(a, b)]: project A's flow less project B's, period by period.
PyResult<PyValue> differences(const PyValue& a, const PyValue& b) {
    const PyValue pairs = TRY(builtin_zip(a, b));
    std::vector<PyValue> diff;
    diff.reserve(pairs.as_list().items.size());
    for (const PyValue& pair : pairs.as_list().items) {
        diff.push_back(TRY(op_sub(pair.as_tuple().items[0], pair.as_tuple().items[1])));
    }
    return make_list(std::move(diff));
}

}  // namespace

PyResult<PyValue> solve_crossover_rate(std::span<const PyValue> in) {
    const PyValue a = TRY(needs_at_least("cash_flows_a", in[0], 2));
    const PyValue b = TRY(needs_at_least("cash_flows_b", in[1], 2));
    if (!value_equal(TRY(builtin_len(a)), TRY(builtin_len(b)))) return value_error(std::string(unequal_lengths_message));
    const PyValue diff = TRY(differences(a, b));
    const PyValue crossover_rate = TRY(irr_core(diff));
    // The root is found afresh for the common NPV; it is the same rate.
    const PyValue npv_at_crossover = TRY(npv_value(TRY(irr_core(diff)), a));
    return dict_of({{"crossover_rate", crossover_rate}, {"npv_at_crossover", npv_at_crossover}});
}

PyResult<PyValue> recheck_crossover_rate(const PyValue& first, const PyValue& fresh) {
    const PyValue rate_key[] = {make_str("crossover_rate")};
    const PyValue r = TRY(call_method(first, "get", rate_key));
    if (!TRY(is_finite_number(r))) return infinite_residual();
    if (TRY(op_le(r, TRY(op_neg(whole(1)))))) return infinite_residual();
    const PyValue a = TRY(get_item(fresh, make_str("cash_flows_a")));
    const PyValue b = TRY(get_item(fresh, make_str("cash_flows_b")));
    const PyValue diff = TRY(differences(a, b));
    const PyValue t1 = TRY(op_truediv(TRY(builtin_abs(TRY(npv_value(r, diff)))), TRY(npv_scale(r, diff))));
    const PyValue npv_key[] = {make_str("npv_at_crossover"), infinite_residual()};
    const PyValue c = TRY(call_method(first, "get", npv_key));
    // A common NPV beyond the float range is no answer: measured against an NPV that
    // overflowed alike, its gap would be NaN and drop out of the comparison below.
    if (!TRY(is_finite_number(c))) return infinite_residual();
    const PyValue scales[] = {real(1.0), TRY(npv_scale(r, a))};
    const PyValue t2 = TRY(op_truediv(TRY(builtin_abs(TRY(op_sub(c, TRY(npv_value(r, a)))))),
                                      TRY(builtin_min_max(scales, true))));
    const PyValue terms[] = {t1, t2};
    return builtin_min_max(terms, true);
}

PyResult<PyValue> solve_equivalent_annual_annuity(std::span<const PyValue> in) {
    const auto [rate, cash_flows] = TRY(rate_and_flows(in));
    const PyValue n = TRY(op_sub(TRY(builtin_len(cash_flows)), whole(1)));
    const PyValue npv = TRY(npv_value(rate, cash_flows));
    PyValue eaa;
    if (value_equal(rate, whole(0))) {
        eaa = TRY(op_truediv(npv, n));
    } else {
        // (npv * rate) / (1 - (1 + rate) ** (-n)); a rate so small that 1 + rate rounds to
        // 1.0 makes the denominator 0.0 and the division fails.
        const PyValue numerator = TRY(op_mul(npv, rate));
        const PyValue growth = TRY(op_add(whole(1), rate));
        const PyValue discount = TRY(op_pow(growth, TRY(op_neg(n))));
        eaa = TRY(op_truediv(numerator, TRY(op_sub(whole(1), discount))));
    }
    return dict_of({{"eaa", eaa}, {"npv", npv}});
}

// Every flow is discounted before any is judged; since 1 + rate > 0, each keeps its sign.
PyResult<PyValue> solve_discounted_payback(std::span<const PyValue> in) {
    const auto [rate, cash_flows] = TRY(rate_and_flows(in));
    const std::vector<PyValue> flows = TRY(value_iterate(cash_flows));
    std::vector<PyValue> discounted;
    discounted.reserve(flows.size());
    for (std::size_t t = 0; t < flows.size(); ++t) {
        const PyValue growth = TRY(op_pow(TRY(op_add(whole(1), rate)), whole(static_cast<std::int64_t>(t))));
        discounted.push_back(TRY(op_truediv(flows[t], growth)));
    }
    return dict_of({{"discounted_payback", TRY(payback_flows(make_list(std::move(discounted))))}});
}

}  // namespace valmora

#include "procedures/cash_flows.h"

#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include "procedures/solver_values.h"
#include "py/arithmetic.h"
#include "py/builtins.h"
#include "py/compare.h"
#include "py/function.h"
#include "py/iterate.h"
#include "py/power.h"
#include "py/relational.h"
#include "py/subscript.h"
#include "pyfmt/format.h"
#include "pymath/math_module.h"

namespace valmora {

namespace {

using namespace qor::py;


// 0 < x, with the int 0: the test by which a flow or a value of P counts as positive.
PyResult<bool> is_positive(const PyValue& x) { return op_lt(whole(0), x); }

// sum(terms) without a start value.
PyResult<PyValue> sum_of(std::vector<PyValue> terms) { return builtin_sum(make_list(std::move(terms))); }

// sum([cf * v ** t for (t, cf) in enumerate(flows)])
PyResult<PyValue> polynomial_at(const PyValue& flows, const PyValue& v) {
    const std::vector<PyValue> items = TRY(value_iterate(flows));
    std::vector<PyValue> terms;
    terms.reserve(items.size());
    for (std::size_t t = 0; t < items.size(); ++t) {
        const PyValue power = TRY(op_pow(v, whole(static_cast<std::int64_t>(t))));
        terms.push_back(TRY(op_mul(items[t], power)));
    }
    return sum_of(std::move(terms));
}

// The derivative of the NPV with respect to the rate:
// sum([(-t * cf) * (1.0 + r) ** (-t - 1) for (t, cf) in enumerate(flows)])
PyResult<PyValue> npv_derivative(const PyValue& r, const std::vector<PyValue>& flows) {
    std::vector<PyValue> terms;
    terms.reserve(flows.size());
    for (std::size_t k = 0; k < flows.size(); ++k) {
        const PyValue minus_t = TRY(op_neg(whole(static_cast<std::int64_t>(k))));
        const PyValue weighted = TRY(op_mul(minus_t, flows[k]));
        const PyValue growth = TRY(op_add(real(1.0), r));
        const PyValue exponent = TRY(op_sub(minus_t, whole(1)));
        terms.push_back(TRY(op_mul(weighted, TRY(op_pow(growth, exponent)))));
    }
    return sum_of(std::move(terms));
}

// The number of sign changes between neighbouring non-zero flows; zeros keep their
// periods for the NPV but never separate two signs.
PyResult<PyValue> sign_changes(const std::vector<PyValue>& non_zero) {
    std::vector<PyValue> changes;
    for (std::size_t k = 0; k + 1 < non_zero.size(); ++k) {
        const bool a = TRY(is_positive(non_zero[k]));
        const bool b = TRY(is_positive(non_zero[k + 1]));
        if (a != b) changes.push_back(whole(1));
    }
    return sum_of(std::move(changes));
}

}  // namespace

PyResult<PyValue> npv_value(const PyValue& rate, const PyValue& cash_flows) {
    const PyValue v = TRY(op_truediv(real(1.0), TRY(op_add(real(1.0), rate))));
    const std::vector<PyValue> flows = TRY(value_iterate(cash_flows));
    PyValue total = real(0.0);
    for (const PyValue& cf : flows | std::views::reverse) total = TRY(op_add(TRY(op_mul(total, v)), cf));
    return total;
}

PyResult<PyValue> npv_scale(const PyValue& rate, const PyValue& cash_flows) {
    const std::vector<PyValue> flows = TRY(value_iterate(cash_flows));
    std::vector<PyValue> terms;
    terms.reserve(flows.size());
    for (std::size_t t = 0; t < flows.size(); ++t) {
        const PyValue size = TRY(builtin_abs(flows[t]));
        const PyValue growth = TRY(op_add(real(1.0), rate));
        const PyValue discount = TRY(op_pow(growth, whole(-static_cast<std::int64_t>(t))));
        terms.push_back(TRY(op_mul(size, discount)));
    }
    PyValue sum = TRY(sum_of(std::move(terms)));
    // A NaN sum is true and is kept: the residual it leads to then fails the check.
    return truth_value(sum) ? std::move(sum) : real(1.0);
}

PyValue npv_polynomial(const PyValue& cash_flows) {
    return make_function([flows = clone_value(cash_flows)](std::span<const PyValue> arguments) -> PyResult<PyValue> {
        if (arguments.empty()) return type_error("P(v) takes one argument");
        return polynomial_at(flows, arguments[0]);
    });
}

PyResult<PyValue> irr_core(const PyValue& cash_flows) {
    const std::vector<PyValue> flows = TRY(value_iterate(cash_flows));
    std::vector<PyValue> non_zero;
    for (const PyValue& cf : flows) {
        if (!value_equal(cf, whole(0))) non_zero.push_back(cf);
    }
    const PyValue changes = TRY(sign_changes(non_zero));
    TRY(refuse_unless(TRY(op_le(whole(1), changes)), no_sign_change_message));
    if (!value_equal(changes, whole(1))) {
        return value_error("the cash flows change sign " + TRY(format_value_text(changes, "")) +
                           " times: the internal rate of return is not unique, so none is given");
    }

    // P(v) has the sign of the first non-zero flow just above v = 0 and the other sign
    // beyond its one positive root. A value of P of exactly zero counts as not positive.
    const bool pos = TRY(is_positive(non_zero[0]));
    const PyValue p = npv_polynomial(cash_flows);
    const auto keeps_first_sign = [&](const PyValue& v) -> PyResult<bool> {
        return TRY(is_positive(TRY(call_value(p, v)))) == pos;
    };

    PyValue lo = real(0.0);
    PyValue hi = real(1.0);
    while (TRY(keeps_first_sign(hi))) {
        lo = hi;
        hi = TRY(op_mul(hi, whole(2)));
        TRY(refuse_unless(TRY(op_lt(hi, TRY(op_pow(real(2.0), whole(60))))), too_close_to_minus_100_message));
    }
    // Halve until the interval cannot be split in floats; a root below 2^-247 needs more
    // than the 300 steps and keeps the interval where they leave it.
    for (int step = 0; step < 300; ++step) {
        PyValue mid = TRY(op_truediv(TRY(op_add(lo, hi)), whole(2)));
        if (value_equal(mid, lo) || value_equal(mid, hi)) break;
        (TRY(keeps_first_sign(mid)) ? lo : hi) = std::move(mid);
    }

    const PyValue v = TRY(op_truediv(TRY(op_add(lo, hi)), whole(2)));
    PyValue r = TRY(op_sub(TRY(op_truediv(real(1.0), v)), real(1.0)));
    // A root beyond v = 2^54 turns into exactly -1.0, a rate that cannot be told from
    // -100% and at which no NPV exists: such a root is as unusable as one beyond the bracket.
    const PyValue minus_one = TRY(op_neg(whole(1)));
    TRY(refuse_unless(TRY(op_lt(minus_one, r)), too_close_to_minus_100_message));

    // Newton steps that never leave the rate at or below -100% and never make the NPV larger.
    for (int step = 0; step < 3; ++step) {
        const PyValue fr = TRY(npv_value(r, cash_flows));
        const PyValue d = TRY(npv_derivative(r, flows));
        if (value_equal(d, whole(0))) break;
        const PyValue correction = TRY(op_truediv(fr, d));
        if (!TRY(math_call("isfinite", correction)).as_bool()) break;
        PyValue next = TRY(op_sub(r, correction));
        if (!TRY(op_lt(minus_one, next))) break;
        if (!TRY(op_le(TRY(builtin_abs(TRY(npv_value(next, cash_flows)))), TRY(builtin_abs(fr))))) break;
        r = std::move(next);
    }
    return r;
}

PyResult<PyValue> payback_flows(const PyValue& cash_flows) {
    const PyValue first = TRY(get_item(cash_flows, whole(0)));
    TRY(refuse_unless(TRY(op_lt(first, whole(0))), first_flow_not_negative_message));
    // Every later flow is compared before any is judged.
    const std::vector<PyValue> later = TRY(value_iterate(TRY(get_slice(cash_flows, 1, std::nullopt))));
    std::vector<bool> positive;
    positive.reserve(later.size());
    for (const PyValue& x : later) positive.push_back(TRY(is_positive(x)));
    for (const bool holds : positive) TRY(refuse_unless(holds, later_flows_not_positive_message));

    PyValue cumulative = first;
    for (std::size_t k = 0; k < later.size(); ++k) {
        const PyValue previous = std::exchange(cumulative, TRY(op_add(cumulative, later[k])));
        if (TRY(op_le(whole(0), cumulative))) {
            // (t - 1) + (-previous) / CFt for period t = k + 1
            const PyValue needed = TRY(op_truediv(TRY(op_neg(previous)), later[k]));
            return op_add(whole(static_cast<std::int64_t>(k)), needed);
        }
    }
    return value_error(std::string(not_recovered_message));
}

}  // namespace valmora

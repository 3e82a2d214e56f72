#include "procedures/kernels/cash_flows.h"

#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include "procedures/kernels/near_zero.h"
#include "py/function.h"
#include "py/iterate.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "pyfmt/format.h"
#include "solving/formula.h"

namespace valmora {

using namespace formula;

namespace {

// 0 < x, with the int 0: the test by which a flow or a value of P counts as positive.
PyResult<bool> is_positive(const PyValue& x) { return 0 < x; }

// sum([cf * v ** t for (t, cf) in enumerate(flows)])
PyResult<PyValue> polynomial_at(const std::vector<PyValue>& flows, const PyValue& v) {
    std::vector<PyValue> terms;
    terms.reserve(flows.size());
    for (std::size_t t = 0; t < flows.size(); ++t) terms.push_back(TRY(flows[t] * pow(v, whole(t))));
    return sum(terms);
}

// The derivative of the NPV with respect to the rate:
// sum([(-t * cf) * (1.0 + r) ** (-t - 1) for (t, cf) in enumerate(flows)])
PyResult<PyValue> npv_derivative(const PyValue& r, const std::vector<PyValue>& flows) {
    std::vector<PyValue> terms;
    terms.reserve(flows.size());
    for (std::size_t k = 0; k < flows.size(); ++k) {
        const PyValue minus_t = TRY(-whole(k));
        terms.push_back(TRY((minus_t * flows[k]) * pow(1.0 + r, minus_t - 1)));
    }
    return sum(terms);
}

// Near a zero rate the discount factor 1 / (1 + rate) keeps few of the rate's digits, and an
// NPV much smaller than its flows, as near the IRR, is left with little but that rounding. The
// NPV is then the exact sum of the flows plus what discounting changes of each,
// sum(flows) + sum(cf * expm1(-t * log1p(rate))), both sums of terms that carry their digits.
PyResult<PyValue> npv_near_zero(const PyValue& rate, const std::vector<PyValue>& flows) {
    const PyValue log_growth = TRY(log1p(rate));
    std::vector<PyValue> changes;
    changes.reserve(flows.size());
    for (std::size_t t = 0; t < flows.size(); ++t) changes.push_back(TRY(flows[t] * expm1(-whole(t) * log_growth)));
    return sum(flows) + sum(changes);
}

// The number of sign changes between neighbouring non-zero flows; zeros keep their
// periods for the NPV but never separate two signs.
PyResult<PyValue> sign_changes(const std::vector<PyValue>& non_zero) {
    std::vector<PyValue> changes;
    for (std::size_t k = 0; k + 1 < non_zero.size(); ++k) {
        if (TRY(is_positive(non_zero[k])) != TRY(is_positive(non_zero[k + 1]))) changes.push_back(whole(1));
    }
    return sum(changes);
}

}  // namespace

PyResult<PyValue> npv_value(const PyValue& rate, const PyValue& cash_flows) {
    const PyValue v = TRY(1.0 / (1.0 + rate));
    const std::vector<PyValue> flows = TRY(qor::py::value_iterate(cash_flows));
    if (TRY(is_near_zero(rate))) return npv_near_zero(rate, flows);
    PyValue total = real(0.0);
    for (const PyValue& cf : flows | std::views::reverse) total = TRY(total * v + cf);
    return total;
}

PyResult<PyValue> npv_scale(const PyValue& rate, const PyValue& cash_flows) {
    const std::vector<PyValue> flows = TRY(qor::py::value_iterate(cash_flows));
    std::vector<PyValue> terms;
    terms.reserve(flows.size());
    for (std::size_t t = 0; t < flows.size(); ++t) terms.push_back(TRY(abs(flows[t]) * pow(1.0 + rate, -whole(t))));
    PyValue scale = TRY(sum(terms));
    // A NaN sum is true and is kept: the residual it leads to then fails the check.
    return qor::py::truth_value(scale) ? std::move(scale) : real(1.0);
}

PyValue npv_polynomial(const PyValue& cash_flows) {
    // The flows are listed once, not at every evaluation; a value that cannot be listed
    // gives its error at each call instead.
    return qor::py::make_function(
        [flows = qor::py::value_iterate(cash_flows)](std::span<const PyValue> arguments) -> PyResult<PyValue> {
            if (arguments.empty()) return qor::py::type_error("P(v) takes one argument");
            if (!flows) return std::unexpected(flows.error());
            return polynomial_at(*flows, arguments[0]);
        });
}

PyResult<PyValue> irr_core(const PyValue& cash_flows) {
    const std::vector<PyValue> flows = TRY(qor::py::value_iterate(cash_flows));
    std::vector<PyValue> non_zero;
    for (const PyValue& cf : flows) {
        if (!(cf == 0)) non_zero.push_back(cf);
    }
    const PyValue changes = TRY(sign_changes(non_zero));
    TRY(refuse_unless(TRY(1 <= changes), no_sign_change_message));
    if (!(changes == 1)) {
        return qor::py::value_error("the cash flows change sign " + TRY(qor::py::format_value_text(changes, "")) +
                                    " times: the internal rate of return is not unique, so none is given");
    }

    // P(v) has the sign of the first non-zero flow just above v = 0 and the other sign
    // beyond its one positive root. A value of P of exactly zero counts as not positive.
    const bool pos = TRY(is_positive(non_zero[0]));
    const PyValue p = npv_polynomial(cash_flows);
    const auto keeps_first_sign = [&](const PyValue& v) -> PyResult<bool> {
        return TRY(is_positive(TRY(qor::py::call_value(p, v)))) == pos;
    };

    PyValue lo = real(0.0);
    PyValue hi = real(1.0);
    while (TRY(keeps_first_sign(hi))) {
        lo = hi;
        hi = TRY(hi * 2);
        TRY(refuse_unless(TRY(hi < pow(real(2.0), 60)), too_close_to_minus_100_message));
    }
    // Halve until the interval cannot be split in floats; a root below 2^-247 needs more
    // than the 300 steps and keeps the interval where they leave it.
    for (int step = 0; step < 300; ++step) {
        PyValue mid = TRY((lo + hi) / 2);
        if (mid == lo || mid == hi) break;
        (TRY(keeps_first_sign(mid)) ? lo : hi) = std::move(mid);
    }

    const PyValue v = TRY((lo + hi) / 2);
    PyValue r = TRY(1.0 / v - 1.0);
    // A root beyond v = 2^54 turns into exactly -1.0, a rate that cannot be told from
    // -100% and at which no NPV exists: such a root is as unusable as one beyond the bracket.
    TRY(refuse_unless(TRY(-1 < r), too_close_to_minus_100_message));

    // Newton steps that never leave the rate at or below -100% and never make the NPV larger.
    for (int step = 0; step < 3; ++step) {
        const PyValue fr = TRY(npv_value(r, cash_flows));
        const PyValue d = TRY(npv_derivative(r, flows));
        if (d == 0) break;
        const PyValue correction = TRY(fr / d);
        if (!TRY(isfinite(correction))) break;
        PyValue next = TRY(r - correction);
        if (!TRY(-1 < next)) break;
        if (!TRY(abs(npv_value(next, cash_flows)) <= abs(fr))) break;
        r = std::move(next);
    }
    return r;
}

PyResult<PyValue> payback_flows(const PyValue& cash_flows) {
    const PyValue first = TRY(qor::py::get_item(cash_flows, whole(0)));
    TRY(refuse_unless(TRY(first < 0), first_flow_not_negative_message));
    // Every later flow is compared before any is judged.
    const std::vector<PyValue> later =
        TRY(qor::py::value_iterate(TRY(qor::py::get_slice(cash_flows, 1, std::nullopt))));
    std::vector<bool> positive;
    positive.reserve(later.size());
    for (const PyValue& x : later) positive.push_back(TRY(is_positive(x)));
    for (const bool holds : positive) TRY(refuse_unless(holds, later_flows_not_positive_message));

    PyValue cumulative = first;
    for (std::size_t k = 0; k < later.size(); ++k) {
        const PyValue previous = std::exchange(cumulative, TRY(cumulative + later[k]));
        if (TRY(0 <= cumulative)) {
            // (t - 1) + (-previous) / CFt for period t = k + 1
            return whole(k) + (-previous) / later[k];
        }
    }
    return qor::py::value_error(std::string(not_recovered_message));
}

}  // namespace valmora

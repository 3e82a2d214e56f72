#include "procedures/kernels/cash_flows.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "procedures/kernels/near_zero.h"
#include "procedures/kernels/sequence_items.h"
#include "procedures/kernels/summed_terms.h"
#include "py/function.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "pyfmt/format.h"
#include "solving/formula.h"

namespace valmora {

using namespace formula;

namespace {

// 0 < x, with the int 0: the test by which a flow or a value of P counts as positive.
PyResult<bool> is_positive(const PyValue& x) { return 0 < x; }

// A flow as the sums take it: times `scale` where one is given (see in_flows_range).
PyResult<PyValue> scaled(const PyValue& cf, const PyValue* scale) {
    if (!scale) return cf;
    return cf * *scale;
}

// |cf| as a double, for a float or a machine int; none for a value of another kind.
std::optional<double> flow_size(const PyValue& cf) {
    if (cf.is(qor::py::Kind::Float)) return std::fabs(cf.as_float());
    if (cf.is_integer_like()) return std::fabs(static_cast<double>(cf.integer_like_value()));
    return std::nullopt;
}

// Whether cf * v ** t can be an ordinary double though `power`, v ** t in doubles, is
// subnormal or zero. Such a double is its bits' count of steps of 2^-1074, and pow lands
// within a step of v ** t, so v ** t is below (count + 1) 2^-1074 and the term below 2^-1022
// wherever |cf| (count + 1) is below 2^52; comparing with 2^51 leaves room for the roundings
// of that product, of an int flow's conversion and of the halves. Most terms of a long list
// fall far below it while the bisection tries a small v: a term that is subnormal anyway
// keeps its one power, where the halves would cost two more powers and more of the slow
// arithmetic on subnormals. The test itself stays on ordinary doubles for that reason.
bool may_be_normal_term(const PyValue& cf, const PyValue& power) {
    const std::optional<double> size = flow_size(cf);
    if (!size || !power.is(qor::py::Kind::Float)) return true;
    const auto steps = std::bit_cast<std::uint64_t>(std::fabs(power.as_float()));
    return !(*size * static_cast<double>(steps + 1) < 0x1p51);
}

// cf * v ** (t // 2) * v ** (t - t // 2): two powers each closer to 1 than v ** t. Out of
// the loop's way, since few terms of any list need it.
[[gnu::cold]] PyResult<PyValue> term_in_halves(const PyValue& cf, const PyValue& v, std::size_t t) {
    const std::size_t half = t / 2;
    return cf * pow(v, whole(half)) * pow(v, whole(t - half));
}

// cf * v ** t, given `power`, v ** t in doubles. Near a root close to zero, a rate far beyond
// 100%, the power can fall among the subnormals or to zero though the term, a large flow
// times it, is an ordinary double: the power is then taken in two halves instead.
PyResult<PyValue> term_at(const PyValue& cf, const PyValue& v, std::size_t t, const PyValue& power) {
    if (t >= 2 && below_normal(power) && may_be_normal_term(cf, power)) return term_in_halves(cf, v, t);
    return cf * power;
}

// sum([cf * v ** t for (t, cf) in enumerate(flows)]). A higher power of a float v between 0
// and 1 is smaller and pow lands within a fraction of a step of it, so once one power has
// underflowed to zero every later one is zero as well: those are given without pow, the
// costliest step of a long list, whose powers of a v well below 1 mostly vanish while the
// bisection tries it.
PyResult<PyValue> polynomial_at(std::span<const PyValue> flows, const PyValue& v, const PyValue* scale = nullptr) {
    SummedTerms terms(flows.size());
    const bool shrinking = v.is(qor::py::Kind::Float) && 0.0 < v.as_float() && v.as_float() < 1.0;
    bool vanished = false;
    for (std::size_t t = 0; t < flows.size(); ++t) {
        const PyValue power = vanished ? real(0.0) : TRY(pow(v, whole(t)));
        vanished = shrinking && power.as_float() == 0.0;
        terms.add(TRY(term_at(TRY(scaled(flows[t], scale)), v, t, power)));
    }
    return terms.sum();
}

// The derivative of the NPV with respect to the rate:
// sum([(-t * cf) * (1.0 + r) ** (-t - 1) for (t, cf) in enumerate(flows)])
PyResult<PyValue> npv_derivative(const PyValue& r, std::span<const PyValue> flows) {
    SummedTerms terms(flows.size());
    for (std::size_t k = 0; k < flows.size(); ++k) {
        const PyValue minus_t = TRY(-whole(k));
        terms.add(TRY((minus_t * flows[k]) * pow(1.0 + r, minus_t - 1)));
    }
    return terms.sum();
}

// Near a zero rate the discount factor 1 / (1 + rate) keeps few of the rate's digits, and an
// NPV much smaller than its flows, as near the IRR, is left with little but that rounding. The
// NPV is then the exact sum of the flows plus what discounting changes of each,
// sum(flows) + sum(cf * expm1(-t * log1p(rate))), both sums of terms that carry their digits.
// The first flow is taken as `first`.
PyResult<PyValue> npv_near_zero(const PyValue& rate, std::span<const PyValue> flows, const PyValue& first,
                                const PyValue* scale) {
    const PyValue log_growth = TRY(log1p(rate));
    SummedTerms undiscounted(flows.size());
    SummedTerms changes(flows.size());
    for (std::size_t t = 0; t < flows.size(); ++t) {
        const PyValue cf = TRY(scaled(t == 0 ? first : flows[t], scale));
        undiscounted.add(cf);
        changes.add(TRY(cf * expm1(-whole(t) * log_growth)));
    }
    return undiscounted.sum() + changes.sum();
}

// How near 1 + rate comes to 0 before the rate's last place moves it by more than 2^-33 of
// itself.
constexpr double near_minus_100 = 0x1p-20;

// The number of sign changes between neighbouring non-zero flows; zeros keep their
// periods for the NPV but never separate two signs. The first non-zero flow, if any, comes
// with it.
// Whether any non-zero flow lies among the subnormals comes with them, read on the same pass.
struct SignChanges {
    PyValue count;
    const PyValue* first_non_zero = nullptr;
    bool any_subnormal = false;
};

PyResult<SignChanges> sign_changes(std::span<const PyValue> flows) {
    std::int64_t changes = 0;
    const PyValue* first = nullptr;
    const PyValue* previous = nullptr;
    bool any_subnormal = false;
    for (const PyValue& cf : flows) {
        if (cf == 0) continue;
        if (previous && TRY(is_positive(*previous)) != TRY(is_positive(cf))) ++changes;
        if (!first) first = &cf;
        previous = &cf;
        any_subnormal = any_subnormal || below_normal(cf);
    }
    return SignChanges{whole(changes), first, any_subnormal};
}

// Horner's rule over the flows from the last to the first, the first taken as `first`.
PyResult<PyValue> nested_npv(const PyValue& v, std::span<const PyValue> flows, const PyValue& first,
                             const PyValue* scale) {
    PyValue total = real(0.0);
    for (std::size_t t = flows.size(); t-- > 0;) total = TRY(total * v + scaled(t == 0 ? first : flows[t], scale));
    return total;
}

// The NPV of the flows with the first one taken as `first_flow`, by Horner's rule in v or,
// near a zero rate, by the flows' changes.
PyResult<PyValue> plain_discounted_flows(const PyValue& rate, const PyValue& v, std::span<const PyValue> flows,
                                         const PyValue& first_flow, bool near_zero_rate) {
    const auto npv_of = [&](const PyValue* scale) {
        return near_zero_rate ? npv_near_zero(rate, flows, first_flow, scale)
                              : nested_npv(v, flows, first_flow, scale);
    };
    return in_flows_range(TRY(npv_of(nullptr)), flows, npv_of);
}

// The NPV of the flows with the first one taken as `first`, or as it stands where that is null.
// Flows among the subnormals, or so small that their discounted values fall there, lose
// digits in every product with v; an NPV below the normal doubles is then taken of the flows
// lifted by a power of two (see tiny_flows_lift) and put back once, rounding only there.
PyResult<PyValue> discounted_flows(const PyValue& rate, const PyValue& cash_flows, const PyValue* first) {
    const PyValue v = TRY(1.0 / (1.0 + rate));
    const SequenceItems flows = TRY(SequenceItems::of(cash_flows));
    if (flows.size() == 0) return real(0.0);
    const PyValue& first_flow = first ? *first : flows[0];
    const bool near_zero_rate = TRY(is_near_zero(rate));
    PyValue npv = TRY(plain_discounted_flows(rate, v, flows.items(), first_flow, near_zero_rate));
    if (!npv.is(qor::py::Kind::Float) || !below_normal(npv.as_float())) return npv;
    const int lift = first_flow.is(qor::py::Kind::Float) ? tiny_flows_lift(flows.items()) : 0;
    if (lift == 0) return npv;
    const SequenceItems lifted = TRY(SequenceItems::of(lifted_flows(flows.items(), lift)));
    const PyValue lifted_first = real(std::ldexp(first_flow.as_float(), lift));
    const PyValue lifted_npv = TRY(plain_discounted_flows(rate, v, lifted.items(), lifted_first, near_zero_rate));
    if (!lifted_npv.is(qor::py::Kind::Float)) return npv;
    return real(std::ldexp(lifted_npv.as_float(), -lift));
}

// |NPV| relative to npv_scale, as npv_residual describes it, at the rate as it stands.
PyResult<PyValue> npv_measure(const PyValue& rate, const PyValue& cash_flows) {
    const PyValue npv = TRY(npv_value(rate, cash_flows));
    // An NPV below the normal doubles, near a root of flows that are tiny themselves, keeps
    // few digits: the measure, which no common power of two of the flows changes, is then
    // taken of the lifted flows.
    if (npv.is(qor::py::Kind::Float) && below_normal(npv.as_float())) {
        const SequenceItems flows = TRY(SequenceItems::of(cash_flows));
        const int lift = tiny_flows_lift(flows.items());
        if (lift > 0) return npv_measure(rate, lifted_flows(flows.items(), lift));
    }
    const PyValue scale = TRY(npv_scale(rate, cash_flows));
    if (!scale.is(qor::py::Kind::Float) || std::isfinite(scale.as_float()) || !npv.is(qor::py::Kind::Float)) {
        return abs(npv) / scale;
    }
    const int shift = flows_exponent(TRY(SequenceItems::of(cash_flows)).items());
    if (shift <= 0) return abs(npv) / scale;
    const PyValue flow_scale = real(std::ldexp(1.0, -shift));
    return abs(real(std::ldexp(npv.as_float(), -shift))) / npv_scale(rate, cash_flows, &flow_scale);
}

// Whether the NPV changes sign between the doubles either side of the rate, or vanishes at one:
// the root then lies within the rate's last place, as near as any double can come.
PyResult<bool> root_within_last_place(double rate, const PyValue& cash_flows) {
    const double below = std::nextafter(rate, -std::numeric_limits<double>::infinity());
    const double above = std::nextafter(rate, std::numeric_limits<double>::infinity());
    if (!(below > -1.0)) return false;
    const PyValue npv_below = TRY(npv_value(real(below), cash_flows));
    const PyValue npv_above = TRY(npv_value(real(above), cash_flows));
    return TRY(npv_below * npv_above <= 0);
}

}  // namespace

PyResult<PyValue> npv_value(const PyValue& rate, const PyValue& cash_flows) {
    return discounted_flows(rate, cash_flows, nullptr);
}

PyResult<PyValue> later_flows_npv(const PyValue& rate, const PyValue& cash_flows) {
    const PyValue none_at_start = real(0.0);
    return discounted_flows(rate, cash_flows, &none_at_start);
}

int tiny_flows_lift(std::span<const PyValue> flows) {
    double largest = 0.0;
    double smallest = std::numeric_limits<double>::infinity();
    for (const PyValue& cf : flows) {
        if (!cf.is(qor::py::Kind::Float) || !std::isfinite(cf.as_float())) return 0;
        const double size = std::fabs(cf.as_float());
        if (size == 0.0) continue;
        largest = std::fmax(largest, size);
        smallest = std::fmin(smallest, size);
    }
    if (largest == 0.0) return 0;
    int largest_exponent = 0;
    int smallest_exponent = 0;
    std::frexp(largest, &largest_exponent);
    std::frexp(smallest, &smallest_exponent);
    constexpr int smallest_lifted_exponent = -958;
    constexpr int largest_lifted_exponent = 960;
    const int lift = std::max(-largest_exponent, smallest_lifted_exponent - smallest_exponent);
    return std::max(0, std::min(lift, largest_lifted_exponent - largest_exponent));
}

PyValue lifted_flows(std::span<const PyValue> flows, int lift) {
    std::vector<PyValue> lifted;
    lifted.reserve(flows.size());
    for (const PyValue& cf : flows) lifted.push_back(real(std::ldexp(cf.as_float(), lift)));
    return qor::py::make_list(std::move(lifted));
}

int flows_exponent(std::span<const PyValue> flows) {
    double largest = 0.0;
    for (const PyValue& cf : flows) {
        if (!cf.is(qor::py::Kind::Float) || !std::isfinite(cf.as_float())) continue;
        largest = std::fmax(largest, std::fabs(cf.as_float()));
    }
    int exponent = 0;
    std::frexp(largest, &exponent);
    return exponent;
}

PyResult<PyValue> npv_scale(const PyValue& rate, const PyValue& cash_flows, const PyValue* flow_scale) {
    const SequenceItems flows = TRY(SequenceItems::of(cash_flows));
    SummedTerms terms(flows.size());
    for (std::size_t t = 0; t < flows.size(); ++t) {
        terms.add(TRY(abs(scaled(flows[t], flow_scale)) * pow(1.0 + rate, -whole(t))));
    }
    PyValue scale = TRY(terms.sum());
    // A NaN sum is true and is kept: the residual it leads to then fails the check.
    return qor::py::truth_value(scale) ? std::move(scale) : real(1.0);
}

PyResult<PyValue> npv_residual(const PyValue& rate, const PyValue& cash_flows) {
    // Within about 1e-6 of -100%, the rate's own rounding moves 1 + rate, and so the NPV, by
    // more than the measure could show: a rate whose neighbours bracket the root is as near
    // as a double gets.
    if (rate.is(qor::py::Kind::Float) && std::fabs(1.0 + rate.as_float()) < near_minus_100 &&
        TRY(root_within_last_place(rate.as_float(), cash_flows))) {
        return real(0.0);
    }
    return npv_measure(rate, cash_flows);
}

PyValue npv_polynomial(const PyValue& cash_flows) {
    // The flows are read where they stand, or listed once when they are not a list or tuple;
    // a value that cannot be listed gives its error at each call instead.
    return qor::py::make_function(
        [flows = SequenceItems::of(cash_flows)](std::span<const PyValue> arguments) -> PyResult<PyValue> {
            if (arguments.empty()) return qor::py::type_error("P(v) takes one argument");
            if (!flows) return std::unexpected(flows.error());
            const PyValue& v = arguments[0];
            return in_flows_range(TRY(polynomial_at(flows->items(), v)), flows->items(),
                                  [&](const PyValue* scale) { return polynomial_at(flows->items(), v, scale); });
        });
}

PyResult<PyValue> irr_core(const PyValue& cash_flows) {
    const SequenceItems flows = TRY(SequenceItems::of(cash_flows));
    const SignChanges changes = TRY(sign_changes(flows.items()));
    TRY(refuse_unless(TRY(1 <= changes.count), no_sign_change_message));
    if (!(changes.count == 1)) {
        return qor::py::value_error("the cash flows change sign " + TRY(qor::py::format_value_text(changes.count, "")) +
                                    " times: the internal rate of return is not unique, so none is given");
    }

    // The rate is the same for the flows times any power of two: flows among the subnormals,
    // whose products with v keep few digits or none, are lifted first.
    if (changes.any_subnormal) {
        const int lift = tiny_flows_lift(flows.items());
        if (lift > 0) return irr_core(lifted_flows(flows.items(), lift));
    }

    // P(v) has the sign of the first non-zero flow just above v = 0 and the other sign
    // beyond its one positive root. A value of P of exactly zero counts as not positive.
    const bool pos = TRY(is_positive(*changes.first_non_zero));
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
    // than the 300 steps and keeps the interval where they leave it. Where the 300 steps
    // leave the root below all of them, under 2^-300 (a rate beyond about 2e90, from a flow
    // near the largest double or an investment near the smallest), they go on: at most some
    // 1100 halvings reach the smallest doubles and split the interval there.
    int most_steps = 300;
    for (int step = 0; step < most_steps; ++step) {
        PyValue mid = TRY((lo + hi) / 2);
        if (mid == lo || mid == hi) break;
        (TRY(keeps_first_sign(mid)) ? lo : hi) = std::move(mid);
        if (step == most_steps - 1 && most_steps == 300 && is_zero(lo)) most_steps = 1500;
    }

    const PyValue v = TRY((lo + hi) / 2);
    // A root among the smallest doubles, or below them, is a rate beyond the largest.
    if (is_zero(v)) return beyond_largest({"the internal rate of return"});
    PyValue r = TRY(1.0 / v - 1.0);
    if (!TRY(isfinite(r))) return beyond_largest({"the internal rate of return"});
    // A root beyond v = 2^54 turns into exactly -1.0, a rate that cannot be told from
    // -100% and at which no NPV exists: such a root is as unusable as one beyond the bracket.
    TRY(refuse_unless(TRY(-1 < r), too_close_to_minus_100_message));

    // Newton steps that never leave the rate at or below -100% and never make the NPV larger.
    for (int step = 0; step < 3; ++step) {
        const PyValue fr = TRY(npv_value(r, cash_flows));
        const PyValue d = TRY(npv_derivative(r, flows.items()));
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
    // Every later flow is compared before any is judged. A list's or tuple's later flows
    // are read where they stand.
    const bool in_place = cash_flows.is(qor::py::Kind::List) || cash_flows.is(qor::py::Kind::Tuple);
    const SequenceItems items =
        TRY(SequenceItems::of(in_place ? cash_flows : TRY(qor::py::get_slice(cash_flows, 1, std::nullopt))));
    const std::span<const PyValue> later = in_place ? items.items().subspan(1) : items.items();
    bool all_positive = true;
    for (const PyValue& x : later) all_positive = TRY(is_positive(x)) && all_positive;
    TRY(refuse_unless(all_positive, later_flows_not_positive_message));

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

#pragma once

// Discounted-cash-flow arithmetic shared by the procedures that value a list of cash flows
// [CF0, CF1, ..., CFn], CF0 at time 0 and CFt at the end of period t. Every step is a
// runtime operation on runtime values, so int and float results, true division, the
// errors of powers beyond the float range and the work limit all follow the runtime. The
// routines keep no state and never change the values they are given.

#include <cmath>
#include <span>
#include <string_view>

#include "py/result.h"
#include "py/value.h"
#include "solving/range_limits.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

inline constexpr std::string_view no_sign_change_message =
    "the cash flows never change sign: there is no internal rate of return";
inline constexpr std::string_view too_close_to_minus_100_message = "the internal rate of return is too close to -100%";
inline constexpr std::string_view first_flow_not_negative_message =
    "the first cash flow (the investment at time 0) must be negative";
inline constexpr std::string_view later_flows_not_positive_message =
    "the payback period is defined here for cash flows after time 0 that are all positive";
inline constexpr std::string_view not_recovered_message = "the investment is not recovered within the cash flows given";

// The net present value sum CFt (1 + rate)^-t, by Horner's rule in v = 1 / (1 + rate) from
// the last flow to the first, starting from the float 0.0; near a zero rate (below 1e-4 in
// size), as the sum of the flows and of each flow's change by discounting. A rate of exactly
// -1 fails with ZeroDivision, even for no flows. An NPV below the normal doubles, which the
// products of tiny flows with v leave with few digits, is taken of the flows lifted by
// tiny_flows_lift and rounded back once.
PyResult<PyValue> npv_value(const PyValue& rate, const PyValue& cash_flows);

// The same NPV of the flows after time 0, which keep their periods: CF0 counts as 0.0.
PyResult<PyValue> later_flows_npv(const PyValue& rate, const PyValue& cash_flows);

// The yardstick for an NPV residual: sum |CFt| (1.0 + rate)^-t, or 1.0 when that sum is
// zero (no flows, all flows zero), so a caller can always divide by it. With `flow_scale`,
// every flow is first multiplied by it.
PyResult<PyValue> npv_scale(const PyValue& rate, const PyValue& cash_flows, const PyValue* flow_scale = nullptr);

// |NPV of the flows at the rate| relative to npv_scale at that rate: how far the rate is from
// a root. Where the yardstick passes the largest double, both are taken of the flows times
// 2^-e (see flows_exponent), and where the NPV falls below the normal doubles, of the flows
// lifted by tiny_flows_lift, so that the measure keeps its meaning.
PyResult<PyValue> npv_residual(const PyValue& rate, const PyValue& cash_flows);

// The e of the largest finite float flow in size, m 2^e with 0.5 <= m < 1, or 0 for none:
// the flows times 2^-e are below 1 in size, exactly, but for flows so much smaller than the
// largest that they fall among the subnormals.
int flows_exponent(std::span<const PyValue> flows);

// The power of two, 2^k with k > 0, by which flows below the normal doubles are lifted exactly
// before a step that only their ratios decide: it brings the largest flow in size into
// [0.5, 1), or, where that would leave the smallest nonzero one among the subnormals, brings
// that one to 2^-958, so that its products with discount factors keep their digits, as far as
// the largest stays below 2^960. 0 where no lift is needed or any flow is not a finite float.
int tiny_flows_lift(std::span<const PyValue> flows);

// The flows times 2^lift, as a list of floats: exact, as no flow is pushed past either end.
PyValue lifted_flows(std::span<const PyValue> flows, int lift);

// A sum over the flows, `plain`, that came out infinite or NaN where flows near the largest
// double carry it, or its partial sums, past that double though the sum itself may be in
// range. It is taken again by `sum_of(&scale)` of the flows times scale = 2^-e, with e from
// flows_exponent, and multiplied back by 2^e: a result that is still infinite is truly that
// large. A finite sum, and one whose largest flow is below 1 (where powers of the discount
// factor are what ran away), are kept as they are.
template <class SumOf>
PyResult<PyValue> in_flows_range(const PyValue& plain, std::span<const PyValue> flows, SumOf sum_of) {
    if (!plain.is(qor::py::Kind::Float) || std::isfinite(plain.as_float())) return plain;
    const int shift = flows_exponent(flows);
    if (shift <= 0) return plain;
    const PyValue scale = PyValue::floating(std::ldexp(1.0, -shift));
    const PyValue sum = TRY(sum_of(&scale));
    if (!sum.is(qor::py::Kind::Float)) return plain;
    return PyValue::floating(std::ldexp(sum.as_float(), shift));
}

// P(v) = CF0 + CF1 v + ... + CFn v^n as a function value of one argument; it holds its own
// reference to the flows, a list or tuple read where it stands.
PyValue npv_polynomial(const PyValue& cash_flows);

// The internal rate of return, given only when the non-zero flows change sign exactly once:
// the unique positive root of P(v) is bracketed from v = 1 by doubling, bisected, turned
// back into r = 1/v - 1 and polished by at most three Newton steps that never make the NPV
// larger. Refuses with a Value error (no sign change, several, or a root so close to -100%
// that the rate cannot be told from -1); other runtime errors pass through.
PyResult<PyValue> irr_core(const PyValue& cash_flows);

// The simple payback period: for the first period t whose cumulative flow reaches 0 or
// more, (t - 1) plus the fraction of period t needed to recover what was still open.
// Refuses a first flow that is not negative, any later flow that is not positive and an
// investment that the flows never recover.
PyResult<PyValue> payback_flows(const PyValue& cash_flows);

// What a rate compounded over many periods, or one near -100% discounted over them, grows past.
inline constexpr RangeLimit compounding_past_the_doubles{"the compounding at the rate over the periods"};

}  // namespace valmora

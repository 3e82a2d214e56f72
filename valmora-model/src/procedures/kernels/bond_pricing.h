#pragma once

// What the coupon-bond procedures share: reading a bond's terms, its price at a yield in
// closed form and as a sum of discounted flows, the objective of the yield search and the
// re-check of a yield. All of them compute with the runtime's operators, so the kinds of
// the operands and the order of the steps decide the exact bits of the results.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "py/error.h"
#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// A level-coupon bond per coupon period. The five values are released with the record.
struct BondTerms {
    PyValue face;         // float, above 0
    PyValue coupon_rate;  // float, the annual coupon rate, 0 <= coupon_rate < 1
    PyValue frequency;    // int, coupons a year: 1, 2, 3, 4, 6 or 12
    PyValue periods;      // int, the number of coupon periods, 1 to 12000
    PyValue coupon;       // float, the coupon per period, face * coupon_rate / frequency
};

// Validates face, coupon_rate, frequency and years, in that order (the frequency before the
// term, whose count of periods depends on it), and derives the bond's terms. Only the first
// refused input is reported, as a Value error with the user's message.
PyResult<BondTerms> require_bond_inputs(const PyValue& face, const PyValue& coupon_rate, const PyValue& years,
                                        const PyValue& frequency);

// A bond whose face is scaled by a power of two into [0.5, 1), and that power's exponent.
// Every present value, and every sum of them, scales exactly with the face as long as it
// stays a normal double, so a bond whose sums pass the largest double, or whose price falls
// below the normal doubles, is priced in this form and its price scaled back; durations and
// convexities, being ratios, need no scaling back.
struct BondAtUnitScale {
    BondTerms bond;  // the coupon worked out afresh from the scaled face
    int exponent;    // face = scaled face * 2^exponent
};

PyResult<BondAtUnitScale> at_unit_scale(const BondTerms& bond);

// The price at the yield per period y: c (1 - (1 + y)^-n) / y + F (1 + y)^-n, the coupons
// as an annuity and the discounted face; c n + F where 1 + y equals 1, a zero yield or one
// too small to change it, so that the coupons never vanish with the cancelled difference.
// A discount (1 + y)^-n beyond the double range, at a yield near -100%, can still leave the
// price of a small face within it: the price is then (F + c / -y) d - c / -y with d taken as
// four quarter powers. A quarter power beyond the double range is an Overflow error; a price
// beyond it, infinite.
PyResult<PyValue> bond_price_at_yield(const PyValue& face, const PyValue& coupon, const PyValue& periods,
                                      const PyValue& y);

// The refusal of a price at the yield per period y that rounded to zero, the worth of a
// far-off face at a high yield falling below the smallest double, before `consequence`
// divides by it; its order of magnitude is worked out in logarithms.
qor::py::Failure vanished_price(const BondTerms& bond, const PyValue& y, std::string_view quantity,
                                std::string_view consequence);

// The discount of k periods at the yield per period y: v ** k with v = 1 / (1 + y), or near a
// zero yield exp(-k log1p(y)), which does not carry the rounding of 1 + y into every period.
class PeriodDiscount {
public:
    static PyResult<PeriodDiscount> at_yield(const PyValue& y);
    PyResult<PyValue> operator()(std::int64_t k) const;

    // amount v^k. Where v^k passes the largest double, at a yield near -100%, a small amount
    // can still be worth an ordinary number: it is then discounted by v^(k/2) and by the
    // rest of the power in turn, each partial product lying between the amount and its worth.
    PyResult<PyValue> times(const PyValue& amount, std::int64_t k) const;

private:
    PeriodDiscount(PyValue v, std::optional<PyValue> log_growth) : v_(std::move(v)), log_growth_(std::move(log_growth)) {}

    PyValue v_;
    std::optional<PyValue> log_growth_;  // log1p(y), near a zero yield
};

// The present value of each of the n periods' flows at `discount`, in order: c v^k, the last
// with F v^n added. Each is a runtime float, kept as its double for the exactly rounded sums
// that take them.
PyResult<std::vector<double>> discounted_flows(const PyValue& face, const PyValue& coupon, const PyValue& periods,
                                               const PeriodDiscount& discount);

// a == b by the runtime's equality, which for two floats is the comparison of their doubles:
// the yield search and the pricing ask it hundreds of times a solve.
bool same_number(const PyValue& a, const PyValue& b);

// The double of a term a formula computed: a float, or an int as its float.
PyResult<double> term_value(const PyResult<PyValue>& term);

// |P(ytm / m) - price| / max(1.0, price), where P prices the bond as the exactly rounded sum
// of its discounted flows: that sum has all its digits at any yield, also one a hair from 0,
// where the closed form's 1 - (1 + y)^-n has none left.
PyResult<PyValue> bond_ytm_residual(const PyValue& face, const PyValue& coupon_rate, const PyValue& frequency,
                                    const PyValue& periods, const PyValue& ytm, const PyValue& price);

// A function value of one argument, the yield per period y: the bond's price at y less
// `price`. A price beyond the double range (an Overflow, far below the yield) counts as +inf,
// so the gap keeps its sign for a bisection; any other error passes through, such as the one
// of a call without a yield.
PyValue bond_yield_gap(PyValue face, PyValue coupon, PyValue periods, PyValue price);

}  // namespace valmora

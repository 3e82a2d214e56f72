/*
 * Prices a fixed-coupon bond and checks its inputs: require_bond_inputs turns the user's face,
 * coupon rate, years and frequency into BondTerms, which bond_price_at_yield, at_unit_scale and
 * vanished_price read. The price at a per-period yield is the coupons as an annuity plus the
 * discounted face, with separate routes where 1 + y rounds to 1, where y is near zero and where
 * the discount factor overflows. PeriodDiscount discounts one cash flow at a time, and
 * discounted_flows lists them for an exact fsum in bond_ytm_residual. bond_yield_gap wraps the
 * price minus a target price as a one-argument function of the yield.
 */
#include "procedures/kernels/bond_pricing.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string_view>

#include "procedures/kernels/annuity_factors.h"
#include "procedures/kernels/near_zero.h"
#include "procedures/kernels/payment_periods.h"
#include "py/convert.h"
#include "py/function.h"
#include "py/objects.h"
#include "py/remainder.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

using namespace formula;

namespace {

constexpr std::string_view coupon_rate_message = "coupon_rate must be a decimal between 0 and 1 (write 5% or 0.05)";
constexpr std::string_view frequency_message = "frequency is 1, 2, 3, 4, 6 or 12 coupons a year";

// Coupons are paid on a calendar that divides the year evenly in months.
constexpr std::int64_t months_a_year = 12;

}  // namespace

// Two floats compare by their doubles; any other pair uses PyValue equality.
bool same_number(const PyValue& a, const PyValue& b) {
    if (a.is(qor::py::Kind::Float) && b.is(qor::py::Kind::Float)) return a.as_float() == b.as_float();
    return a == b;
}

// The checks run in argument-independent order (face, rate, frequency, years), so the first one
// that fails supplies the user's message; a rate of exactly 1 is refused, 0 is allowed.
PyResult<BondTerms> require_bond_inputs(const PyValue& face, const PyValue& coupon_rate, const PyValue& years,
                                        const PyValue& frequency) {
    const PyValue f = TRY(require_positive("face", face));
    const PyValue rate = TRY(require_finite("coupon_rate", coupon_rate));
    TRY(refuse_unless(TRY(0 <= rate) && TRY(rate < 1), coupon_rate_message));
    const PyValue m = TRY(require_whole_number("frequency", frequency, whole(1), whole(months_a_year)));
    // A frequency passes only if it divides 12: 5 gives 12 % 5 = 2 and is refused, 6 gives 0 and
    // passes.
    TRY(refuse_unless(TRY(qor::py::op_mod(whole(months_a_year), m)) == 0, frequency_message));
    const PyValue y = TRY(require_positive("years", years));
    const PyValue n = TRY(payment_periods(y, m, "years"));
    const PyValue c = TRY((f * rate) / m);
    return BondTerms{f, rate, m, n, c};
}

// frexp puts the face's significand in [0.5, 1) with face = significand x 2^exponent, e.g. 1000
// becomes 0.9765625 x 2^10; the coupon is recomputed from the scaled face so both share that power
// of two.
PyResult<BondAtUnitScale> at_unit_scale(const BondTerms& bond) {
    int exponent = 0;
    const double significand = std::frexp(bond.face.as_float(), &exponent);
    const PyValue face = real(significand);
    PyValue coupon = TRY((face * bond.coupon_rate) / bond.frequency);
    BondTerms scaled{face, bond.coupon_rate, bond.frequency, bond.periods, std::move(coupon)};
    return BondAtUnitScale{std::move(scaled), exponent};
}

PyResult<PyValue> bond_price_at_yield(const PyValue& face, const PyValue& coupon, const PyValue& periods,
                                      const PyValue& y) {
    const PyValue growth = TRY(1 + y);
    // A yield whose 1 + y rounds to exactly 1 gets the undiscounted sum of coupons plus the face.
    if (same_number(growth, real(1.0))) return (coupon * periods) + face;
    // Near a zero yield 1 - d cancels nearly all its digits and rounding 1 + y takes the rest
    // (at a yield of 6e-16 the coupons' worth would come out 40% short): the annuity's own
    // repaid share keeps them, and the face is discounted by exp of the power's exponent.
    // Elsewhere it is 1 - d to the bit.
    if (TRY(is_near_zero(y))) {
        return ((coupon * TRY(repaid_share(y, periods))) / y) + (face * compound_factor(y, TRY(-periods)));
    }
    // Another failure of pow is returned as it is; only an overflow reaches the quartered power
    // below.
    const PyResult<PyValue> d = pow(growth, -periods);
    if (d) return ((coupon * (1 - *d)) / y) + (face * *d);
    if (!overflowed(d)) return d;
    // d is then beyond 2^1024, so d - 1 is d to the bit.
    const PyValue quarter = TRY(pow(growth, TRY(-periods / 4)));
    const PyValue annuity = TRY(coupon / (-y));
    // Algebraically c (1 - d) / y + F d rewritten as (F - c/y) d + c/y, with d built as four
    // multiplications by growth^(-n/4).
    return (face + annuity) * quarter * quarter * quarter * quarter - annuity;
}

// The two decades are summed in logarithms by decade_of_sum, so the message can report the price's
// size even where the double rounded to zero.
qor::py::Failure vanished_price(const BondTerms& bond, const PyValue& y, std::string_view quantity,
                                std::string_view consequence) {
    // In logarithms, where neither the face's discount nor the coupons' worth underflows: the
    // face F (1 + y)^-n and the coupons F rate / m (1 - (1 + y)^-n) / y.
    const double per_period = y.as_float();
    const auto n = static_cast<double>(bond.periods.as_int());
    const double log_face = std::log10(bond.face.as_float());
    const double log_growth = std::log1p(per_period);
    const double log_coupon = log_face + std::log10(bond.coupon_rate.as_float()) -
                              std::log10(static_cast<double>(bond.frequency.as_int()));
    const double decades[] = {
        log_face - n * log_growth / std::numbers::ln10,
        log_coupon + std::log10(-std::expm1(-n * log_growth)) - std::log10(per_period),
    };
    return vanished(quantity, decade_of_sum(decades), consequence);
}

// Passes an earlier failure through unchanged; otherwise converts the value to a double.
PyResult<double> term_value(const PyResult<PyValue>& term) {
    if (!term) return std::unexpected(term.error());
    return qor::py::value_to_float(*term);
}

// Near zero the log1p of the yield is kept as well, so powers come from exp(-k log1p(y)) rather
// than from the rounded 1 / (1 + y).
PyResult<PeriodDiscount> PeriodDiscount::at_yield(const PyValue& y) {
    PyValue v = TRY(1 / (1 + y));
    if (!TRY(is_near_zero(y))) return PeriodDiscount(std::move(v), std::nullopt);
    return PeriodDiscount(std::move(v), TRY(log1p(y)));
}

PyResult<PyValue> PeriodDiscount::operator()(std::int64_t k) const {
    if (log_growth_) return exp(-whole(k) * *log_growth_);
    return pow(v_, whole(k));
}

PyResult<PyValue> PeriodDiscount::times(const PyValue& amount, std::int64_t k) const {
    const PyResult<PyValue> discount = (*this)(k);
    if (discount) return amount * *discount;
    if (!overflowed(discount)) return discount;
    // On overflow the power is split, e.g. k = 7 into 3 and 4, and the amount is multiplied by
    // each half in turn.
    const std::int64_t half = k / 2;
    return (amount * (*this)(half)) * (*this)(k - half);
}

PyResult<std::vector<double>> discounted_flows(const PyValue& face, const PyValue& coupon, const PyValue& periods,
                                               const PeriodDiscount& discount) {
    // Periods must be an int; zero or negative periods leave no flows and end in index_error.
    if (!periods.is(qor::py::Kind::Int)) return qor::py::type_error("the number of periods must be an int");
    const std::int64_t n = periods.as_int();
    std::vector<double> flows;
    flows.reserve(n > 0 ? static_cast<std::size_t>(n) : 0);
    for (std::int64_t k = 1; k <= n; ++k) flows.push_back(TRY(term_value(discount.times(coupon, k))));
    if (flows.empty()) return qor::py::index_error();  // no last flow to take the face
    // The face is added to the last coupon's flow, both discounted n periods.
    flows.back() = TRY(term_value(real(flows.back()) + discount.times(face, n)));
    return flows;
}

PyResult<PyValue> bond_ytm_residual(const PyValue& face, const PyValue& coupon_rate, const PyValue& frequency,
                                    const PyValue& periods, const PyValue& ytm, const PyValue& price) {
    const PyValue c = TRY((face * coupon_rate) / frequency);
    const PyValue y = TRY(ytm / frequency);
    const PyValue model = TRY(qor::py::math_fsum(TRY(discounted_flows(face, c, periods, TRY(PeriodDiscount::at_yield(y))))));
    // The gap is relative to the price once the price exceeds 1, absolute below that.
    return abs(model - price) / max_of(1.0, price);
}

PyValue bond_yield_gap(PyValue face, PyValue coupon, PyValue periods, PyValue price) {
    return qor::py::make_function([face = std::move(face), coupon = std::move(coupon), periods = std::move(periods),
                                   price = std::move(price)](std::span<const PyValue> arguments) -> PyResult<PyValue> {
        // A call with no argument reads the yield as None.
        const PyValue y = arguments.empty() ? PyValue::none() : arguments.front();
        PyResult<PyValue> gap = bond_price_at_yield(face, coupon, periods, y) - price;
        // An overflowing price is reported as +infinity rather than as a failure.
        if (overflowed(gap)) return real(std::numeric_limits<double>::infinity());
        return gap;
    });
}

}  // namespace valmora

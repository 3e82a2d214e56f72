// Level-coupon bonds on a coupon date: the price from the yield, the duration and convexity
// that measure its sensitivity to the yield, the yield that a price implies, and the price
// change for a change of the yield.

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/bond_pricing.h"
#include "procedures/kernels/near_zero.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/solve_and_check.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view no_yield_message = "no yield between -50% and 100% per period gives this price";
constexpr std::string_view yield_change_message =
    "yield_change must keep the yield between -100% and 100% (and |change| < 50%)";

// The two prices' difference keeps 2e-13 of itself only where it is at least this share of
// the roundings they carry (see `carried_rounding`).
constexpr double small_change_per_rounding = 1e-3;

// A price beyond 2^500, or below 2^-500, is priced at unit scale in the yield search.
constexpr int far_price_exponent = 500;

// The yield search halves at most this often; doubles are adjacent long before, except
// for a yield extremely close to 0, where they are densest.
constexpr std::int64_t most_halvings = 300;

// A bond's terms and its nominal annual yield, as the price, duration and convexity take
// them: face, coupon_rate, ytm, years, frequency. The yield is checked after the bond.
struct PricedBond {
    BondTerms bond;
    PyValue ytm;  // float, strictly between -1 and 1
    PyValue y;    // float, the yield per coupon period
};

PyResult<PricedBond> priced_bond(std::span<const PyValue> in) {
    BondTerms bond = TRY(require_bond_inputs(in[0], in[1], in[3], in[4]));
    PyValue ytm = TRY(require_rate("ytm", in[2], TRY(-real(1.0)), real(1.0)));
    PyValue y = TRY(ytm / bond.frequency);
    return PricedBond{std::move(bond), std::move(ytm), std::move(y)};
}

// The exactly rounded sum of the terms a formula has gathered.
PyResult<PyValue> exact_sum(std::span<const double> terms) { return qor::py::math_fsum(terms); }

// F rate / P. A face and a coupon rate whose product falls below the normal doubles have
// lost digits there that the division would show; the face's share of the price keeps them.
PyResult<PyValue> current_yield_of(const PyValue& face, const PyValue& coupon_rate, const PyValue& price) {
    const PyValue income = TRY(face * coupon_rate);
    if (!below_normal(income) || is_zero(coupon_rate)) return income / price;
    return coupon_rate * (face / price);
}

// A whole-bond value scaled back by 2^exponent from the bond at unit scale; past the largest
// double it is refused, naming it, as an output of its own.
PyResult<PyValue> scaled_back(const PyValue& value, int exponent, std::string_view name) {
    const double x = std::ldexp(value.as_float(), exponent);
    if (!std::isfinite(x)) return beyond_largest({name});
    return real(x);
}

// A price below the normal doubles has lost digits that the current yield would show; the
// bond at unit scale has them.
PyResult<PyValue> current_yield_at_unit_scale(const PricedBond& b) {
    const BondAtUnitScale unit = TRY(at_unit_scale(b.bond));
    const PyValue price = TRY(bond_price_at_yield(unit.bond.face, unit.bond.coupon, unit.bond.periods, b.y));
    return current_yield_of(unit.bond.face, b.bond.coupon_rate, price);
}

PyResult<PyValue> solve_bond_price(std::span<const PyValue> in) {
    const PricedBond b = TRY(priced_bond(in));
    const PyValue price = TRY(bond_price_at_yield(b.bond.face, b.bond.coupon, b.bond.periods, b.y));
    if (is_zero(price)) return vanished_price(b.bond, b.y, "the price", "the current yield divides by it");
    if (!TRY(isfinite(price))) return beyond_largest({"the price"});
    const PyValue current_yield = below_normal(price) ? TRY(current_yield_at_unit_scale(b))
                                                      : TRY(current_yield_of(b.bond.face, b.bond.coupon_rate, price));
    return outputs({{"price", price}, {"current_yield", current_yield}, {"coupon", b.bond.coupon}});
}

// The price here is the sum of the flows' present values, which can differ from the closed
// form's in the last bits; the duration weighs the same present values.
PyResult<PyValue> duration_as_written(const PricedBond& b) {
    // One list of terms serves both sums: the flows' present values, then each weighted by
    // its time in years.
    std::vector<double> terms =
        TRY(discounted_flows(b.bond.face, b.bond.coupon, b.bond.periods, TRY(PeriodDiscount::at_yield(b.y))));
    const PyValue price = TRY(exact_sum(terms));
    if (is_zero(price)) return vanished_price(b.bond, b.y, "the price", "the duration divides by it");
    // The period k as a float divides by the frequency with the bits of the int k / m, every
    // count being exact in a double.
    for (std::size_t k = 1; k <= terms.size(); ++k) {
        terms[k - 1] = TRY(term_value((real(static_cast<double>(k)) / b.bond.frequency) * real(terms[k - 1])));
    }
    const PyValue macaulay = TRY(exact_sum(terms) / price);
    return outputs({{"macaulay_duration", macaulay},
                    {"modified_duration", macaulay / (1 + b.ytm / b.bond.frequency)},
                    {"price", price}});
}

// Whether a measure worked out as written left the doubles on the way: a sum that overflowed,
// or a price or measure that came out infinite or below the normal doubles. No duration or
// convexity truly lies there: the first flow comes at most a year in, and v exceeds 1/2.
PyResult<bool> measure_left_the_doubles(const PyResult<PyValue>& measured, std::string_view measure) {
    if (!measured) return step_left_the_doubles(measured);
    for (const std::string_view symbol : {measure, std::string_view("price")}) {
        const PyValue x = TRY(item(*measured, symbol));
        if (TRY(step_left_the_doubles(x))) return true;
    }
    return false;
}

// Where the flows of a bond near the largest double, or of one near the smallest, leave the
// doubles, the bond at unit scale has the same duration and a price scaled by a power of two.
PyResult<PyValue> duration_of(const PricedBond& b) {
    PyResult<PyValue> plain = duration_as_written(b);
    if (!TRY(measure_left_the_doubles(plain, "macaulay_duration"))) return plain;
    const BondAtUnitScale unit = TRY(at_unit_scale(b.bond));
    const PyValue scaled = TRY(duration_as_written(PricedBond{unit.bond, b.ytm, b.y}));
    return outputs({{"macaulay_duration", item(scaled, "macaulay_duration")},
                    {"modified_duration", item(scaled, "modified_duration")},
                    {"price", scaled_back(TRY(item(scaled, "price")), unit.exponent, "the price")}});
}

PyResult<PyValue> solve_bond_duration(std::span<const PyValue> in) { return duration_of(TRY(priced_bond(in))); }

// Every period pays the coupon, the last the face as well.
PyResult<PyValue> convexity_as_written(const PricedBond& b) {
    const PeriodDiscount discount = TRY(PeriodDiscount::at_yield(b.y));
    const std::int64_t n = b.bond.periods.as_int();
    const PyValue last = TRY(b.bond.coupon + b.bond.face);
    const auto cash_flow = [&](std::int64_t k) -> const PyValue& { return k == n ? last : b.bond.coupon; };
    std::vector<double> terms;
    terms.reserve(static_cast<std::size_t>(n));
    for (std::int64_t k = 1; k <= n; ++k) terms.push_back(TRY(term_value(discount.times(cash_flow(k), k))));
    const PyValue price = TRY(exact_sum(terms));
    if (is_zero(price)) return vanished_price(b.bond, b.y, "the price", "the convexity divides by it");
    for (std::int64_t k = 1; k <= n; ++k) {
        terms[k - 1] = TRY(term_value(discount.times(TRY((cash_flow(k) * whole(k)) * whole(k + 1)), k + 2)));
    }
    const PyValue total = TRY(exact_sum(terms));
    return outputs({{"convexity", total / ((b.bond.frequency * b.bond.frequency) * price)}, {"price", price}});
}

// As the duration: at unit scale where the flows or the price leave the doubles.
PyResult<PyValue> convexity_of(const PricedBond& b) {
    PyResult<PyValue> plain = convexity_as_written(b);
    if (!TRY(measure_left_the_doubles(plain, "convexity"))) return plain;
    const BondAtUnitScale unit = TRY(at_unit_scale(b.bond));
    const PyValue scaled = TRY(convexity_as_written(PricedBond{unit.bond, b.ytm, b.y}));
    return outputs({{"convexity", item(scaled, "convexity")},
                    {"price", scaled_back(TRY(item(scaled, "price")), unit.exponent, "the price")}});
}

PyResult<PyValue> solve_bond_convexity(std::span<const PyValue> in) { return convexity_of(TRY(priced_bond(in))); }

// The gap between the bond's price at a yield and `price`. A price and face scaled by one
// power of two give the same yield; a price far from 1 is brought into [0.5, 1) with its face
// first, so that the coupons' worth, some share of the price, stays a normal double where a
// price near the smallest double would have left it few digits. Elsewhere, and wherever the
// scaled steps stay normal, the scaled gap has the plain one's signs bit for bit.
PyResult<PyValue> yield_gap_in_range(const BondTerms& bond, const PyValue& price) {
    int exponent = 0;
    const double significand = std::frexp(price.as_float(), &exponent);
    const double face = std::ldexp(bond.face.as_float(), -exponent);
    if (std::abs(exponent) <= far_price_exponent || !std::isfinite(face)) {
        return bond_yield_gap(bond.face, bond.coupon, bond.periods, price);
    }
    const PyValue coupon = TRY((real(face) * bond.coupon_rate) / bond.frequency);
    return bond_yield_gap(real(face), coupon, bond.periods, real(significand));
}

// The price falls as the yield rises, so one yield per period in (-50%, 100%) at most gives
// the price; bisection finds it to adjacent doubles. A gap of exactly 0 at an end of the
// bracket does not bracket it.
PyResult<PyValue> solve_bond_ytm(std::span<const PyValue> in) {
    const BondTerms bond = TRY(require_bond_inputs(in[1], in[2], in[3], in[4]));
    const PyValue price = TRY(require_positive("price", in[0]));
    const PyValue gap = TRY(yield_gap_in_range(bond, price));
    PyValue lo = TRY(-real(0.5));
    PyValue hi = real(1.0);
    const bool bracketed = TRY(0 < qor::py::call_value(gap, lo)) && TRY(qor::py::call_value(gap, hi) < 0);
    TRY(refuse_unless(bracketed, no_yield_message));
    for (std::int64_t step = 0; step < most_halvings; ++step) {
        PyValue mid = TRY((lo + hi) / 2);
        if (same_number(mid, lo) || same_number(mid, hi)) break;  // lo and hi are adjacent doubles
        // A gap of exactly 0, or NaN, moves hi.
        (TRY(0 < qor::py::call_value(gap, mid)) ? lo : hi) = std::move(mid);
    }
    const PyValue y = TRY((lo + hi) / 2);
    return outputs(
        {{"ytm", y * bond.frequency}, {"current_yield", current_yield_of(bond.face, bond.coupon_rate, price)}});
}

// Reprices the bond at the reported yield instead of searching again: the price the flows
// give there, relative to the price asked about, and the current yield recomputed.
PyResult<PyValue> recheck_bond_ytm(const PyValue& first, const PyValue& fresh) {
    const PyValue ytm = get(first, "ytm");
    if (!ytm.is_real_number() || !TRY(isfinite(ytm))) return infinite_residual();
    const PyValue face = TRY(item(fresh, "face"));
    const PyValue coupon_rate = TRY(item(fresh, "coupon_rate"));
    const PyValue price = TRY(item(fresh, "price"));
    const PyValue m = get(fresh, "frequency", whole(2));
    const PyValue n = TRY(round(item(fresh, "years") * m));
    const PyResult<PyValue> repriced = bond_ytm_residual(face, coupon_rate, m, n, ytm, price);
    if (!repriced) {
        const qor::py::ErrorKind kind = repriced.error().kind;
        if (kind == qor::py::ErrorKind::ZeroDivision || kind == qor::py::ErrorKind::Overflow) return infinite_residual();
        return repriced;
    }
    // Worked out before the dict: leaving a braced initializer early would leave its built
    // items unreleased.
    const PyValue current_yield_value = TRY(current_yield_of(face, coupon_rate, price));
    const PyValue current_yield = qor::py::make_dict({{qor::py::make_str("current_yield"), current_yield_value}});
    return max_of(*repriced, check_residual(first, current_yield));
}

// The change of the price when the nominal yield moves by dy, flow by flow: at the yield per
// period y each flow's worth CF v^k changes by CF v^k expm1(-k log1p(dy_m / (1 + y))), where
// dy_m = dy / m, since the new discount factor per period is v / (1 + dy_m / (1 + y)).
PyResult<PyValue> price_change_by_flows(const BondTerms& bond, const PyValue& ytm, const PyValue& dy) {
    const PyValue y = TRY(ytm / bond.frequency);
    const PyValue log_step = TRY(log1p((dy / bond.frequency) / (1 + y)));
    std::vector<double> terms = TRY(discounted_flows(bond.face, bond.coupon, bond.periods, TRY(PeriodDiscount::at_yield(y))));
    for (std::size_t k = 1; k <= terms.size(); ++k) {
        terms[k - 1] = TRY(term_value(real(terms[k - 1]) * expm1(-whole(static_cast<std::int64_t>(k)) * log_step)));
    }
    return exact_sum(terms);
}

// What the two prices' roundings add up to, in units of 1.1e-16. Each price carries the
// rounding of its one-period discount once for every period, some n times itself, and the
// closed form's coupons c (1 - (1 + y)^-n) / y at the new yield per period y carry n + 1 more
// of c / y, where 1 - (1 + y)^-n cancels; the form near a zero yield cancels nothing.
PyResult<PyValue> carried_rounding(const BondTerms& bond, const PyValue& price, const PyValue& new_yield) {
    const PyValue of_powers = TRY(bond.periods * price);
    if (TRY(is_near_zero(new_yield))) return of_powers;
    return of_powers + (bond.periods + 1) * bond.coupon / abs(new_yield);
}

// The duration and the convexity at the current yield estimate the change; repricing at the
// new yield gives it exactly. The current price is the duration's (a sum of flows), the new
// one the closed form's, so a zero change of the yield leaves a change of rounding size. A
// change that is small beside the roundings the prices carry would be little but them; it is
// then the sum of the flows' own changes.
PyResult<PyValue> solve_bond_price_change(std::span<const PyValue> in) {
    const PyValue at_ytm[] = {in[0], in[1], in[2], in[3], in[5]};
    const PricedBond b = TRY(priced_bond(at_ytm));
    const PyValue duration = TRY(duration_of(b));
    const PyValue convexity = TRY(item(TRY(convexity_of(b)), "convexity"));
    const PyValue dy = TRY(require_finite("yield_change", in[4]));
    const PyValue& ytm = in[2];
    const bool kept = TRY(abs(dy) < 0.5) && TRY(-1 < ytm + dy) && TRY(ytm + dy < 1);
    TRY(refuse_unless(kept, yield_change_message));
    const PyValue price = TRY(item(duration, "price"));
    const PyValue modified = TRY(item(duration, "modified_duration"));
    const PyValue new_yield = TRY((ytm + dy) / b.bond.frequency);
    const PyValue new_price = TRY(bond_price_at_yield(b.bond.face, b.bond.coupon, b.bond.periods, new_yield));
    if (is_zero(new_price)) return vanished_price(b.bond, new_yield, "the new price", {});
    if (!TRY(isfinite(new_price))) return beyond_largest({"the new price"});
    PyValue actual_change = TRY(new_price - price);
    if (!(dy == 0) && TRY(abs(actual_change) < small_change_per_rounding * carried_rounding(b.bond, price, new_yield))) {
        actual_change = TRY(price_change_by_flows(b.bond, ytm, dy));
    }
    // A price near the largest double passes it on the way when multiplied first; the yield's
    // change then scales the duration and the convexity before the price does.
    PyValue duration_estimate = TRY(((-modified) * price) * dy);
    if (!TRY(isfinite(duration_estimate))) duration_estimate = TRY(((-modified) * dy) * price);
    if (!TRY(isfinite(duration_estimate))) {
        return beyond_largest({"the duration estimate"});
    }
    PyValue with_convexity = TRY(((-modified) * price) * dy + (((0.5 * convexity) * price) * dy) * dy);
    if (!TRY(isfinite(with_convexity))) with_convexity = TRY((((-modified) + (0.5 * convexity) * dy) * dy) * price);
    if (!TRY(isfinite(with_convexity))) {
        return beyond_largest({"the duration and convexity estimate"});
    }
    return outputs({{"duration_estimate", duration_estimate},
                    {"duration_convexity_estimate", with_convexity},
                    {"actual_change", actual_change},
                    {"new_price", new_price},
                    {"price", price}});
}

constexpr SolverInput priced_bond_inputs[] = {required("face"), required("coupon_rate"), required("ytm"),
                                              required("years"), optional("frequency", 2)};
constexpr SolverInput price_change_inputs[] = {required("face"),  required("coupon_rate"),  required("ytm"),
                                               required("years"), required("yield_change"), optional("frequency", 2)};
constexpr SolverInput ytm_inputs[] = {required("price"), required("face"), required("coupon_rate"), required("years"),
                                      optional("frequency", 2)};

// Only a negative yield carries the closed form's discount past the doubles; the sums over
// the flows also leave them for a face near the largest double.
constexpr RangeLimit flow_sums_past_the_doubles{"a sum over the bond's discounted flows"};

constexpr ProcedureRow rows[] = {
    {"bond_convexity", priced_bond_inputs, solve_bond_convexity, nullptr, flow_sums_past_the_doubles},
    {"bond_duration", priced_bond_inputs, solve_bond_duration, nullptr, flow_sums_past_the_doubles},
    {"bond_price", priced_bond_inputs, solve_bond_price, nullptr,
     {"the price", "a negative yield grows the worth of every flow with each period"}},
    {"bond_price_change", price_change_inputs, solve_bond_price_change, nullptr, flow_sums_past_the_doubles},
    {"bond_ytm", ytm_inputs, solve_bond_ytm, recheck_bond_ytm},
};

}  // namespace

std::span<const ProcedureRow> bonds_rows() { return rows; }

}  // namespace valmora

/*
 * Times the bond procedures through the dispatcher with time_against_plain, beside plain-double
 * versions of the same computations. The input builders produce the coerced maps that the
 * dispatcher reads. The plain side rebuilds price with a closed form, duration with fsum sums of
 * discounted flows, and yield with a bisection. Each plain function returns its answer together
 * with a residual, found by computing twice or by repricing. Each timing lambda passes its
 * constant input through plain_double::forget before computing.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native_solver.h"
#include "pymath/math_module.h"
#include "dispatch_against_plain.h"
#include "plain_procedures.h"
#include "solving/dispatch.h"

// The bond procedures through the dispatcher on inputs the engine has already coerced (the
// checks, the solve, the re-check and the residual), timed beside the same computation on
// plain doubles in the same run. The plain version must find the very same answer, bit for
// bit, or the benchmark is skipped; "ratio" is how many times longer the dispatcher takes.

namespace {

using dispatch_against_plain::time_against_plain;

using qor::coerce::CoercedValue;
using qor::engine::CoercedInputs;
using qor::engine::ProcedureOutcome;

// ---- the bonds ---------------------------------------------------------------------------

struct Bond {
    double face;
    double coupon_rate;
    double years;
    std::int64_t frequency;
};

// The worked bond: 5% coupons twice a year for 10 years; and the longest bond there is.
constexpr Bond worked_bond = {1000.0, 0.05, 10.0, 2};
// At 12 periods a year for 1000 years there are 12,000 periods, so discounted_flows builds 12,000
// terms for this bond.
constexpr Bond longest_bond = {1000.0, 0.05, 1000.0, 12};
constexpr double worked_ytm = 0.06;
// This is about the worked bond's price at a 6% yield, so the yield search should land near
// worked_ytm.
constexpr double worked_price = 925.61;
// A price below the 1000 face means the yield is above the 5% coupon rate.
constexpr double longest_price = 900.0;

CoercedInputs priced_inputs(const Bond& bond, double ytm) {
    CoercedInputs inputs;
    inputs.emplace("face", CoercedValue::number(bond.face));
    inputs.emplace("coupon_rate", CoercedValue::number(bond.coupon_rate));
    inputs.emplace("years", CoercedValue::number(bond.years));
    inputs.emplace("ytm", CoercedValue::number(ytm));
    inputs.emplace("frequency", CoercedValue::integer(bond.frequency));
    return inputs;
}

CoercedInputs ytm_inputs(const Bond& bond, double price) {
    CoercedInputs inputs;
    inputs.emplace("price", CoercedValue::number(price));
    inputs.emplace("face", CoercedValue::number(bond.face));
    inputs.emplace("coupon_rate", CoercedValue::number(bond.coupon_rate));
    inputs.emplace("years", CoercedValue::number(bond.years));
    inputs.emplace("frequency", CoercedValue::integer(bond.frequency));
    return inputs;
}

// ---- the same computations on plain doubles ----------------------------------------------

// The correctly rounded sum of finite terms: the runtime's own fsum over plain doubles, which
// builds no runtime values for the terms.
double exact_sum(const std::vector<double>& terms) { return qor::py::math_fsum(terms)->as_float(); }

std::int64_t periods_of(const Bond& bond) {
    // years times frequency is rounded to a whole period count, e.g. 10 × 2 = 20; with the default
    // rounding mode a product such as 2.5 rounds to even.
    return static_cast<std::int64_t>(std::nearbyint(bond.years * static_cast<double>(bond.frequency)));
}

double coupon_of(const Bond& bond) { return bond.face * bond.coupon_rate / static_cast<double>(bond.frequency); }

// The closed form; +inf where the discount leaves the doubles, as the yield gap reads it.
double closed_form_price(double face, double coupon, std::int64_t n, double y) {
    const double growth = 1.0 + y;
    // When y is zero, or too small to change 1.0, the annuity term would divide zero by y. The
    // undiscounted sum is returned instead: coupon 25 with n = 20 gives 500 + 1000 = 1500.
    if (growth == 1.0) return coupon * static_cast<double>(n) + face;
    const double d = std::pow(growth, -static_cast<double>(n));
    // At y = -0.5 with the longest bond's 12,000 periods, 0.5^-12000 overflows. Returning +inf
    // keeps the yield gap positive there.
    if (!std::isfinite(d)) return INFINITY;
    return coupon * (1.0 - d) / y + face * d;
}

std::vector<double> discounted_flows(double face, double coupon, std::int64_t n, double v) {
    std::vector<double> flows;
    flows.reserve(static_cast<std::size_t>(n));
    for (std::int64_t k = 1; k <= n; ++k) flows.push_back(coupon * std::pow(v, static_cast<double>(k)));
    flows.back() = flows.back() + face * std::pow(v, static_cast<double>(n));
    return flows;
}

double relative_difference(double a, double b) {
    const double d = std::fabs(a - b);
    // Differences up to 1e-15 count as zero, which also keeps 0 against 0 from dividing by zero;
    // larger differences are scaled by the larger magnitude.
    return d <= 1e-15 ? 0.0 : d / std::max(std::fabs(a), std::fabs(b));
}

plain_double::Checked plain_bond_price(const Bond& bond, double ytm) {
    const double y = ytm / static_cast<double>(bond.frequency);
    const double price = closed_form_price(bond.face, coupon_of(bond), periods_of(bond), y);
    // A second evaluation with identical inputs gives the residual; for repeatable arithmetic it
    // is 0.
    const double again = closed_form_price(bond.face, coupon_of(bond), periods_of(bond), y);
    return {price, relative_difference(price, again)};
}

struct Duration {
    double macaulay;
    double modified;
    double price;
};

Duration duration_of(const Bond& bond, double ytm) {
    const double m = static_cast<double>(bond.frequency);
    const double v = 1.0 / (1.0 + ytm / m);
    std::vector<double> terms = discounted_flows(bond.face, coupon_of(bond), periods_of(bond), v);
    const double price = exact_sum(terms);
    // Each discounted flow is weighted by its time in years, k/m; for a semiannual bond, period 4
    // weighs 2.0. The weighted fsum divided by price is the Macaulay duration.
    for (std::size_t k = 1; k <= terms.size(); ++k) terms[k - 1] = static_cast<double>(k) / m * terms[k - 1];
    const double macaulay = exact_sum(terms) / price;
    // Modified duration divides Macaulay by 1 + ytm/m, which is 1.03 at 6% paid semiannually.
    return {macaulay, macaulay / (1.0 + ytm / m), price};
}

plain_double::Checked plain_bond_duration(const Bond& bond, double ytm) {
    const Duration first = duration_of(bond, ytm);
    const Duration again = duration_of(bond, ytm);
    const double residual = std::max({relative_difference(first.macaulay, again.macaulay),
                                      relative_difference(first.modified, again.modified),
                                      relative_difference(first.price, again.price)});
    return {first.macaulay, residual};
}

// The bisection of the yield per period in (-50%, 100%), then the repricing re-check.
std::optional<plain_double::Checked> plain_bond_ytm(const Bond& bond, double price) {
    const double coupon = coupon_of(bond);
    const std::int64_t n = periods_of(bond);
    const auto gap = [&](double y) { return closed_form_price(bond.face, coupon, n, y) - price; };
    double lo = -0.5;
    double hi = 1.0;
    // Bisection needs a sign change: the price must exceed the target at -50% per period and fall
    // below it at 100% per period. Otherwise no yield is returned.
    if (!(0.0 < gap(lo) && gap(hi) < 0.0)) return std::nullopt;
    for (int step = 0; step < 300; ++step) {
        const double mid = (lo + hi) / 2.0;
        // The loop stops once the midpoint rounds onto an end of the bracket, which for a bracket
        // of width 1.5 comes well before 300 halvings.
        if (mid == lo || mid == hi) break;
        (0.0 < gap(mid) ? lo : hi) = mid;
    }
    const double m = static_cast<double>(bond.frequency);
    // The per-period yield is annualised by the frequency, e.g. 0.03 per half-year gives 0.06.
    const double ytm = (lo + hi) / 2.0 * m;
    const double v = 1.0 / (1.0 + ytm / m);
    // The re-check reprices with an fsum of the discounted flows rather than the closed form. The
    // absolute error is divided by the price whenever the price exceeds 1.
    const double model = exact_sum(discounted_flows(bond.face, coupon, n, v));
    const double repriced = std::fabs(model - price) / std::max(1.0, price);
    return plain_double::Checked{ytm, repriced};
}

// ---- timing ------------------------------------------------------------------------------

void BM_Dispatch_BondPrice(benchmark::State& state) {
    time_against_plain(state, "bond_price", priced_inputs(worked_bond, worked_ytm), "price", [] {
        double ytm = worked_ytm;
        plain_double::forget(ytm);
        return std::optional{plain_bond_price(worked_bond, ytm)};
    });
}
BENCHMARK(BM_Dispatch_BondPrice)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_BondYtm(benchmark::State& state) {
    time_against_plain(state, "bond_ytm", ytm_inputs(worked_bond, worked_price), "ytm", [] {
        double price = worked_price;
        plain_double::forget(price);
        return plain_bond_ytm(worked_bond, price);
    });
}
BENCHMARK(BM_Dispatch_BondYtm)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_BondDurationLongest(benchmark::State& state) {
    time_against_plain(state, "bond_duration", priced_inputs(longest_bond, worked_ytm), "macaulay_duration", [] {
        double ytm = worked_ytm;
        plain_double::forget(ytm);
        return std::optional{plain_bond_duration(longest_bond, ytm)};
    });
}
BENCHMARK(BM_Dispatch_BondDurationLongest)->Unit(benchmark::kMillisecond);

void BM_Dispatch_BondYtmLongest(benchmark::State& state) {
    time_against_plain(state, "bond_ytm", ytm_inputs(longest_bond, longest_price), "ytm", [] {
        double price = longest_price;
        plain_double::forget(price);
        return plain_bond_ytm(longest_bond, price);
    });
}
BENCHMARK(BM_Dispatch_BondYtmLongest)->Unit(benchmark::kMillisecond);

}  // namespace

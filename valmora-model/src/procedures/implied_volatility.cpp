// The volatility at which the Black-Scholes price of a European option equals its market
// price, found by bisection, with the vega there; and its re-check, which reprices at the
// volatility found instead of searching again.

#include <cstdint>
#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/float_steps.h"
#include "procedures/kernels/option_pricing.h"
#include "py/convert.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view outside_range_message =
    "the price is outside the range Black-Scholes can produce (volatility 0.01% to 500%): it violates the "
    "no-arbitrage bounds or implies an extreme volatility";
constexpr std::string_view far_from_money_message =
    "the option is too far from the money: its price barely depends on volatility, so the implied volatility is "
    "not well determined";

// The search's bracket: 0.01% to 500% a year.
constexpr double lowest_volatility = 0.0001;
constexpr double highest_volatility = 5.0;

// Halving the bracket reaches adjacent doubles after at most about 70 steps.
constexpr std::int64_t most_halvings = 200;

// A vega below this share of the spot leaves the volatility undetermined by the price.
constexpr double least_vega_per_spot = 0.0001;

// The market inputs are checked as the pricing's are; the volatility is what the search
// finds, so one that every check accepts stands in for it.
constexpr double any_volatility = 0.2;

// S e^-qT phi(d1) sqrt(T) at the volatility.
PyResult<PyValue> vega_at(const OptionInputs& o, const PyValue& volatility) {
    const BlackScholesPrices bs =
        TRY(black_scholes_prices(o.spot, o.strike, o.time, o.rate, volatility, o.dividend_yield));
    return ((o.spot * exp((-o.dividend_yield) * o.time)) * normal_pdf(bs.d1)) * sqrt(o.time);
}

// The price rises with the volatility, so a price strictly between those at the bracket's
// ends has exactly one implied volatility. A price at the midpoint equal to the market
// price moves the upper end. The bracket's ends and the market price are floats, kept as
// doubles between the runtime's float steps.
PyResult<PyValue> solve_implied_volatility(std::span<const PyValue> in) {
    const OptionInputs o = TRY(require_option_inputs(in[1], in[2], in[3], in[4], real(any_volatility), in[5]));
    const PyValue price = TRY(require_positive("option_price", in[0]));
    TRY(require_option_type(in[6]));
    const PyValue price_at = TRY(option_price_at_volatility(o, in[6]));
    // The price at a volatility, as a double: the function value gives a float.
    const auto price_at_volatility = [&price_at](double volatility) -> PyResult<double> {
        return qor::py::value_to_float(TRY(qor::py::call_value(price_at, real(volatility))));
    };
    const double market_price = price.as_float();
    double lo = lowest_volatility;
    double hi = highest_volatility;
    const bool bracketed = TRY(float_steps::less(TRY(price_at_volatility(lo)), market_price)) &&
                           TRY(float_steps::less(market_price, TRY(price_at_volatility(hi))));
    TRY(refuse_unless(bracketed, outside_range_message));
    for (std::int64_t step = 0; step < most_halvings; ++step) {
        const double mid = TRY(float_steps::divide(TRY(float_steps::add(lo, hi)), 2.0));
        if (mid == lo || mid == hi) break;  // lo and hi are adjacent doubles
        (TRY(float_steps::less(TRY(price_at_volatility(mid)), market_price)) ? lo : hi) = mid;
    }
    const PyValue volatility = real(TRY(float_steps::divide(TRY(float_steps::add(lo, hi)), 2.0)));
    const PyValue vega = TRY(vega_at(o, volatility));
    TRY(refuse_unless(TRY(least_vega_per_spot * o.spot < vega), far_from_money_message));
    return outputs({{"volatility", volatility}, {"vega", vega}});
}

// |price at the reported volatility - market price| / max(1.0, market price); +inf for a
// volatility that is missing, not a finite number or not positive. Absent optional inputs
// take the dispatcher's defaults.
PyResult<PyValue> recheck_implied_volatility(const PyValue& first, const PyValue& fresh) {
    const PyValue volatility = get(first, "volatility");
    if (!volatility.is_real_number() || !TRY(isfinite(volatility)) || TRY(volatility <= 0)) return infinite_residual();
    const BlackScholesPrices bs =
        TRY(black_scholes_prices(TRY(item(fresh, "spot")), TRY(item(fresh, "strike")), TRY(item(fresh, "time")),
                                 TRY(item(fresh, "rate")), volatility, get(fresh, "dividend_yield", real(0.0))));
    const bool call = get(fresh, "option_type", qor::py::make_str("call")) == qor::py::make_str("call");
    const PyValue market_price = TRY(item(fresh, "option_price"));
    return abs((call ? bs.call : bs.put) - market_price) / max_of(1.0, market_price);
}

constexpr SolverInput implied_volatility_inputs[] = {
    required("option_price"), required("spot"), required("strike"),
    required("time"),         required("rate"), optional("dividend_yield", 0.0),
    optional("option_type", "call")};

constexpr ProcedureRow rows[] = {
    {"implied_volatility", implied_volatility_inputs, solve_implied_volatility, recheck_implied_volatility,
     discount_past_the_doubles},
};

}  // namespace

std::span<const ProcedureRow> implied_volatility_rows() { return rows; }

}  // namespace valmora

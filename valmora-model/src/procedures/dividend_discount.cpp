// A share valued from its dividends: the price under constant growth (Gordon), the return
// that a price implies under constant growth, and the price when a stage of high growth
// precedes stable growth forever after.

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/float_steps.h"
#include "procedures/kernels/small_differences.h"
#include "procedures/kernels/wide_double.h"
#include "py/convert.h"
#include "py/objects.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view one_dividend_message =
    "give either the dividend just paid (D0) or the next dividend (D1), not both";
constexpr std::string_view growth_not_below_return_message =
    "the required return must exceed the growth rate (otherwise the value is infinite)";
constexpr std::string_view stable_growth_not_below_return_message = "the required return must exceed the stable growth rate";
constexpr std::string_view dividend_not_positive_message = "the dividend must be positive";
constexpr std::string_view implied_return_message = "the implied required return is outside -100%..100%";

// Longer high-growth stages than this are not a forecast anyone makes.
constexpr std::int64_t most_high_growth_years = 200;

constexpr double close_to_yield = 1e-3;

PyResult<PyValue> growth_rate(std::string_view name, const PyValue& x) {
    return require_rate(name, x, TRY(-real(1.0)), real(1.0));
}

PyResult<PyValue> required_return(const PyValue& x) { return require_rate("required_return", x, real(0.0), real(1.0)); }

// D1 from exactly one of the dividend just paid (D0, grown once by g) and the next one. No
// sign check: each caller decides whether D1 may be zero or negative.
PyResult<PyValue> resolve_next_dividend(const PyValue& dividend, const PyValue& next_dividend, const PyValue& growth) {
    TRY(refuse_unless(dividend.is_none() != next_dividend.is_none(), one_dividend_message));
    if (!next_dividend.is_none()) return require_finite("next_dividend", next_dividend);
    const PyValue d0 = TRY(require_finite("dividend", dividend));
    return d0 * (1 + growth);
}

// P0 = D1 / (r - g); the dividend yield D1 / P0 is r - g itself.
PyResult<PyValue> solve_gordon_growth(std::span<const PyValue> in) {
    const PyValue r = TRY(required_return(in[0]));
    const PyValue g = TRY(growth_rate("growth", in[1]));
    TRY(refuse_unless(TRY(g < r), growth_not_below_return_message));
    const PyValue d1 = TRY(within_doubles("the next dividend", TRY(resolve_next_dividend(in[2], in[3], g))));
    const PyValue price = TRY(within_doubles("the price", TRY(d1 / (r - g))));
    return outputs({{"price", price}, {"next_dividend", d1}, {"dividend_yield", r - g}});
}

// D1 / P0 + g, `plain` as the doubles give it. Where growth cancels all but 1e-3 of the
// dividend yield y = D1 / P0, the rounding of 1 + g, of D1 and of y (some 3e-16 of y) would
// be more than 3e-13 of the return. There the quotient's remainder D1 - y P0 is summed
// exactly from D1's parts (the given D1, or D0 and D0 g) and r = y + g + remainder / P0 is
// rounded once.
PyResult<PyValue> implied_return(const PyValue& plain, const PyValue& yield, const PyValue& g, const PyValue& price,
                                 const PyValue& dividend, const PyValue& next_dividend) {
    if (!TRY(abs(plain) < TRY(yield * close_to_yield))) return plain;
    const double y = TRY(qor::py::value_to_float(yield));
    const double growth = TRY(qor::py::value_to_float(g));
    const double p = TRY(qor::py::value_to_float(price));
    std::vector<double> parts{-y};
    std::vector<double> factors{p};
    if (next_dividend.is_none()) {
        const double d0 = TRY(qor::py::value_to_float(dividend));
        parts.insert(parts.end(), {d0, d0});
        factors.insert(factors.end(), {1.0, growth});
    } else {
        parts.push_back(TRY(qor::py::value_to_float(next_dividend)));
        factors.push_back(1.0);
    }
    const double remainder = TRY(qor::py::value_to_float(TRY(exactly_rounded_dot(parts, factors))));
    const double terms[] = {y, growth, TRY(float_steps::divide(remainder, p))};
    return qor::py::math_fsum(terms);
}

// D1 / P0. Where D1 = D0 (1 + g) fell below the normal doubles and lost digits there, though
// the yield, a tiny dividend over a tiny price, is an ordinary number, the quotient is taken
// from D0 on wide doubles, rounded once.
PyResult<PyValue> dividend_yield(const PyValue& d1, const PyValue& price, const PyValue& dividend, const PyValue& g) {
    const PyValue plain = TRY(d1 / price);
    if (dividend.is_none() || !below_normal(d1)) return plain;
    const PyValue growth = TRY(1 + g);
    const double d0 = TRY(qor::py::value_to_float(dividend));
    if (!product_left_the_doubles(TRY(qor::py::value_to_float(d1)), d0, TRY(qor::py::value_to_float(growth))))
        return plain;
    return float_of(WideDouble::of(d0) * TRY(wide_of(growth)) / TRY(wide_of(price)));
}

// r = D1 / P0 + g, for a positive D1 and an implied return inside (-100%, 100%).
PyResult<PyValue> solve_gordon_implied_return(std::span<const PyValue> in) {
    const PyValue price = TRY(require_positive("price", in[0]));
    const PyValue g = TRY(growth_rate("growth", in[1]));
    const PyValue d1 = TRY(resolve_next_dividend(in[2], in[3], g));
    TRY(refuse_unless(TRY(0 < d1), dividend_not_positive_message));
    const PyValue yield = TRY(dividend_yield(d1, price, in[2], g));
    const PyValue r = TRY(implied_return(TRY(yield + g), yield, g, price, in[2], in[3]));
    TRY(refuse_unless(TRY(-1 < r) && TRY(r < 1), implied_return_message));
    return outputs({{"required_return", r}, {"dividend_yield", yield}, {"next_dividend", d1}});
}

// The first n dividends D0 (1 + g1)^k discounted one by one and summed exactly, then the
// Gordon value at year n of the dividends after it, discounted over n years.
PyResult<PyValue> solve_two_stage_ddm(std::span<const PyValue> in) {
    const PyValue d0 = TRY(require_positive("dividend", in[0]));
    const PyValue g1 = TRY(growth_rate("high_growth", in[1]));
    const PyValue g2 = TRY(growth_rate("stable_growth", in[3]));
    const PyValue n = TRY(require_whole_number("high_growth_years", in[2], whole(1), whole(most_high_growth_years)));
    const PyValue r = TRY(required_return(in[4]));
    TRY(refuse_unless(TRY(g2 < r), stable_growth_not_below_return_message));
    const std::int64_t years = n.as_int();
    std::vector<double> discounted;
    discounted.reserve(static_cast<std::size_t>(years));
    // Each power afresh from its exponent, as a running product would round differently. A
    // dividend near the largest double grown over the years can pass it before the discount
    // brings it back: the growth is then discounted first.
    for (std::int64_t k = 1; k <= years; ++k) {
        const PyValue growth = TRY(pow(1 + g1, whole(k)));
        const PyValue discount = TRY(pow(1 + r, whole(k)));
        PyValue worth = TRY((d0 * growth) / discount);
        if (!TRY(isfinite(worth))) worth = TRY(d0 * (growth / discount));
        discounted.push_back(TRY(qor::py::value_to_float(worth)));
    }
    const PyValue pv_high_growth = TRY(qor::py::math_fsum(discounted));
    const PyValue high_growth = TRY(pow(1 + g1, n));
    PyValue last_high_dividend = TRY(d0 * high_growth);
    // Growth near -100% over many years takes (1 + g1)^n among the subnormals, or to zero,
    // though the last dividend, a large D0 times it, is an ordinary double: the power is then
    // taken in two halves, each multiplied in turn.
    if (below_normal(high_growth) && years > 1) {
        const std::int64_t half = years / 2;
        last_high_dividend = TRY(d0 * pow(1 + g1, whole(half)) * pow(1 + g1, whole(years - half)));
    }
    PyValue terminal_value = TRY((last_high_dividend * (1 + g2)) / (r - g2));
    // The last high-growth dividend can pass the largest double though the terminal value,
    // where the stable growth is far below the return, does not.
    if (!TRY(isfinite(terminal_value))) terminal_value = TRY(d0 * (high_growth * (1 + g2) / (r - g2)));
    TRY(within_doubles("the terminal value", terminal_value));
    const PyValue pv_terminal = TRY(terminal_value / pow(1 + r, n));
    return outputs({{"price", within_doubles("the price", TRY(pv_high_growth + pv_terminal))},
                    {"terminal_value", terminal_value},
                    {"pv_terminal", pv_terminal},
                    {"pv_high_growth_dividends", pv_high_growth}});
}

constexpr SolverInput gordon_growth_inputs[] = {required("required_return"), required("growth"),
                                                optional("dividend", nullptr), optional("next_dividend", nullptr)};
constexpr SolverInput gordon_implied_return_inputs[] = {required("price"), required("growth"),
                                                        optional("dividend", nullptr), optional("next_dividend", nullptr)};
constexpr SolverInput two_stage_ddm_inputs[] = {required("dividend"), required("high_growth"), required("high_growth_years"),
                                                required("stable_growth"), required("required_return")};

constexpr ProcedureRow rows[] = {
    {"gordon_growth", gordon_growth_inputs, solve_gordon_growth},
    {"gordon_implied_return", gordon_implied_return_inputs, solve_gordon_implied_return},
    // The exactly rounded sum of the discounted high-growth dividends fails only where it
    // passes the largest double.
    {"two_stage_ddm", two_stage_ddm_inputs, solve_two_stage_ddm, nullptr,
     {"the present value of the high-growth dividends"}},
};

}  // namespace

std::span<const ProcedureRow> dividend_discount_rows() { return rows; }

}  // namespace valmora

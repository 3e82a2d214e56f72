// What the same goods cost in a base year and in a current year: the Laspeyres, Paasche and
// Fisher price indices (base = 100), and nominal GDP, real GDP, the GDP deflator, inflation
// since the base year and real growth. Every figure is a ratio of basket costs.

#include <cmath>
#include <expected>
#include <optional>
#include <utility>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/baskets.h"
#include "procedures/kernels/counted_floats.h"
#include "procedures/kernels/small_differences.h"
#include "solving/formula.h"
#include "solving/range_limits.h"

namespace valmora {

namespace {

using namespace formula;

constexpr double small_change = 1e-3;
constexpr double tiny_cost = 0x1p-800;

// Whether a computed float is an ordinary double: not 0, not below the smallest normal double
// (where it has lost digits) and not past the largest.
bool ordinary(const PyValue& x) { return std::isnormal(x.as_float()); }

// A basket's cost as basket_cost gives it, or nothing where that is not an ordinary double: a
// total past the largest double (fsum's Overflow), a product past it, or a cost that fell below
// the smallest normal double.
PyResult<std::optional<PyValue>> ordinary_cost(const PyValue& prices, const PyValue& quantities) {
    PyResult<PyValue> cost = basket_cost(prices, quantities);
    if (!cost) {
        if (cost.error().kind == qor::py::ErrorKind::Overflow) return std::optional<PyValue>{};
        return std::unexpected(std::move(cost).error());
    }
    if (!ordinary(*cost)) return std::optional<PyValue>{};
    return std::optional{std::move(*cost)};
}

// factor x a / b of two scaled costs, in the same form: the significands divide as the plain
// costs would, and the powers of two subtract exactly.
ScaledNumber scaled_ratio(double factor, const ScaledNumber& a, const ScaledNumber& b) {
    int shift = 0;
    const double significand = std::frexp(factor * a.significand / b.significand, &shift);
    return {significand, a.exponent - b.exponent + shift};
}

// The double of a scaled number: +inf past the largest double, and rounded to the subnormals
// or 0 below the smallest normal one.
double unscaled(const ScaledNumber& x) { return std::ldexp(x.significand, x.exponent); }

// The square root of a x b, with an even power of two, which halves exactly.
ScaledNumber scaled_geometric_mean(const ScaledNumber& a, const ScaledNumber& b) {
    double product = a.significand * b.significand;
    int exponent = a.exponent + b.exponent;
    if (exponent % 2 != 0) {
        product *= 2;
        exponent -= 1;
    }
    int shift = 0;
    const double significand = std::frexp(std::sqrt(product), &shift);
    return {significand, exponent / 2 + shift};
}

// 100 x (the basket at current prices) / (the same basket at base prices), in this order, or
// nothing where a cost, 100 x the current one, or the index is not an ordinary double.
PyResult<std::optional<PyValue>> plain_index(const PyValue& current_prices, const PyValue& base_prices,
                                             const PyValue& quantities) {
    const std::optional<PyValue> current = TRY(ordinary_cost(current_prices, quantities));
    if (!current) return std::optional<PyValue>{};
    const PyValue current_cost = TRY(100 * *current);
    const std::optional<PyValue> base = TRY(ordinary_cost(base_prices, quantities));
    if (!base) return std::optional<PyValue>{};
    PyValue index = TRY(current_cost / *base);
    if (!ordinary(current_cost) || !ordinary(index)) return std::optional<PyValue>{};
    return std::optional{std::move(index)};
}

// One basket's costs at current and at base prices, scaled, where a plain cost or an index left
// the doubles. A cost at base prices that rounds to zero is refused as the divisor it is.
struct ScaledCosts {
    ScaledNumber current;
    ScaledNumber base;
};

PyResult<ScaledCosts> scaled_costs(const PyValue& current_prices, const PyValue& base_prices,
                                   const PyValue& quantities) {
    const ScaledNumber current = TRY(scaled_basket_cost(current_prices, quantities));
    const ScaledNumber base = TRY(scaled_basket_cost(base_prices, quantities));
    if (unscaled(base) == 0) {
        return vanished_cost(base_prices, quantities, "the basket's cost at base prices", "the index divides by it");
    }
    return ScaledCosts{current, base};
}

// One basket's cost against another's, less 1: `plain` is that ratio less 1 as the deflator
// reads it. Below 1e-3 in size it has lost some 6e-16 / |plain| of itself to the rounded
// costs and quotients, so it is taken again as (later cost - earlier cost) / earlier cost,
// the difference summed exactly from every good's two products.
PyResult<PyValue> cost_change(const PyValue& plain, const PyValue& later_prices, const PyValue& later_quantities,
                              const PyValue& earlier_prices, const PyValue& earlier_quantities,
                              const PyValue& earlier_cost) {
    if (!TRY(abs(plain) < small_change)) return plain;
    // Near the smallest doubles the exact parts of the products, some 2^-53 of them, fall
    // among the subnormals and lose digits the difference keeps: there every part is summed
    // at the earlier cost's power of two instead.
    if (earlier_cost.as_float() < tiny_cost) {
        int exponent = 0;
        const double significand = std::frexp(earlier_cost.as_float(), &exponent);
        const double difference = TRY(
            scaled_cost_difference(later_prices, later_quantities, earlier_prices, earlier_quantities, exponent));
        return real(difference / significand);
    }
    std::vector<double> prices = TRY(doubles_of(later_prices));
    std::vector<double> quantities = TRY(doubles_of(later_quantities));
    for (const double p : TRY(doubles_of(earlier_prices))) prices.push_back(-p);
    for (const double q : TRY(doubles_of(earlier_quantities))) quantities.push_back(q);
    return exactly_rounded_dot(prices, quantities) / earlier_cost;
}

// The same change from scaled costs, where a cost left the doubles: the ratio less 1, or below
// 1e-3 in size the exact difference of the costs at the earlier cost's power of two over
// its significand.
PyResult<PyValue> scaled_cost_change(const ScaledNumber& later_cost, const PyValue& later_prices,
                                     const PyValue& later_quantities, const ScaledNumber& earlier_cost,
                                     const PyValue& earlier_prices, const PyValue& earlier_quantities) {
    const double plain = unscaled(scaled_ratio(1, later_cost, earlier_cost)) - 1;
    if (!(std::fabs(plain) < small_change)) return real(plain);
    const double difference = TRY(scaled_cost_difference(later_prices, later_quantities, earlier_prices,
                                                         earlier_quantities, earlier_cost.exponent));
    return real(difference / earlier_cost.significand);
}

// Laspeyres and Paasche from the scaled costs, and Fisher as the square root of their scaled
// product, which the doubles may not hold. Both divisors are checked before either index: an
// index past the largest double is refused as a value beyond it.
PyResult<PyValue> scaled_price_indices(const Baskets& b) {
    const ScaledCosts base_basket = TRY(scaled_costs(b.current_prices, b.base_prices, b.base_quantities));
    const ScaledCosts current_basket = TRY(scaled_costs(b.current_prices, b.base_prices, b.current_quantities));
    const ScaledNumber laspeyres = scaled_ratio(100, base_basket.current, base_basket.base);
    const ScaledNumber paasche = scaled_ratio(100, current_basket.current, current_basket.base);
    if (std::isinf(unscaled(laspeyres)) || std::isinf(unscaled(paasche))) return qor::py::overflow_error();
    return outputs({{"laspeyres", real(unscaled(laspeyres))},
                    {"paasche", real(unscaled(paasche))},
                    {"fisher", real(unscaled(scaled_geometric_mean(laspeyres, paasche)))}});
}

// Laspeyres weighs the prices by the base year's quantities (the CPI method), Paasche by the
// current year's; Fisher is their geometric mean and lies between them. Where a basket's cost,
// an index or the product of the two indices leaves the doubles, the costs are held as
// significands and powers of two instead.
PyResult<PyValue> solve_price_indices(std::span<const PyValue> in) {
    const Baskets b = TRY(require_baskets(in[0], in[1], in[2], in[3]));
    const std::optional<PyValue> laspeyres = TRY(plain_index(b.current_prices, b.base_prices, b.base_quantities));
    if (!laspeyres) return scaled_price_indices(b);
    const std::optional<PyValue> paasche = TRY(plain_index(b.current_prices, b.base_prices, b.current_quantities));
    if (!paasche) return scaled_price_indices(b);
    const PyValue product = TRY(*laspeyres * *paasche);
    if (!ordinary(product)) return scaled_price_indices(b);
    return outputs({{"laspeyres", *laspeyres}, {"paasche", *paasche}, {"fisher", sqrt(product)}});
}

// The GDP figures from scaled costs, where one of them or a ratio of them left the doubles.
// Nominal or real GDP past the largest double, the deflator or real growth, is refused as a
// value this procedure computes beyond it; real GDP or the base year's GDP that rounds to zero
// is refused as the divisor it is.
PyResult<PyValue> scaled_gdp_deflator(const Baskets& b) {
    const ScaledNumber nominal_gdp = TRY(scaled_basket_cost(b.current_prices, b.current_quantities));
    const ScaledNumber real_gdp = TRY(scaled_basket_cost(b.base_prices, b.current_quantities));
    const ScaledNumber base_year = TRY(scaled_basket_cost(b.base_prices, b.base_quantities));
    if (std::isinf(unscaled(nominal_gdp)) || std::isinf(unscaled(real_gdp))) return qor::py::overflow_error();
    if (unscaled(real_gdp) == 0) {
        return vanished_cost(b.base_prices, b.current_quantities, "real GDP", "the deflator divides by it");
    }
    if (unscaled(base_year) == 0) {
        return vanished_cost(b.base_prices, b.base_quantities, "the base year's GDP", "real growth divides by it");
    }
    const ScaledNumber growth = scaled_ratio(1, real_gdp, base_year);
    const double deflator = unscaled(scaled_ratio(100, nominal_gdp, real_gdp));
    if (std::isinf(deflator) || std::isinf(unscaled(growth))) return qor::py::overflow_error();
    const PyValue inflation = TRY(scaled_cost_change(nominal_gdp, b.current_prices, b.current_quantities, real_gdp,
                                                     b.base_prices, b.current_quantities));
    const PyValue real_growth = TRY(scaled_cost_change(real_gdp, b.base_prices, b.current_quantities, base_year,
                                                       b.base_prices, b.base_quantities));
    return outputs({{"nominal_gdp", real(unscaled(nominal_gdp))},
                    {"real_gdp", real(unscaled(real_gdp))},
                    {"deflator", real(deflator)},
                    {"inflation", inflation},
                    {"real_growth", real_growth}});
}

// Nominal GDP values this year's output at this year's prices, real GDP at the base year's.
// Inflation is read off the deflator; real growth compares real GDP with the base year's GDP.
PyResult<PyValue> solve_gdp_deflator(std::span<const PyValue> in) {
    const Baskets b = TRY(require_baskets(in[0], in[1], in[2], in[3]));
    const std::optional<PyValue> nominal_gdp = TRY(ordinary_cost(b.current_prices, b.current_quantities));
    if (!nominal_gdp) return scaled_gdp_deflator(b);
    const std::optional<PyValue> real_gdp = TRY(ordinary_cost(b.base_prices, b.current_quantities));
    if (!real_gdp) return scaled_gdp_deflator(b);
    const std::optional<PyValue> base_year = TRY(ordinary_cost(b.base_prices, b.base_quantities));
    if (!base_year) return scaled_gdp_deflator(b);
    const PyValue nominal_value = TRY(100 * *nominal_gdp);
    const PyValue deflator = TRY(nominal_value / *real_gdp);
    const PyValue growth = TRY(*real_gdp / *base_year);
    if (!ordinary(nominal_value) || !ordinary(deflator) || !ordinary(growth)) return scaled_gdp_deflator(b);
    const PyValue inflation = TRY(cost_change(TRY(deflator / 100 - 1), b.current_prices, b.current_quantities,
                                              b.base_prices, b.current_quantities, *real_gdp));
    const PyValue real_growth = TRY(cost_change(TRY(growth - 1), b.base_prices, b.current_quantities, b.base_prices,
                                                b.base_quantities, *base_year));
    return outputs({{"nominal_gdp", *nominal_gdp},
                    {"real_gdp", *real_gdp},
                    {"deflator", deflator},
                    {"inflation", inflation},
                    {"real_growth", real_growth}});
}

constexpr SolverInput basket_inputs[] = {required("base_prices"), required("base_quantities"), required("current_prices"),
                                         required("current_quantities")};

constexpr ProcedureRow rows[] = {
    {"gdp_deflator", basket_inputs, solve_gdp_deflator},
    {"price_indices", basket_inputs, solve_price_indices},
};

}  // namespace

std::span<const ProcedureRow> price_index_rows() { return rows; }

}  // namespace valmora

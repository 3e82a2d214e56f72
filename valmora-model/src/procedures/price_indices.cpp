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

// A basket's cost as basket_cost gives it, or nothing where that is not a normal double: a
// total past the largest double (fsum's Overflow), a product past it, or a cost that fell below
// the smallest normal double.
PyResult<std::optional<PyValue>> normal_cost(const PyValue& prices, const PyValue& quantities) {
    PyResult<PyValue> cost = basket_cost(prices, quantities);
    if (overflowed(cost)) return std::optional<PyValue>{};
    if (!cost) return std::unexpected(std::move(cost).error());
    if (!is_normal(*cost)) return std::optional<PyValue>{};
    return std::optional{std::move(*cost)};
}

// factor x a / b of two scaled costs: the mantissas multiply and divide as the plain costs
// would, and the powers of two add and subtract exactly.
WideDouble scaled_ratio(double factor, const WideDouble& a, const WideDouble& b) {
    return (WideDouble::of(factor) * a) / b;
}

// 100 x (the basket at current prices) / (the same basket at base prices), in this order, or
// nothing where a cost, 100 x the current one, or the index is not a normal double.
PyResult<std::optional<PyValue>> plain_index(const PyValue& current_prices, const PyValue& base_prices,
                                             const PyValue& quantities) {
    const std::optional<PyValue> current = TRY(normal_cost(current_prices, quantities));
    if (!current) return std::optional<PyValue>{};
    const PyValue current_cost = TRY(100 * *current);
    const std::optional<PyValue> base = TRY(normal_cost(base_prices, quantities));
    if (!base) return std::optional<PyValue>{};
    PyValue index = TRY(current_cost / *base);
    if (!is_normal(current_cost) || !is_normal(index)) return std::optional<PyValue>{};
    return std::optional{std::move(index)};
}

// One basket's costs at current and at base prices, scaled, where a plain cost or an index left
// the doubles. A cost at base prices that rounds to zero is refused as the divisor it is.
struct ScaledCosts {
    WideDouble current;
    WideDouble base;
};

PyResult<ScaledCosts> scaled_costs(const PyValue& current_prices, const PyValue& base_prices,
                                   const PyValue& quantities) {
    const WideDouble current = TRY(scaled_basket_cost(current_prices, quantities));
    const WideDouble base = TRY(scaled_basket_cost(base_prices, quantities));
    if (base.to_double() == 0) {
        return vanished_cost(base_prices, quantities, "the basket's cost at base prices", "the index divides by it");
    }
    return ScaledCosts{current, base};
}

// (later cost - earlier cost) / earlier cost, the difference of the costs summed exactly from
// every good's two products at the earlier cost's power of two, over its mantissa.
PyResult<PyValue> change_at_cost_scale(const PyValue& later_prices, const PyValue& later_quantities,
                                       const PyValue& earlier_prices, const PyValue& earlier_quantities,
                                       const WideDouble& earlier_cost) {
    const double difference = TRY(scaled_cost_difference(later_prices, later_quantities, earlier_prices,
                                                         earlier_quantities, earlier_cost.exponent()));
    return real(difference / earlier_cost.mantissa());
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
        return change_at_cost_scale(later_prices, later_quantities, earlier_prices, earlier_quantities,
                                    WideDouble::of(earlier_cost.as_float()));
    }
    std::vector<double> prices = TRY(doubles_of(later_prices));
    std::vector<double> quantities = TRY(doubles_of(later_quantities));
    for (const double p : TRY(doubles_of(earlier_prices))) prices.push_back(-p);
    for (const double q : TRY(doubles_of(earlier_quantities))) quantities.push_back(q);
    return exactly_rounded_dot(prices, quantities) / earlier_cost;
}

// The same change from scaled costs, where a cost left the doubles: the ratio less 1, or below
// 1e-3 in size the exact difference of the costs over the earlier one.
PyResult<PyValue> scaled_cost_change(const WideDouble& later_cost, const PyValue& later_prices,
                                     const PyValue& later_quantities, const WideDouble& earlier_cost,
                                     const PyValue& earlier_prices, const PyValue& earlier_quantities) {
    const double plain = scaled_ratio(1, later_cost, earlier_cost).to_double() - 1;
    if (!(std::fabs(plain) < small_change)) return real(plain);
    return change_at_cost_scale(later_prices, later_quantities, earlier_prices, earlier_quantities, earlier_cost);
}

// Laspeyres and Paasche from the scaled costs, and Fisher as the square root of their scaled
// product, which the doubles may not hold. Both divisors are checked before either index: an
// index past the largest double is infinite, the answer's limit.
PyResult<PyValue> scaled_price_indices(const Baskets& b) {
    const ScaledCosts base_basket = TRY(scaled_costs(b.current_prices, b.base_prices, b.base_quantities));
    const ScaledCosts current_basket = TRY(scaled_costs(b.current_prices, b.base_prices, b.current_quantities));
    const WideDouble laspeyres = scaled_ratio(100, base_basket.current, base_basket.base);
    const WideDouble paasche = scaled_ratio(100, current_basket.current, current_basket.base);
    return outputs({{"laspeyres", float_of(laspeyres)},
                    {"paasche", float_of(paasche)},
                    {"fisher", float_of(wide_sqrt(laspeyres * paasche))}});
}

// Laspeyres weighs the prices by the base year's quantities (the CPI method), Paasche by the
// current year's; Fisher is their geometric mean and lies between them. Where a basket's cost,
// an index or the product of the two indices leaves the doubles, the costs are held as
// wide doubles instead.
PyResult<PyValue> solve_price_indices(std::span<const PyValue> in) {
    const Baskets b = TRY(require_baskets(in[0], in[1], in[2], in[3]));
    const std::optional<PyValue> laspeyres = TRY(plain_index(b.current_prices, b.base_prices, b.base_quantities));
    if (!laspeyres) return scaled_price_indices(b);
    const std::optional<PyValue> paasche = TRY(plain_index(b.current_prices, b.base_prices, b.current_quantities));
    if (!paasche) return scaled_price_indices(b);
    const PyValue product = TRY(*laspeyres * *paasche);
    if (!is_normal(product)) return scaled_price_indices(b);
    return outputs({{"laspeyres", *laspeyres}, {"paasche", *paasche}, {"fisher", sqrt(product)}});
}

// The GDP figures from scaled costs, where one of them or a ratio of them left the doubles.
// Nominal or real GDP past the largest double, the deflator or real growth, is refused by its
// name; real GDP or the base year's GDP that rounds to zero is refused as the divisor it is.
PyResult<PyValue> scaled_gdp_deflator(const Baskets& b) {
    const WideDouble nominal_gdp = TRY(scaled_basket_cost(b.current_prices, b.current_quantities));
    const WideDouble real_gdp = TRY(scaled_basket_cost(b.base_prices, b.current_quantities));
    const WideDouble base_year = TRY(scaled_basket_cost(b.base_prices, b.base_quantities));
    if (std::isinf(nominal_gdp.to_double())) return beyond_largest({"the nominal GDP"});
    if (std::isinf(real_gdp.to_double())) return beyond_largest({"the real GDP"});
    if (real_gdp.to_double() == 0) {
        return vanished_cost(b.base_prices, b.current_quantities, "real GDP", "the deflator divides by it");
    }
    if (base_year.to_double() == 0) {
        return vanished_cost(b.base_prices, b.base_quantities, "the base year's GDP", "real growth divides by it");
    }
    const WideDouble growth = scaled_ratio(1, real_gdp, base_year);
    const double deflator = scaled_ratio(100, nominal_gdp, real_gdp).to_double();
    if (std::isinf(deflator)) return beyond_largest({"the deflator"});
    if (std::isinf(growth.to_double())) return beyond_largest({"the real growth"});
    const PyValue inflation = TRY(scaled_cost_change(nominal_gdp, b.current_prices, b.current_quantities, real_gdp,
                                                     b.base_prices, b.current_quantities));
    const PyValue real_growth = TRY(scaled_cost_change(real_gdp, b.base_prices, b.current_quantities, base_year,
                                                       b.base_prices, b.base_quantities));
    return outputs({{"nominal_gdp", float_of(nominal_gdp)},
                    {"real_gdp", float_of(real_gdp)},
                    {"deflator", real(deflator)},
                    {"inflation", inflation},
                    {"real_growth", real_growth}});
}

// Nominal GDP values this year's output at this year's prices, real GDP at the base year's.
// Inflation is read off the deflator; real growth compares real GDP with the base year's GDP.
PyResult<PyValue> solve_gdp_deflator(std::span<const PyValue> in) {
    const Baskets b = TRY(require_baskets(in[0], in[1], in[2], in[3]));
    const std::optional<PyValue> nominal_gdp = TRY(normal_cost(b.current_prices, b.current_quantities));
    if (!nominal_gdp) return scaled_gdp_deflator(b);
    const std::optional<PyValue> real_gdp = TRY(normal_cost(b.base_prices, b.current_quantities));
    if (!real_gdp) return scaled_gdp_deflator(b);
    const std::optional<PyValue> base_year = TRY(normal_cost(b.base_prices, b.base_quantities));
    if (!base_year) return scaled_gdp_deflator(b);
    const PyValue nominal_value = TRY(100 * *nominal_gdp);
    const PyValue deflator = TRY(nominal_value / *real_gdp);
    const PyValue growth = TRY(*real_gdp / *base_year);
    if (!is_normal(nominal_value) || !is_normal(deflator) || !is_normal(growth)) return scaled_gdp_deflator(b);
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

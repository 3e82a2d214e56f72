// What the same goods cost in a base year and in a current year: the Laspeyres, Paasche and
// Fisher price indices (base = 100), and nominal GDP, real GDP, the GDP deflator, inflation
// since the base year and real growth. Every figure is a ratio of basket costs.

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

// 100 x (the basket at current prices) / (the same basket at base prices), in this order.
PyResult<PyValue> index_of(const PyValue& current_prices, const PyValue& base_prices, const PyValue& quantities) {
    const PyValue current_cost = TRY(100 * basket_cost(current_prices, quantities));
    const PyValue base_cost = TRY(basket_cost(base_prices, quantities));
    if (is_zero(base_cost)) {
        return vanished_cost(base_prices, quantities, "the basket's cost at base prices", "the index divides by it");
    }
    return current_cost / base_cost;
}

// One basket's cost against another's, less 1: `plain` is that ratio less 1 as the deflator
// reads it. Below 1e-3 in size it has lost some 6e-16 / |plain| of itself to the rounded
// costs and quotients, so it is taken again as (later cost - earlier cost) / earlier cost,
// the difference summed exactly from every good's two products.
PyResult<PyValue> cost_change(const PyValue& plain, const PyValue& later_prices, const PyValue& later_quantities,
                              const PyValue& earlier_prices, const PyValue& earlier_quantities,
                              const PyValue& earlier_cost) {
    if (!TRY(abs(plain) < small_change)) return plain;
    std::vector<double> prices = TRY(doubles_of(later_prices));
    std::vector<double> quantities = TRY(doubles_of(later_quantities));
    for (const double p : TRY(doubles_of(earlier_prices))) prices.push_back(-p);
    for (const double q : TRY(doubles_of(earlier_quantities))) quantities.push_back(q);
    return exactly_rounded_dot(prices, quantities) / earlier_cost;
}

// Laspeyres weighs the prices by the base year's quantities (the CPI method), Paasche by the
// current year's; Fisher is their geometric mean and lies between them.
PyResult<PyValue> solve_price_indices(std::span<const PyValue> in) {
    const Baskets b = TRY(require_baskets(in[0], in[1], in[2], in[3]));
    const PyValue laspeyres = TRY(index_of(b.current_prices, b.base_prices, b.base_quantities));
    const PyValue paasche = TRY(index_of(b.current_prices, b.base_prices, b.current_quantities));
    return outputs({{"laspeyres", laspeyres}, {"paasche", paasche}, {"fisher", sqrt(laspeyres * paasche)}});
}

// Nominal GDP values this year's output at this year's prices, real GDP at the base year's.
// Inflation is read off the deflator; real growth compares real GDP with the base year's GDP.
PyResult<PyValue> solve_gdp_deflator(std::span<const PyValue> in) {
    const Baskets b = TRY(require_baskets(in[0], in[1], in[2], in[3]));
    const PyValue nominal_gdp = TRY(basket_cost(b.current_prices, b.current_quantities));
    const PyValue real_gdp = TRY(basket_cost(b.base_prices, b.current_quantities));
    const PyValue base_year = TRY(basket_cost(b.base_prices, b.base_quantities));
    if (is_zero(real_gdp)) {
        return vanished_cost(b.base_prices, b.current_quantities, "real GDP", "the deflator divides by it");
    }
    if (is_zero(base_year)) {
        return vanished_cost(b.base_prices, b.base_quantities, "the base year's GDP", "real growth divides by it");
    }
    const PyValue deflator = TRY((100 * nominal_gdp) / real_gdp);
    const PyValue inflation = TRY(cost_change(TRY(deflator / 100 - 1), b.current_prices, b.current_quantities,
                                              b.base_prices, b.current_quantities, real_gdp));
    const PyValue real_growth = TRY(cost_change(TRY(real_gdp / base_year - 1), b.base_prices, b.current_quantities,
                                                b.base_prices, b.base_quantities, base_year));
    return outputs({{"nominal_gdp", nominal_gdp},
                    {"real_gdp", real_gdp},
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

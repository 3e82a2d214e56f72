// What the same goods cost in a base year and in a current year: the Laspeyres, Paasche and
// Fisher price indices (base = 100), and nominal GDP, real GDP, the GDP deflator, inflation
// since the base year and real growth. Every figure is a ratio of basket costs.

#include "procedures/groups.h"
#include "procedures/kernels/baskets.h"
#include "solving/formula.h"

namespace valmora {

namespace {

using namespace formula;

// 100 x (the basket at current prices) / (the same basket at base prices), in this order.
PyResult<PyValue> index_of(const PyValue& current_prices, const PyValue& base_prices, const PyValue& quantities) {
    const PyValue current_cost = TRY(100 * basket_cost(current_prices, quantities));
    return current_cost / basket_cost(base_prices, quantities);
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
    const PyValue deflator = TRY((100 * nominal_gdp) / real_gdp);
    return outputs({{"nominal_gdp", nominal_gdp},
                    {"real_gdp", real_gdp},
                    {"deflator", deflator},
                    {"inflation", deflator / 100 - 1},
                    {"real_growth", real_gdp / base_year - 1}});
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

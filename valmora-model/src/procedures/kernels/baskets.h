#pragma once

// Two years' baskets of the same goods: the prices and quantities of each good in a base
// year and in a current year, checked once, and what one basket costs at one year's prices.
// The price indices and the GDP deflator are ratios of these costs.

#include <string_view>

#include "py/error.h"
#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// The four lists of floats the callers compute with, one item per good in each.
struct Baskets {
    PyValue base_prices;
    PyValue base_quantities;
    PyValue current_prices;
    PyValue current_quantities;
};

// Each input a list of at least one finite number, all four of one length, every price above
// 0 and every quantity at least 0, and each year with a positive total quantity; checked in
// this order, the first failure being the user's message.
PyResult<Baskets> require_baskets(const PyValue& base_prices, const PyValue& base_quantities,
                                  const PyValue& current_prices, const PyValue& current_quantities);

// The sum of price x quantity over the goods (pairs up to the shorter list), exactly rounded.
PyResult<PyValue> basket_cost(const PyValue& prices, const PyValue& quantities);

// The refusal of a basket's cost that rounded to zero, every product of a tiny price and
// quantity falling below the smallest double, before `consequence` divides by it.
qor::py::Failure vanished_cost(const PyValue& prices, const PyValue& quantities, std::string_view quantity,
                               std::string_view consequence);

}  // namespace valmora

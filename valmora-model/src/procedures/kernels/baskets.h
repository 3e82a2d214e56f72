#pragma once

// Two years' baskets of the same goods: the prices and quantities of each good in a base
// year and in a current year, checked once, and what one basket costs at one year's prices.
// The price indices and the GDP deflator are ratios of these costs.

#include <string_view>

#include "procedures/kernels/wide_double.h"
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

// The cost of basket_cost as a wide double, the form in which a basket's cost is still held,
// and divided by another, where the double of the cost or of one of its products would pass
// the largest double or fall below the smallest normal one. Each good's product is taken from
// the mantissas of its price and quantity, which cannot leave the doubles, and the products
// are summed exactly at the largest one's power of two: wherever the plain cost is a normal
// double it is this cost's mantissa x 2^exponent, to the bit. At least one quantity must be
// positive.
PyResult<WideDouble> scaled_basket_cost(const PyValue& prices, const PyValue& quantities);

// The exact difference of two baskets' costs, sum later_p later_q - sum earlier_p earlier_q,
// rounded once, in units of 2^exponent: each product is split into its rounded mantissa
// product and the rest, and every part is summed at that power of two.
PyResult<double> scaled_cost_difference(const PyValue& later_prices, const PyValue& later_quantities,
                                        const PyValue& earlier_prices, const PyValue& earlier_quantities,
                                        long exponent);

// The refusal of a basket's cost that rounded to zero, every product of a tiny price and
// quantity falling below the smallest double, before `consequence` divides by it.
qor::py::Failure vanished_cost(const PyValue& prices, const PyValue& quantities, std::string_view quantity,
                               std::string_view consequence);

}  // namespace valmora

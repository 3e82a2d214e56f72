/*
 * Tests the basket kernels against the runtime's own value operations. The cost on doubles must
 * give the same repr and the same rise in the solve work counter as zipping the two lists,
 * multiplying each pair with op_mul and summing with math_fsum. Validation must copy any sequence
 * of numbers into new float lists and refuse a bool with a message that names the argument. The
 * counter is read once before both costs, so the double path has to run first and nothing else may
 * count between the two.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "procedures/kernels/baskets.h"
#include "py/arithmetic.h"
#include "py/builtins.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "py/work_limit.h"
#include "pymath/math_module.h"

namespace valmora {
namespace {

using qor::py::PyValue;

// Turns doubles into a runtime list of floats, the form both the kernel and the runtime steps
// read.
PyValue list(const std::vector<double>& xs) {
    std::vector<PyValue> items;
    for (const double x : xs) items.push_back(PyValue::floating(x));
    return qor::py::make_list(std::move(items));
}

// The cost as the runtime's own steps give it: zip, each product with op_mul, math_fsum.
PyValue runtime_cost(const PyValue& prices, const PyValue& quantities) {
    std::vector<PyValue> products;
    // The dereferences expect zip, op_mul and fsum to succeed on float lists. Zip stops at the
    // shorter list, so an extra price takes no part.
    const PyValue pairs = *qor::py::builtin_zip(prices, quantities);
    for (const PyValue& pair : pairs.as_list().items) {
        products.push_back(*qor::py::op_mul(pair.as_tuple().items[0], pair.as_tuple().items[1]));
    }
    return *qor::py::math_fsum(qor::py::make_list(std::move(products)));
}

// The cost on doubles gives the runtime steps' bits and counts the same work.
TEST(Baskets, CostIsTheRuntimeSteps) {
    // Some cases cancel (1e308 - 1e308 + 7e-300), one underflows to 0 (1e-200 x 1e-200) and one
    // overflows to inf (1e300 x 1e300), where the order of steps and fsum decide the bits.
    const std::vector<std::vector<double>> pairs[] = {
        {{2, 5}, {100, 50}},
        {{0.1, 0.2, 0.3}, {3, 3, 3}},
        {{1e308, 1e308, 1e-300}, {1, -1, 7}},
        {{1e-200, 3}, {1e-200, 0}},
        {{1e300, 2}, {1e300, 1}},
        {{0.7, 1.1, 2.3, 9.9}, {3, 1, 4}},  // pairs stop at the shorter list
    };
    for (const auto& pair : pairs) {
        const PyValue prices = list(pair[0]), quantities = list(pair[1]);
        const std::string what = qor::py::value_repr(prices) + " " + qor::py::value_repr(quantities);
        const std::uint64_t before = qor::py::solve_work_counter();
        const auto cost = basket_cost(prices, quantities);
        const std::uint64_t on_doubles = qor::py::solve_work_counter() - before;
        const PyValue expected = runtime_cost(prices, quantities);
        // Both counts start from the same `before`, so the runtime's share is what remains after
        // the double path's share is taken off.
        const std::uint64_t on_values = qor::py::solve_work_counter() - before - on_doubles;
        ASSERT_TRUE(cost) << what;
        EXPECT_EQ(qor::py::value_repr(*cost), qor::py::value_repr(expected)) << what;
        // Equal counts mean the double path charges a work limit exactly as the value path would.
        EXPECT_EQ(on_doubles, on_values) << what;
    }
}

// The validated lists are new lists of floats, whatever sequence of numbers came in.
TEST(Baskets, ValidatedListsAreFloats) {
    const PyValue ints = qor::py::make_tuple({PyValue::integer(2), PyValue::integer(5)});
    // Ints in a tuple and ints in a list both come back as floats, e.g. (2, 5) gives [2.0, 5.0].
    const auto b = require_baskets(ints, list({100, 0}), list({3, 6}), qor::py::make_list({PyValue::integer(0), PyValue::integer(4)}));
    ASSERT_TRUE(b);
    EXPECT_EQ(qor::py::value_repr(b->base_prices), "[2.0, 5.0]");
    EXPECT_EQ(qor::py::value_repr(b->current_quantities), "[0.0, 4.0]");
    // True among the base quantities is refused as not a finite number, with the argument named in
    // the message.
    const auto refused = require_baskets(list({2}), qor::py::make_list({PyValue::boolean(true)}), list({3}), list({1}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "base_quantities must be a finite number");
}

}  // namespace
}  // namespace valmora

#include "procedures/kernels/baskets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/float_steps.h"
#include "py/objects.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view unequal_lengths_message = "one price and quantity per good in each year";
constexpr std::string_view signs_message = "prices must be positive and quantities non-negative";
constexpr std::string_view empty_year_message = "each year needs a positive quantity";

// Whether every item of a validated list satisfies `holds` against the integer 0 (one tick
// per comparison, as the runtime's); the first item that does not ends the scan, as all()
// stops.
template <class Test>
PyResult<bool> every_item(const PyValue& floats, Test holds) {
    for (const PyValue& v : floats.as_list().items) {
        TRY(qor::py::work_tick());
        if (!holds(v.as_float())) return false;
    }
    return true;
}

PyResult<bool> all_positive(const PyValue& floats) {
    return every_item(floats, [](double x) { return 0.0 < x; });
}

PyResult<bool> all_non_negative(const PyValue& floats) {
    return every_item(floats, [](double x) { return 0.0 <= x; });
}

std::size_t length_of(const PyValue& floats) { return floats.as_list().items.size(); }

}  // namespace

PyResult<Baskets> require_baskets(const PyValue& base_prices, const PyValue& base_quantities,
                                  const PyValue& current_prices, const PyValue& current_quantities) {
    // Each list is validated into its own variable: an early return from inside a braced
    // initializer would leave the members made before it undestroyed.
    const PyValue p0 = TRY(floats_at_least("base_prices", base_prices, 1));
    const PyValue q0 = TRY(floats_at_least("base_quantities", base_quantities, 1));
    const PyValue p1 = TRY(floats_at_least("current_prices", current_prices, 1));
    const PyValue q1 = TRY(floats_at_least("current_quantities", current_quantities, 1));
    Baskets b{p0, q0, p1, q1};
    const std::size_t n = length_of(b.base_prices);
    TRY(refuse_unless(n == length_of(b.base_quantities) && n == length_of(b.current_prices) &&
                          n == length_of(b.current_quantities),
                      unequal_lengths_message));
    const bool signs_hold = TRY(all_positive(b.base_prices)) && TRY(all_positive(b.current_prices)) &&
                            TRY(all_non_negative(b.base_quantities)) && TRY(all_non_negative(b.current_quantities));
    TRY(refuse_unless(signs_hold, signs_message));
    // The totals are the runtime's sum (compensated), so tiny positive quantities that a
    // plain left-to-right sum would keep are kept here too.
    TRY(refuse_unless(TRY(0 < sum(b.base_quantities)) && TRY(0 < sum(b.current_quantities)), empty_year_message));
    return b;
}

// The products sit in this thread's scratch buffer while they are summed: a basket of many
// goods then costs no fresh memory on every solve.
PyResult<PyValue> basket_cost(const PyValue& prices, const PyValue& quantities) {
    thread_local std::vector<double> products;
    const std::vector<PyValue>& p = prices.as_list().items;
    const std::vector<PyValue>& q = quantities.as_list().items;
    products.resize(std::min(p.size(), q.size()));
    for (std::size_t i = 0; i < products.size(); ++i) {
        products[i] = TRY(float_steps::multiply(p[i].as_float(), q[i].as_float()));
    }
    return qor::py::math_fsum(products);
}

namespace {

// Hands each good's product of the two lists to `add` as the mantissas of its price and
// quantity, both exact, their rounded product and the product's power of two; goods of
// quantity 0 add nothing. Returns the largest power of two among the products (the smallest
// long for none).
template <class Add>
PyResult<long> split_products(const PyValue& prices, const PyValue& quantities, Add add) {
    const std::vector<PyValue>& p = prices.as_list().items;
    const std::vector<PyValue>& q = quantities.as_list().items;
    long largest = std::numeric_limits<long>::min();
    for (std::size_t i = 0; i < std::min(p.size(), q.size()); ++i) {
        const double quantity = q[i].as_float();
        if (quantity == 0.0) continue;
        const WideDouble a = WideDouble::of(p[i].as_float());
        const WideDouble b = WideDouble::of(quantity);
        const double product = TRY(float_steps::multiply(a.mantissa(), b.mantissa()));
        const long exponent = a.exponent() + b.exponent();
        add(a.mantissa(), b.mantissa(), product, exponent);
        largest = std::max(largest, exponent);
    }
    return largest;
}

}  // namespace

PyResult<WideDouble> scaled_basket_cost(const PyValue& prices, const PyValue& quantities) {
    thread_local std::vector<double> products;
    thread_local std::vector<long> exponents;
    products.clear();
    exponents.clear();
    const long largest = TRY(split_products(prices, quantities, [](double, double, double product, long exponent) {
        products.push_back(product);
        exponents.push_back(exponent);
    }));
    // The largest product lies in [0.25, 1) after the shift; one far below the smallest
    // double at this scale is far below the cost's last bit too.
    for (std::size_t i = 0; i < products.size(); ++i) products[i] = std::ldexp(products[i], exponents[i] - largest);
    return WideDouble::of(TRY(qor::py::math_fsum(products)).as_float(), largest);
}

PyResult<double> scaled_cost_difference(const PyValue& later_prices, const PyValue& later_quantities,
                                        const PyValue& earlier_prices, const PyValue& earlier_quantities,
                                        long exponent) {
    thread_local std::vector<double> parts;
    parts.clear();
    // With the mantissas' exact product as its rounded double plus the rest, each part is
    // moved to the common power of two; the parts of one good are within 2^-53 of each other,
    // so only those far below the difference's last bit are lost.
    const auto adder = [exponent](double sign) {
        return [exponent, sign](double a, double b, double product, long product_exponent) {
            const double rest = std::fma(a, b, -product);
            parts.push_back(sign * std::ldexp(product, product_exponent - exponent));
            parts.push_back(sign * std::ldexp(rest, product_exponent - exponent));
        };
    };
    TRY(split_products(later_prices, later_quantities, adder(1.0)));
    TRY(split_products(earlier_prices, earlier_quantities, adder(-1.0)));
    return TRY(qor::py::math_fsum(parts)).as_float();
}

qor::py::Failure vanished_cost(const PyValue& prices, const PyValue& quantities, std::string_view quantity,
                               std::string_view consequence) {
    // In logarithms, where no product underflows; a good of quantity 0 adds nothing.
    const std::vector<PyValue>& p = prices.as_list().items;
    const std::vector<PyValue>& q = quantities.as_list().items;
    std::vector<double> decades;
    for (std::size_t i = 0; i < std::min(p.size(), q.size()); ++i) {
        decades.push_back(std::log10(p[i].as_float()) + std::log10(q[i].as_float()));
    }
    return vanished(quantity, decade_of_sum(decades), consequence);
}

}  // namespace valmora

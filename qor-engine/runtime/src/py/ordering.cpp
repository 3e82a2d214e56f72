/*
 * Gives a three-way order of two values for `<`, trying rules in a fixed order. Two machine
 * integers compare directly, an mpf on either side goes through mpf_compare, and an Expr goes
 * through doubles. A big int or Fraction on either side compares exactly, with floats turned into
 * exact fractions. Other real numbers go through doubles, strs compare bytewise, and lists and
 * tuples compare item by item, recursing back into value_less_than. A NaN or unordered result
 * becomes an Unsupported error, not a false answer.
 */
#include <cmath>
#include <string_view>

#include "pympf/mpf_ops.h"
#include "py/compare.h"
#include "py/convert.h"
#include "py/objects.h"

namespace qor::py {

namespace {

constexpr std::string_view not_supported_message = "'<' not supported";
constexpr std::string_view unsupported_operand_message = "unsupported operand for <";

// A partial ordering known not to be unordered.
std::weak_ordering to_weak(std::partial_ordering order) {
    // Callers rule out unordered first; an unordered input would fall through both tests and come
    // out as equivalent.
    return order < 0 ? std::weak_ordering::less : order > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

// Orders two values through their doubles; a NaN on either side has no order.
PyResult<std::weak_ordering> compare_as_doubles(const PyValue& a, const PyValue& b) {
    const double x = TRY(value_to_float(a));
    const double y = TRY(value_to_float(b));
    // A NaN is reported as an error because a weak ordering has no place for it.
    if (std::isnan(x) || std::isnan(y)) return unsupported_error("nan");
    return to_weak(x <=> y);
}

// One side of an exact comparison: a NaN leaves the values unordered, an infinity on the
// left decides the order on its own, every other number becomes its exact fraction.
struct ExactSide {
    std::optional<num::Rational> fraction;
    // Only meaningful when fraction is empty: greater for +inf, less for -inf, unordered for NaN.
    std::partial_ordering decided = std::partial_ordering::unordered;  // when there is no fraction
};

// For example, the float 0.5 gives the fraction 1/2, -inf gives less with no fraction, and a str
// has no fraction and fails with a TypeError.
PyResult<ExactSide> exact_side(const PyValue& value) {
    if (value.is(Kind::Float)) {
        const double x = value.as_float();
        if (std::isnan(x)) return ExactSide{};
        if (std::isinf(x)) return ExactSide{std::nullopt, x > 0 ? std::partial_ordering::greater : std::partial_ordering::less};
        return ExactSide{num::Rational::from_double(x)};
    }
    if (auto fraction = value_to_rational(value)) return ExactSide{std::move(fraction)};
    return type_error(std::string(unsupported_operand_message));
}

// Equal leading items are skipped; the first unequal pair decides, and its comparison may itself
// fail. When one sequence is a prefix of the other, the shorter is less, so [1, 2] < [1, 2, 3].
PyResult<std::weak_ordering> compare_sequences(const std::vector<PyValue>& a, const std::vector<PyValue>& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (!value_equal(a[i], b[i])) return value_less_than(a[i], b[i]);
    }
    return a.size() <=> b.size();
}

bool is_exact_number(const PyValue& value) { return value.is(Kind::BigInt) || value.is(Kind::Fraction); }

}  // namespace

PyResult<std::partial_ordering> compare_exact(const PyValue& a, const PyValue& b) {
    // An infinity on the right is settled here with the order flipped. A right side with no
    // fraction below can then only be a NaN, which gives unordered. For example, 10**30 against
    // inf gives less.
    if (b.is(Kind::Float) && std::isinf(b.as_float())) {
        return b.as_float() > 0 ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    const ExactSide left = TRY(exact_side(a));
    // A NaN or infinity on the left returns without converting the right side.
    if (!left.fraction) return left.decided;
    const ExactSide right = TRY(exact_side(b));
    if (!right.fraction) return right.decided;
    return *left.fraction <=> *right.fraction;
}

std::partial_ordering compare_mpf(const PyValue& a, const PyValue& b) { return mpf_compare(a, b); }

PyResult<std::weak_ordering> value_less_than(const PyValue& a, const PyValue& b) {
    if (a.is_integer_like() && b.is_integer_like()) return a.integer_like_value() <=> b.integer_like_value();
    if (a.is(Kind::Mpf) || b.is(Kind::Mpf)) {
        const std::partial_ordering order = compare_mpf(a, b);
        // mpf_compare gives unordered for a NaN or for an operand it cannot treat as a number.
        if (order == std::partial_ordering::unordered) return unsupported_error("nan or not a number");
        return to_weak(order);
    }
    if (a.is(Kind::Expr) || b.is(Kind::Expr)) return compare_as_doubles(a, b);
    // Exact comparison matters here. The big int 2**64 + 1 and the float 2.0**64 have the same
    // double, but the exact comparison correctly gives greater.
    if (is_exact_number(a) || is_exact_number(b)) {
        const std::partial_ordering order = TRY(compare_exact(a, b));
        if (order == std::partial_ordering::unordered) return unsupported_error("nan");
        return to_weak(order);
    }
    if (a.is_real_number() && b.is_real_number()) return compare_as_doubles(a, b);
    if (a.is(Kind::Str) && b.is(Kind::Str)) return a.as_str() <=> b.as_str();  // bytewise, which is code point order
    if (a.is(Kind::List) && b.is(Kind::List)) {
        const PyList& x = a.as_list();
        const PyList& y = b.as_list();
        // Read borrows on both lists are held for the whole item-by-item walk, including the
        // nested comparisons.
        ReadBorrow borrow_x(x.borrow);
        ReadBorrow borrow_y(y.borrow);
        return compare_sequences(x.items, y.items);
    }
    if (a.is(Kind::Tuple) && b.is(Kind::Tuple)) return compare_sequences(a.as_tuple().items, b.as_tuple().items);
    return type_error(std::string(not_supported_message));
}

}  // namespace qor::py

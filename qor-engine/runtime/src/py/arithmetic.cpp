/*
 * Implements Python's +, -, * and / on PyValue, along with unary minus and in-place += for lists.
 * Each binary operator charges work_tick and handles two floats inline. Any other pair goes to an
 * out-of-line helper that tries operand kinds in a fixed order: float with int, binary hooks,
 * machine integers, big integers, complex, fractions, float conversions, then doubles. Sequence
 * and set cases sit in that order where the pair cannot also match a numeric case. The first case
 * that matches decides the result, so moving a case changes which rules apply to mixed kinds.
 */
#include "py/arithmetic.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "py/binary_hooks.h"
#include "py/compare.h"
#include "py/complex_math.h"
#include "py/convert.h"
#include "py/limits.h"
#include "py/objects.h"
#include "py/operands.h"
#include "py/work_limit.h"
#include "pympf/mpf_float.h"
#include "pympf/mpf_ops.h"
#include "pysym/sym_binary_op.h"

namespace qor::py {

namespace {

using num::BigInteger;

// Every operator reports a pair no case took through this, with its symbol in the message.
Failure unsupported_operand(std::string_view symbol) {
    return type_error("unsupported operand for " + std::string(symbol));
}

// Machine arithmetic with overflow detection; the exact result only when it overflows.
template <class MachineOp, class ExactOp>
PyValue integer_result(const PyValue& a, const PyValue& b, MachineOp machine, ExactOp exact) {
    const std::int64_t x = a.integer_like_value();
    const std::int64_t y = b.integer_like_value();
    std::int64_t result = 0;
    // The overflow builtins return true on overflow; only then are both operands recomputed
    // exactly, so INT64_MAX + 1 gives a big int one past the 64-bit range.
    if (!machine(x, y, &result)) [[likely]] return PyValue::integer(result);
    return int_from_big(exact(BigInteger(x), BigInteger(y)));
}

template <class DoubleOp>
PyResult<PyValue> double_result(const PyValue& a, const PyValue& b, DoubleOp op) {
    // Either conversion failing returns its error before the operation runs.
    const double x = TRY(value_to_float(a));
    const double y = TRY(value_to_float(b));
    return PyValue::floating(op(x, y));
}

PyResult<PyValue> checked_sequence_length(std::size_t length) {
    // Success yields an empty PyValue, which callers discard through TRY.
    if (length > max_sequence_length) return unsupported_error(std::string(sequence_too_long_message));
    return PyValue();
}

PyResult<PyValue> concatenate(const PyValue& a, const PyValue& b) {
    if (a.is(Kind::Str) && b.is(Kind::Str)) {
        // The combined length is checked before the strings are joined, so an oversized result is
        // refused without allocating it.
        TRY(checked_sequence_length(a.as_str().size() + b.as_str().size()));
        return make_str(a.as_str() + b.as_str());
    }
    const auto joined = [](const std::vector<PyValue>& x, const std::vector<PyValue>& y) -> PyResult<std::vector<PyValue>> {
        TRY(checked_sequence_length(x.size() + y.size()));
        std::vector<PyValue> items;
        items.reserve(x.size() + y.size());
        items.insert(items.end(), x.begin(), x.end());
        items.insert(items.end(), y.begin(), y.end());
        return items;
    };
    if (a.is(Kind::List) && b.is(Kind::List)) {
        // Both lists stay read-borrowed while their items are copied.
        ReadBorrow borrow_a(a.as_list().borrow);
        ReadBorrow borrow_b(b.as_list().borrow);
        return make_list(TRY(joined(a.as_list().items, b.as_list().items)));
    }
    if (a.is(Kind::Tuple) && b.is(Kind::Tuple)) return make_tuple(TRY(joined(a.as_tuple().items, b.as_tuple().items)));
    // Mixed kinds, such as a list plus a tuple, end here as a TypeError.
    return unsupported_operand("+");
}

// A str or list repeated `count` times; a count below 1 gives an empty one. The count
// must be an int: a bool or a big int does not repeat.
std::optional<PyResult<PyValue>> repeat(const PyValue& sequence, const PyValue& count_value) {
    // A bool or big-int count, or any other sequence kind, gives an empty optional so the caller
    // goes on to its later cases.
    if (!count_value.is(Kind::Int) || !(sequence.is(Kind::Str) || sequence.is(Kind::List))) return std::nullopt;
    // Negative counts clamp to 0, giving an empty result: "ab" * -2 is "".
    const std::size_t count = static_cast<std::size_t>(std::max<std::int64_t>(count_value.as_int(), 0));
    if (sequence.is(Kind::Str)) {
        const std::string& text = sequence.as_str();
        // Comparing the count with the limit divided by the length avoids computing length times
        // count, which could overflow. An empty text skips the check and with it the division by
        // zero.
        if (!text.empty() && count > max_sequence_length / text.size()) {
            return unsupported_error(std::string(sequence_too_long_message));
        }
        std::string repeated;
        repeated.reserve(text.size() * count);
        for (std::size_t i = 0; i < count; ++i) repeated += text;
        return make_str(repeated);
    }
    const PyList& list = sequence.as_list();
    ReadBorrow borrow(list.borrow);
    if (!list.items.empty() && count > max_sequence_length / list.items.size()) {
        return unsupported_error(std::string(sequence_too_long_message));
    }
    std::vector<PyValue> items;
    items.reserve(list.items.size() * count);
    // The list stays read-borrowed while its items are copied `count` times.
    for (std::size_t i = 0; i < count; ++i) items.insert(items.end(), list.items.begin(), list.items.end());
    return make_list(std::move(items));
}

PyResult<PyValue> big_int_product(const BigInteger& x, const BigInteger& y) {
    // The product has bit_length(x) + bit_length(y) bits or one fewer: refuse before
    // multiplying when even the shorter length is too long.
    const std::size_t bound = x.bit_length() + y.bit_length();
    if (bound > max_integer_bits + 1) return unsupported_error(std::string(integer_beyond_64_bits_message));
    BigInteger product = x * y;
    // Checked again on the actual product: a bound of exactly max_integer_bits + 1 can still give
    // a product one bit too long.
    if (product.bit_length() > max_integer_bits) return unsupported_error(std::string(integer_beyond_64_bits_message));
    return int_from_big(std::move(product));
}

// A list or set minus a list or set: the items of `a` found in no item of `b`, without
// repeats, as a set.
PyValue set_difference(const PyValue& a, const PyValue& b) {
    const PyList& left = a.as_list();
    const PyList& right = b.as_list();
    ReadBorrow borrow_a(left.borrow);
    ReadBorrow borrow_b(right.borrow);
    std::vector<PyValue> kept;
    for (const PyValue& item : left.items) {
        // A linear search with value_equal, so the cost grows with the product of the two sizes.
        const bool found = std::ranges::any_of(right.items, [&](const PyValue& other) { return value_equal(item, other); });
        if (!found) kept.push_back(item);
    }
    // unique_values drops repeats among the kept items and keeps first occurrences.
    return make_set(unique_values(std::move(kept)));
}

bool is_list_or_set(const PyValue& value) { return value.is(Kind::List) || value.is(Kind::Set); }

// Each lambda writes the wrapped result to `r` and returns whether it overflowed, as
// integer_result's MachineOp expects.
constexpr auto add_overflow = [](std::int64_t x, std::int64_t y, std::int64_t* r) { return __builtin_add_overflow(x, y, r); };
constexpr auto sub_overflow = [](std::int64_t x, std::int64_t y, std::int64_t* r) { return __builtin_sub_overflow(x, y, r); };
constexpr auto mul_overflow = [](std::int64_t x, std::int64_t y, std::int64_t* r) { return __builtin_mul_overflow(x, y, r); };

// One float and one int, as in 1 + rate: the int converts to a double, as it does on the
// general path, which this only reaches sooner.
std::optional<std::pair<double, double>> float_and_int(const PyValue& a, const PyValue& b) {
    // Only Kind::Int counts here; bools and big ints go on to the later cases.
    if (a.is(Kind::Float) && b.is(Kind::Int)) return std::pair{a.as_float(), static_cast<double>(b.as_int())};
    if (a.is(Kind::Int) && b.is(Kind::Float)) return std::pair{static_cast<double>(a.as_int()), b.as_float()};
    return std::nullopt;
}

// op_add past two floats, kept out of line so the float path stays short.
[[gnu::noinline]] PyResult<PyValue> add_other(const PyValue& a, const PyValue& b) {
    if (auto d = float_and_int(a, b)) return PyValue::floating(d->first + d->second);
    // Float with int is settled before hooks are consulted; hooks then come before every other
    // numeric case.
    if (auto hooked = binary_hooks(a, b, "+")) return std::move(*hooked);
    // Integer-like pairs, bools included, use machine arithmetic before the big-integer case is
    // tried.
    if (a.is_integer_like() && b.is_integer_like()) return integer_result(a, b, add_overflow, std::plus{});
    if (auto ints = big_int_operands(a, b)) return int_from_big(ints->first + ints->second);
    if (auto z = complex_operands(a, b)) return PyValue::complex(z->first.real + z->second.real, z->first.imag + z->second.imag);
    if (auto q = rational_operands(a, b)) return make_fraction_value(q->first + q->second);
    // Pairs that float_operands turns into two doubles go back through op_add, which takes its
    // two-float path.
    if (auto d = float_operands(a, b)) return op_add(PyValue::floating(d->first), PyValue::floating(d->second));
    if (is_double_convertible(a) && is_double_convertible(b)) return double_result(a, b, std::plus{});
    // Whatever no numeric case takes is tried as str, list or tuple concatenation.
    return concatenate(a, b);
}

// op_sub past two floats, kept out of line so the float path stays short.
[[gnu::noinline]] PyResult<PyValue> subtract_other(const PyValue& a, const PyValue& b) {
    if (auto d = float_and_int(a, b)) return PyValue::floating(d->first - d->second);
    if (auto hooked = binary_hooks(a, b, "-")) return std::move(*hooked);
    // List and set pairs are checked before numbers, so [1, 2] - [2] gives the set {1}.
    if (is_list_or_set(a) && is_list_or_set(b)) return set_difference(a, b);
    if (a.is_integer_like() && b.is_integer_like()) return integer_result(a, b, sub_overflow, std::minus{});
    if (auto ints = big_int_operands(a, b)) return int_from_big(ints->first - ints->second);
    if (auto z = complex_operands(a, b)) return PyValue::complex(z->first.real - z->second.real, z->first.imag - z->second.imag);
    if (auto q = rational_operands(a, b)) return make_fraction_value(q->first - q->second);
    if (auto d = float_operands(a, b)) return op_sub(PyValue::floating(d->first), PyValue::floating(d->second));
    if (is_double_convertible(a) && is_double_convertible(b)) return double_result(a, b, std::minus{});
    return unsupported_operand("-");
}

// op_mul past two floats, kept out of line so the float path stays short.
[[gnu::noinline]] PyResult<PyValue> multiply_other(const PyValue& a, const PyValue& b) {
    if (auto d = float_and_int(a, b)) return PyValue::floating(d->first * d->second);
    if (auto hooked = binary_hooks(a, b, "*")) return std::move(*hooked);
    if (a.is_integer_like() && b.is_integer_like()) return integer_result(a, b, mul_overflow, std::multiplies{});
    // Products go through big_int_product, which refuses results longer than max_integer_bits.
    if (auto ints = big_int_operands(a, b)) return big_int_product(ints->first, ints->second);
    if (auto z = complex_operands(a, b)) {
        const ComplexParts product = complex_product(z->first, z->second);
        return PyValue::complex(product.real, product.imag);
    }
    if (auto q = rational_operands(a, b)) return make_fraction_value(q->first * q->second);
    if (auto d = float_operands(a, b)) return op_mul(PyValue::floating(d->first), PyValue::floating(d->second));
    // Both orders are tried, so "ab" * 3 and 3 * "ab" both repeat.
    if (auto repeated = repeat(a, b)) return std::move(*repeated);
    if (auto repeated = repeat(b, a)) return std::move(*repeated);
    if (is_double_convertible(a) && is_double_convertible(b)) return double_result(a, b, std::multiplies{});
    return unsupported_operand("*");
}

// op_truediv past two floats, kept out of line so the float path stays short.
[[gnu::noinline]] PyResult<PyValue> divide_other(const PyValue& a, const PyValue& b) {
    if (auto d = float_and_int(a, b)) {
        // Division by a zero int is an error, not an infinity.
        if (d->second == 0.0) return zero_division_error();
        return PyValue::floating(d->first / d->second);
    }
    if (auto hooked = binary_hooks(a, b, "/")) return std::move(*hooked);
    if (auto z = complex_operands(a, b)) {
        const ComplexParts quotient = TRY(complex_quotient(z->first, z->second));
        return PyValue::complex(quotient.real, quotient.imag);
    }
    if (auto q = rational_operands(a, b)) {
        // A zero fraction divisor is refused before dividing, since Rational's quotient must not
        // have one.
        if (q->second.sign() == 0) return zero_division_error();
        return make_fraction_value(q->first / q->second);
    }
    if (auto d = float_operands(a, b)) return op_truediv(PyValue::floating(d->first), PyValue::floating(d->second));
    if (auto ints = big_int_operands(a, b)) {
        const auto& [dividend, divisor] = *ints;
        if (divisor.sign() == 0) return zero_division_error();
        // The Rational constructor reduces to lowest terms before ratio_to_double rounds: 6 / 4
        // becomes 3/2 and then 1.5. A quotient beyond the double range gives overflow_error.
        const num::Rational exact(dividend, divisor);
        if (auto nearest = num::ratio_to_double(exact.numerator(), exact.denominator())) return PyValue::floating(*nearest);
        return overflow_error();
    }
    if (is_double_convertible(a) && is_double_convertible(b)) {
        // The divisor is converted and tested first, so a zero divisor is reported before the
        // dividend is converted.
        const double divisor = TRY(value_to_float(b));
        if (divisor == 0.0) return zero_division_error();
        const double dividend = TRY(value_to_float(a));
        return PyValue::floating(dividend / divisor);
    }
    return unsupported_operand("/");
}

}  // namespace

std::vector<PyValue> unique_values(std::vector<PyValue> values) {
    std::vector<PyValue> unique;
    unique.reserve(values.size());
    for (PyValue& value : values) {
        // Quadratic search with value_equal; the first of each equal group is kept, in input
        // order.
        const bool seen = std::ranges::any_of(unique, [&](const PyValue& kept) { return value_equal(kept, value); });
        if (!seen) unique.push_back(std::move(value));
    }
    return unique;
}

PyResult<PyValue> op_add(const PyValue& a, const PyValue& b) {
    // The work limit is charged once before any dispatch; a failed tick returns its error and
    // nothing is computed.
    TRY(work_tick());
    if (a.is(Kind::Float) && b.is(Kind::Float)) return PyValue::floating(a.as_float() + b.as_float());
    return add_other(a, b);
}

PyResult<PyValue> op_sub(const PyValue& a, const PyValue& b) {
    TRY(work_tick());
    if (a.is(Kind::Float) && b.is(Kind::Float)) return PyValue::floating(a.as_float() - b.as_float());
    return subtract_other(a, b);
}

PyResult<PyValue> op_mul(const PyValue& a, const PyValue& b) {
    TRY(work_tick());
    if (a.is(Kind::Float) && b.is(Kind::Float)) return PyValue::floating(a.as_float() * b.as_float());
    return multiply_other(a, b);
}

PyResult<PyValue> op_truediv(const PyValue& a, const PyValue& b) {
    TRY(work_tick());
    if (a.is(Kind::Float) && b.is(Kind::Float)) {
        // Float division by zero is an error, as in Python, rather than an IEEE infinity.
        if (b.as_float() == 0.0) return zero_division_error();
        return PyValue::floating(a.as_float() / b.as_float());
    }
    return divide_other(a, b);
}

PyResult<PyValue> op_iadd(const PyValue& a, const PyValue& b) {
    // Only a list on the left with a list or tuple on the right is extended in place; every other
    // pair, a str or tuple on the left included, falls back to op_add.
    if (!a.is(Kind::List) || !(b.is(Kind::List) || b.is(Kind::Tuple))) return op_add(a, b);
    // Collected first, so a list extended by itself doubles.
    std::vector<PyValue> added;
    // The items are copied under a read borrow scoped to this block, which ends before the write
    // borrow on `a` is taken, so a list extended by itself works.
    if (b.is(Kind::List)) {
        ReadBorrow borrow(b.as_list().borrow);
        added = b.as_list().items;
    } else {
        added = b.as_tuple().items;
    }
    PyList& list = a.as_list();
    // The length limit is checked before the list is touched, so a refused extension leaves it
    // unchanged.
    TRY(checked_sequence_length(list.items.size() + added.size()));
    WriteBorrow borrow(list.borrow);
    list.items.insert(list.items.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    return a;
}

PyResult<PyValue> op_neg(const PyValue& a) {
    switch (a.kind()) {
        // -True is the int -1; negating a bool never gives a bool.
        case Kind::Bool: return PyValue::integer(-a.integer_like_value());
        case Kind::Int:
            // Negating the smallest int64 overflows, so that single value becomes a big int.
            if (a.as_int() == std::numeric_limits<std::int64_t>::min()) return int_from_big(-BigInteger(a.as_int()));
            return PyValue::integer(-a.as_int());
        case Kind::BigInt: return int_from_big(-a.as_big_int());
        case Kind::Float: return PyValue::floating(-a.as_float());
        case Kind::Complex: return PyValue::complex(-a.as_complex().real, -a.as_complex().imag);
        case Kind::Fraction: return make_fraction_value(-a.as_fraction());
        case Kind::Mpf: return mpf_negate(a.as_mpf().value);
        case Kind::Expr:
        case Kind::Poly: return pysym::sym_negate(a);
        default: return unsupported_operand("unary -");
    }
}

}  // namespace qor::py

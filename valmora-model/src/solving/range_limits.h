#pragma once

// Results that the range of doubles cannot hold are a property of the question, and the
// answer says so. Past the largest double, about 1e308, a float power, an exponential, an
// exactly rounded sum or a huge integer made a float fails with the runtime's Overflow
// wherever it happens, and the solve-and-check wrapper answers it in one sentence, naming
// what the procedure's row says grows that far. Below the smallest double, about 1e-308, a
// value rounds to zero without any error; the few places that divide by a value that can
// vanish so refuse it themselves, before the division fails.

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "py/compare.h"
#include "py/error.h"
#include "py/result.h"
#include "py/value.h"

namespace valmora {

// What grows past the largest double in a procedure, as its answer names it, and optionally
// what drives it there.
struct RangeLimit {
    std::string_view quantity = "a value this procedure computes";
    std::string_view cause = {};  // a clause the sentence ends with after a colon
};

// "with these inputs, the amount comes out larger than the largest number this program can
// represent (about 1e308): it grows with the rate over the years", without a final stop.
std::string beyond_largest_sentence(const RangeLimit& limit);

// The refusal of the answer whose `limit` quantity comes out past the largest double.
qor::py::Failure beyond_largest(const RangeLimit& limit);

// `value`, an output, unless it lies past the largest double: then the refusal naming
// `quantity`.
qor::py::PyResult<qor::py::PyValue> within_doubles(std::string_view quantity,
                                                   qor::py::PyResult<qor::py::PyValue> value);

// A Value error saying that `quantity`, about 10^decade, is below the smallest double, and,
// unless it is empty, the `consequence` of that ("the index divides by it").
qor::py::Failure vanished(std::string_view quantity, double decade, std::string_view consequence);

// ---- whether a step left the range of doubles ----
//
// A step whose exact result lies inside the doubles can still leave them on the way: past the
// largest double a float is infinite or the runtime fails with its Overflow, and below the
// smallest normal double a float keeps fewer digits than a double's 53 bits, or none. The
// steps that feed an answer then take another path. Long sums ask the cheap checks of every
// term, so those are inline.

// Whether a computed number is zero, as the runtime's equality with 0 says, read off the
// double of a float: the guards before a division ask it on every solve.
inline bool is_zero(const qor::py::PyValue& x) {
    if (x.is(qor::py::Kind::Float)) return x.as_float() == 0.0;
    return qor::py::value_equal(x, qor::py::PyValue::integer(0));
}

// Whether a number is zero or below the smallest normal double, where a float keeps fewer
// digits than a double's 53 bits or none: a product or quotient that lands there has lost
// what the answer needs.
inline bool below_normal(double x) { return std::fabs(x) < std::numeric_limits<double>::min(); }
inline bool below_normal(const qor::py::PyValue& x) {
    if (x.is(qor::py::Kind::Float)) return below_normal(x.as_float());
    return qor::py::value_equal(x, qor::py::PyValue::integer(0));
}

// Whether a number is zero or a normal double: finite and, unless it is zero, no smaller
// than the smallest normal double in size. Ints are exact.
inline bool normal_or_zero(double x) { return x == 0.0 || std::isnormal(x); }
inline bool normal_or_zero(const qor::py::PyValue& x) {
    return !x.is(qor::py::Kind::Float) || normal_or_zero(x.as_float());
}

// Whether a number is a normal double: finite, not zero, and no smaller than the smallest
// normal double in size. Where the exact result is not zero, a zero is one that vanished.
// Ints are, but for 0.
inline bool is_normal(const qor::py::PyValue& x) { return normal_or_zero(x) && !is_zero(x); }

// Whether a result kept all its digits: a normal double, or a zero where `exact_zero` says
// the exact result is 0 too (a product with a factor 0).
inline bool normal_or_exact_zero(double x, bool exact_zero) { return std::isnormal(x) || (exact_zero && x == 0.0); }
inline bool normal_or_exact_zero(const qor::py::PyValue& x, bool exact_zero) {
    return is_normal(x) || (exact_zero && is_zero(x));
}

// Whether a float is neither past the largest double nor not a number, as the difference of
// two infinities is. Ints are finite.
inline bool is_finite(const qor::py::PyValue& x) {
    return !x.is(qor::py::Kind::Float) || std::isfinite(x.as_float());
}

// Whether a step failed with the runtime's Overflow, which a float power, an exponential or an
// exactly rounded sum raise past the largest double.
template <class T>
bool overflowed(const qor::py::PyResult<T>& step) {
    return !step && step.error().kind == qor::py::ErrorKind::Overflow;
}

// Whether a float is past the largest double: an infinity. Ints never are.
inline bool past_largest(const qor::py::PyValue& x) {
    return x.is(qor::py::Kind::Float) && std::isinf(x.as_float());
}
// Whether a step came out past the largest double: the runtime's Overflow, or an infinity.
inline bool past_largest(const qor::py::PyResult<qor::py::PyValue>& step) {
    return step ? past_largest(*step) : overflowed(step);
}

// The square root of the largest double: a number at least this large squares past it.
inline constexpr double largest_square_root = 1.3407807929942596e154;

// Whether a number squares past the largest double, where the runtime's power fails, or is
// not a number.
inline bool squares_past_largest(double x) { return !(std::fabs(x) < largest_square_root); }

// Whether a * b, which came out as `product` below the smallest normal double, lost digits
// there.
bool lost_digits_below_normal(double product, double a, double b);

// Whether a * b, which came out as `product`, left the doubles: infinite from finite factors,
// or below the smallest normal double with digits lost there. An exact product among the
// subnormals has not. Every term of a long quadratic form asks it, so the ordinary answer is
// worked out inline.
inline bool product_left_the_doubles(double product, double a, double b) {
    if (std::isinf(product)) return std::isfinite(a) && std::isfinite(b);
    if (!below_normal(product) || a == 0.0 || b == 0.0) return false;
    return lost_digits_below_normal(product, a, b);
}

// Whether a step taken as written left the doubles where its exact result cannot be zero (a
// growth factor, a price, a duration): it failed with the runtime's Overflow, or came out
// infinite, not a number, zero or below the normal doubles. Any other failure is the step's.
qor::py::PyResult<bool> step_left_the_doubles(const qor::py::PyResult<qor::py::PyValue>& step);

// The exactly rounded sum of the terms, or none where it passes the largest double; any other
// failure is the sum's.
qor::py::PyResult<std::optional<qor::py::PyValue>> sum_within_doubles(std::span<const double> terms);

// The decimal order of magnitude of a sum of positive terms given by their own orders, none
// of which needs to fit in a double; -inf for no terms or only zero ones (-inf each).
double decade_of_sum(std::span<const double> decades);

}  // namespace valmora

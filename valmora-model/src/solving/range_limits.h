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

// Whether a computed number is an ordinary double: finite and, unless it is zero, no smaller
// than the smallest normal double in size. Ints are exact.
inline bool normal_or_zero(const qor::py::PyValue& x) {
    if (!x.is(qor::py::Kind::Float)) return true;
    const double size = std::fabs(x.as_float());
    return size <= std::numeric_limits<double>::max() && (size == 0.0 || size >= std::numeric_limits<double>::min());
}

// A Value error saying that `quantity`, about 10^decade, is below the smallest double, and,
// unless it is empty, the `consequence` of that ("the index divides by it").
qor::py::Failure vanished(std::string_view quantity, double decade, std::string_view consequence);

// Whether a computed number is zero, as the runtime's equality with 0 says, read off the
// double of a float: the guards before a division ask it on every solve.
inline bool is_zero(const qor::py::PyValue& x) {
    if (x.is(qor::py::Kind::Float)) return x.as_float() == 0.0;
    return qor::py::value_equal(x, qor::py::PyValue::integer(0));
}

// The square root of the largest double: a number at least this large squares past it.
inline constexpr double largest_square_root = 1.3407807929942596e154;

// Whether a number is zero or below the smallest normal double, where a float keeps fewer
// digits than a double's 53 bits or none: a product or quotient that lands there has lost
// what the answer needs, and the steps that feed an answer take another path.
inline bool below_normal(double x) { return std::fabs(x) < std::numeric_limits<double>::min(); }
inline bool below_normal(const qor::py::PyValue& x) {
    if (x.is(qor::py::Kind::Float)) return below_normal(x.as_float());
    return qor::py::value_equal(x, qor::py::PyValue::integer(0));
}

// The decimal order of magnitude of a sum of positive terms given by their own orders, none
// of which needs to fit in a double; -inf for no terms or only zero ones (-inf each).
double decade_of_sum(std::span<const double> decades);

}  // namespace valmora

#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// The checks every solver starts with. Each returns the input in the form the solver
// computes with, or a Value error whose message is a sentence for the user that begins
// with the input's symbol. The message is only built when the check fails.

// Fails with str(message) unless the condition is truthy.
PyResult<void> message_if_false(const PyValue& condition, const PyValue& message);

// An int or float (not a bool) that is finite, as a float.
PyResult<PyValue> require_finite(std::string_view name, const PyValue& x);
// A finite number above 0, as a float.
PyResult<PyValue> require_positive(std::string_view name, const PyValue& x);
// A finite number of at least 0, as a float.
PyResult<PyValue> require_non_negative(std::string_view name, const PyValue& x);
// A finite number strictly between the bounds, as a float.
PyResult<PyValue> require_rate(std::string_view name, const PyValue& x, const PyValue& lo, const PyValue& hi);
// A finite number between the bounds, both included, as a float.
PyResult<PyValue> require_between(std::string_view name, const PyValue& x, const PyValue& lo, const PyValue& hi);
// A finite whole number of at least `lo` and, unless `hi` is None, at most `hi`, as an int.
PyResult<PyValue> require_whole_number(std::string_view name, const PyValue& x, const PyValue& lo, const PyValue& hi);
// A list or tuple of at least `n` finite numbers, as a new list of floats.
PyResult<PyValue> needs_at_least(std::string_view name, const PyValue& xs, std::int64_t n);

// The texts of the pieces joined in order with nothing between them, as one str value.
PyValue concat_str_values(std::initializer_list<PyValue> pieces);

// A message built from two to six text pieces.
template <class... Pieces>
    requires(sizeof...(Pieces) >= 2 && sizeof...(Pieces) <= 6 && (std::same_as<Pieces, PyValue> && ...))
PyValue concat_strs(const Pieces&... pieces) {
    return concat_str_values({pieces...});
}

}  // namespace valmora

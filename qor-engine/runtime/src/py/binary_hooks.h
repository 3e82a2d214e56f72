#pragma once

#include <optional>
#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// Arbitrary-precision floats, symbolic expressions and polynomials bring their own rules
// for the two-operand operators; these answer first and decline for every other pairing.
// `symbol` is the operator's text: "+", "-", "*", "/" or "**".
std::optional<PyResult<PyValue>> binary_hooks(const PyValue& a, const PyValue& b, std::string_view symbol);

}  // namespace qor::py

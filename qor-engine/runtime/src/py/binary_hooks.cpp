#include "py/binary_hooks.h"

#include "pympf/mpf_ops.h"

namespace qor::py {

// Symbolic expressions and polynomials carry no payload yet, so only the arbitrary-precision
// floats have rules of their own to answer with.
std::optional<PyResult<PyValue>> binary_hooks(const PyValue& a, const PyValue& b, std::string_view symbol) {
    return mpf_binary_op(a, b, symbol);
}

}  // namespace qor::py

#include "py/binary_hooks.h"

#include "pympf/mpf_ops.h"
#include "pysym/sym_binary_op.h"

namespace qor::py {

// The arbitrary-precision floats answer first, so an mpf meeting an expression is the mpf's
// error, not an expression.
std::optional<PyResult<PyValue>> binary_hooks(const PyValue& a, const PyValue& b, std::string_view symbol) {
    if (auto answered = mpf_binary_op(a, b, symbol)) return answered;
    return pysym::sym_binary_op(a, b, symbol);
}

}  // namespace qor::py

/*
 * Supplies no extra binary-operator handling: for any operands and symbol the answer is empty.
 */
#include "py/binary_hooks.h"

namespace qor::py {

std::optional<PyResult<PyValue>> binary_hooks(const PyValue& a, const PyValue& b, std::string_view symbol) {
    (void)a;
    (void)b;
    (void)symbol;
    return std::nullopt;
}

}  // namespace qor::py

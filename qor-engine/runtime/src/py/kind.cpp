/*
 * Maps each Kind to the type name used in messages by indexing a table laid out in enum order.
 * Both Int and BigInt read as "int".
 */
#include "py/kind.h"

#include <array>

namespace qor::py {

std::string_view type_name(Kind kind) noexcept {
    static constexpr std::array<std::string_view, kind_count> names = {
        "NoneType", "bool",  "int",   "int",      "float",      "complex",  "Fraction", "str",  "list",
        "tuple",    "dict",  "set",   "function", "re.Pattern", "re.Match", "Expr",     "Poly", "mpf",
    };
    return names[static_cast<std::size_t>(kind)];
}

}  // namespace qor::py

#pragma once

#include <cstdint>
#include <string>

#include "py/heap_object.h"
#include "py/value.h"

namespace qor::py {

// Payloads of the kinds whose operations arrive with their own modules: symbolic
// expressions and polynomials. (Compiled patterns and matches live in pyre/.)
// Nothing makes a value of these kinds yet; they exist so that every dispatch on the
// kind is complete, and they hold only what the text forms read.

class SymExpr final : public HeapObject {};
class Poly final : public HeapObject {};

inline const SymExpr& PyValue::as_expr() const noexcept { return *static_cast<const SymExpr*>(payload_.heap); }
inline const Poly& PyValue::as_poly() const noexcept { return *static_cast<const Poly*>(payload_.heap); }

}  // namespace qor::py

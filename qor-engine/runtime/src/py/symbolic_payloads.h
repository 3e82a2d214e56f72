#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "num/rational.h"
#include "py/heap_object.h"
#include "py/value.h"
#include "sym/sym_expr.h"

namespace qor::py {

// The payload of an expression value: the root of its tree. The tree's own nodes are shared
// by their own counts, so a value made from a subtree shares it rather than copying it.
class ExprPayload final : public HeapObject {
public:
    explicit ExprPayload(sym::SymExpr expression) noexcept : root(std::move(expression)) {}
    const sym::SymExpr root;
};

// The payload of a Poly value: a polynomial in one named variable, never changed once made.
//
// Rational form: `symbolic_coefficients` is absent, `coefficients` holds the coefficient of
// generator**i at index i with no trailing zero (the zero polynomial has none).
// Symbolic-coefficient form: made only when an expression's coefficients are not all
// numbers; `symbolic_coefficients` holds them (no trailing zero) and `coefficients` is empty.
class Poly final : public HeapObject {
public:
    // The rational form.
    Poly(std::vector<num::Rational> rational, sym::SymExpr generator_symbol)
        : coefficients(std::move(rational)), generator(std::move(generator_symbol)) {}
    // The symbolic-coefficient form.
    Poly(sym::SymExpr generator_symbol, std::vector<sym::SymExpr> symbolic)
        : generator(std::move(generator_symbol)), symbolic_coefficients(std::in_place, std::move(symbolic)) {}

    bool is_symbolic() const noexcept { return symbolic_coefficients.has_value(); }
    const std::string& generator_name() const noexcept { return generator.symbol_name(); }

    const std::vector<num::Rational> coefficients;
    // A Symbol expression; Polys made from one another share it.
    const sym::SymExpr generator;
    const std::optional<std::vector<sym::SymExpr>> symbolic_coefficients;
};

inline const sym::SymExpr& PyValue::as_expr() const noexcept {
    return static_cast<const ExprPayload*>(payload_.heap)->root;
}
inline const Poly& PyValue::as_poly() const noexcept { return *static_cast<const Poly*>(payload_.heap); }

}  // namespace qor::py

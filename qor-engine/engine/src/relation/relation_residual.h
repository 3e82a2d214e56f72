#pragma once

#include <optional>

#include "expr/symbol_table.h"
#include "pack/relation.h"

namespace qor::relation {

// A residual relative to the scale of the equation's terms, with a bound on its error.
struct Residual {
    double value = 0.0;
    double error = 0.0;
};

// How far the relation is from holding with every symbol bound: the modulus of the sum of
// its residual terms over the larger of the sum of their moduli and of the bounded terms'
// moduli ((0, 0) when that scale is 0). None when a term fails to evaluate or is not finite.
std::optional<Residual> relation_residual(const pack::Relation& relation, const expr::SymbolTable& values);

// A residual holds when it is within the noise of its own evaluation or negligible outright.
bool residual_passes(const Residual& residual) noexcept;

}  // namespace qor::relation

#pragma once

#include <string_view>

#include "expr/symbol_table.h"
#include "pack/relation.h"
#include "relation/relation_failure.h"

namespace qor::relation {

// The value of `target` that makes the relation hold for the known `values` (SI, target
// absent): each of the target's solved forms is evaluated through its most accurate
// arrangement, polished by a few guarded Newton steps on the residual, filtered by the
// target's sign and checked against the residual; a single distinct survivor is the
// answer with its error bound, anything else is a failure saying why.
RelationSolution solve_relation_numeric(const pack::Relation& relation, std::string_view target,
                                        const expr::SymbolTable& values);

// Whether a value satisfies a symbol's sign: "nonnegative" (>= 0) and "positive" (> 0)
// restrict, every other sign allows anything; NaN breaks no sign.
bool sign_allows(std::string_view sign, double value) noexcept;

}  // namespace qor::relation

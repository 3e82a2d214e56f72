#pragma once

#include "expr/formula_eval.h"

namespace qor::relation {

// |re + im i| for the relation solver's accuracy and residual judgements: scaled by 2^-700
// or 2^700 so that neither square overflows nor underflows, with the squares and their sum
// formed without rounding error (Veltkamp splitting) and one correction step on the root.
// Parts whose binary exponents differ by more than 64 give the sum of their magnitudes.
// +infinity for an infinite part, NaN for a NaN part beside finite ones.
double relation_modulus(expr::ComplexValue z) noexcept;

}  // namespace qor::relation

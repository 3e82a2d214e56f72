#pragma once

// The reader's bound on exact arithmetic. Text of 300 characters can chain powers and
// products into exact numbers of millions of bits, and a fractional power of a large number
// makes the builders try every divisor below 100,000 on all of it. A step that would form a
// number past the bound is refused before it is computed, so every text the reader accepts
// is read in a few milliseconds; the builders' own forms and limits are not changed.

#include <cstddef>

#include "sym/sym_expr.h"

namespace qor::symparse {

// The largest exact number a sum, product, quotient or integer power may form, in bits
// (numerator or denominator). 9**(64**3), of 830,963 bits, stays readable.
inline constexpr std::size_t max_exact_bits = std::size_t{1} << 20;
// The largest number a fractional power may be taken of, in bits: the root split divides
// the whole number by every candidate below 100,000.
inline constexpr std::size_t max_root_base_bits = std::size_t{1} << 12;

// The bits of the largest numerator or denominator anywhere in the expression.
std::size_t largest_number_bits(const sym::SymExpr& x) noexcept;

// Whether `left op right` ('+', '-', '*', '/' or '^' for the power) would form an exact
// number past the bounds. A power whose result is beyond the runtime's exact power cap stays
// unevaluated and forms none.
bool exceeds_exact_work(char op, const sym::SymExpr& left, const sym::SymExpr& right);

// Whether the square root of `x` would split a number past max_root_base_bits.
bool exceeds_root_work(const sym::SymExpr& x) noexcept;

}  // namespace qor::symparse

#pragma once

#include <compare>
#include <optional>
#include <string_view>

#include "pympf/mpf_float.h"
#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// The thread's mpf settings. The precision is fixed: no operation changes it.
struct MpfContext {
    int precision = 53;
};
const MpfContext& mpf_context() noexcept;

// Numbers entering the layer are rounded to max(P, 64) bits; arithmetic keeps
// max(P, 53) + 64 bits (117 at P = 53) until the result is delivered.
int mpf_conversion_precision() noexcept;
int mpf_working_precision() noexcept;

// The number a value stands for at the conversion precision: bool, int and float
// exactly, big int rounded, Fraction as its numerator and denominator each rounded and
// then divided (two roundings), mpf copied. Empty for every other kind.
std::optional<Mpf> value_to_mpf(const PyValue& value);

// The value an mpf result is handed back as: a float while the precision is at most 53
// bits, otherwise an mpf rounded to the precision.
PyValue mpf_result(const Mpf& x);

// + - * / and ** when at least one operand is an mpf and neither is complex; empty when
// the operands are not this layer's. Any symbol other than + - * / means a power.
std::optional<PyResult<PyValue>> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view symbol);

PyValue mpf_negate(const Mpf& x);
PyValue mpf_abs(const Mpf& x);

// Exact ordering of two values through value_to_mpf; unordered when either has no mpf
// form or is NaN.
std::partial_ordering mpf_compare(const PyValue& a, const PyValue& b);

}  // namespace qor::py

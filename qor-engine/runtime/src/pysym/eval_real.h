#pragma once

// The value of an expression as a double together with the reason when it has none, for the
// module functions that answer differently when no real value exists than when there is no
// value at all.

#include <cstdint>
#include <expected>
#include <string_view>

#include "py/error.h"
#include "sym/sym_expr.h"
#include "sym/to_float.h"

namespace qor::pysym {

enum class EvalFailure : std::uint8_t {
    EvalZeroDivision,  // a zero base under a negative power; csc or cot where the sine is 0
    EvalNoValue,       // a symbol without a value, zoo, nan
    EvalDomain,        // no real value: an even root or log of a negative number, asin(2)
};

// "EvalZeroDivision", "EvalNoValue", "EvalDomain".
std::string_view eval_failure_name(EvalFailure failure) noexcept;

// Unlike expr_to_float, log(0) is -inf and infinities and NaN pass through as computed; the
// first failure met (bases before exponents, left to right) is the result.
std::expected<double, EvalFailure> expr_eval_real(const sym::SymExpr& expression, const sym::SymbolLookup& lookup);
// With a lookup that knows no name, as every caller in the system passes.
std::expected<double, EvalFailure> expr_eval_real(const sym::SymExpr& expression);

// What sign() answers when its argument has no real value.
py::Failure sign_unavailable_error();

}  // namespace qor::pysym

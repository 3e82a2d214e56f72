/*
 * Turns runtime values into a double, into complex parts or into an exact fraction.
 * value_as_complex builds on value_to_float for every real kind. The exact conversion accepts only
 * the integer kinds and Fraction.
 */
#include "py/convert.h"

#include "pympf/mpf_float.h"
#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "sym/to_float.h"

namespace qor::py {

PyResult<double> value_to_float(const PyValue& value) {
    switch (value.kind()) {
        case Kind::Bool:
        case Kind::Int: return static_cast<double>(value.integer_like_value());
        case Kind::BigInt:
            // A big int beyond the double range gives no double and becomes an OverflowError.
            if (auto nearest = num::to_double(value.as_big_int())) return *nearest;
            return overflow_error();
        case Kind::Float: return value.as_float();
        case Kind::Fraction: return value.as_fraction().to_double();
        case Kind::Mpf: return mpf_to_f64(value.as_mpf().value);
        case Kind::Expr:
            // Only an expression that evaluates to a number converts; a symbolic one is a
            // TypeError.
            if (auto number = sym::expr_to_float(value.as_expr())) return *number;
            return type_error("Cannot convert expression to float");
        default: return type_error("a number is required");
    }
}

std::optional<ComplexParts> value_as_complex(const PyValue& value) {
    switch (value.kind()) {
        case Kind::Complex: return value.as_complex();
        case Kind::Bool:
        case Kind::Int:
        case Kind::BigInt:
        case Kind::Float:
        case Kind::Fraction:
        case Kind::Expr:
        case Kind::Mpf:
            // A failed conversion, such as an oversized big int or a symbolic expression, gives an
            // empty result here instead of an error.
            if (auto real = value_to_float(value)) return ComplexParts{*real, 0.0};
            return std::nullopt;
        default: return std::nullopt;
    }
}

std::optional<num::Rational> value_to_rational(const PyValue& value) {
    switch (value.kind()) {
        case Kind::Bool:
        // True becomes 1/1 and False 0/1.
        case Kind::Int: return num::Rational(num::BigInteger(value.integer_like_value()));
        case Kind::BigInt: return num::Rational(value.as_big_int());
        case Kind::Fraction: return value.as_fraction();
        default: return std::nullopt;
    }
}

}  // namespace qor::py

/*
 * Converts between runtime values and symbolic expressions. expr_value, poly_value and
 * symbolic_poly_value wrap new payloads into values. value_to_expr reads numbers and expressions
 * exactly, and require_expr adds Poly values and a type error. poly_expression rebuilds a Poly of
 * either coefficient form as a sum of coefficient times generator power.
 */
#include "pysym/value_bridge.h"

#include <cmath>
#include <string>

#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "sym/builders.h"
#include "sym/expr_display.h"

namespace qor::pysym {

using py::Kind;
using py::PyValue;

PyValue expr_value(sym::SymExpr expression) {
    // The freshly made reference-counted payload is adopted as it stands.
    return PyValue::adopt(Kind::Expr, py::make_rc<py::ExprPayload>(std::move(expression)));
}

std::optional<sym::SymExpr> value_to_expr(const PyValue& value) {
    switch (value.kind()) {
        case Kind::Bool:
        // A Bool reads as its integer, so True becomes the Number 1.
        case Kind::Int: return sym::make_integer(value.integer_like_value());
        case Kind::BigInt: return sym::make_number(num::Rational(value.as_big_int()));
        case Kind::Fraction: return sym::make_number(value.as_fraction());
        case Kind::Float:
            // Infinity and nan have no exact fraction, so they have no expression.
            if (!std::isfinite(value.as_float())) return std::nullopt;
            return sym::make_number(num::Rational::from_double(value.as_float()));
        case Kind::Expr: return value.as_expr();
        default: return std::nullopt;
    }
}

sym::SymExpr poly_expression(const py::Poly& poly) {
    // The rational form has its own converter; the loop below serves only symbolic coefficients.
    if (!poly.is_symbolic()) return sym::poly_to_expr(poly.coefficients, poly.generator);
    std::vector<sym::SymExpr> terms;
    const std::vector<sym::SymExpr>& coefficients = *poly.symbolic_coefficients;
    terms.reserve(coefficients.size());
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        // The index is the exponent, so coefficients [a, b] over x give a*x**0 + b*x**1 before
        // expr_product and expr_sum canonicalise them.
        sym::SymExpr power = sym::expr_pow(poly.generator, sym::make_integer(static_cast<std::int64_t>(i)));
        terms.push_back(sym::expr_product({coefficients[i], std::move(power)}));
    }
    return sym::expr_sum(std::move(terms));
}

py::PyResult<sym::SymExpr> require_expr(const PyValue& value) {
    // A Poly is checked first because value_to_expr gives none for it.
    if (value.is(Kind::Poly)) return poly_expression(value.as_poly());
    if (auto expression = value_to_expr(value)) return std::move(*expression);
    return py::type_error("cannot use " + std::string(py::type_name(value)) + " as an expression");
}

void trim_trailing_zeros(std::vector<num::Rational>& coefficients) {
    while (!coefficients.empty() && coefficients.back().sign() == 0) coefficients.pop_back();
}

PyValue poly_value(std::vector<num::Rational> coefficients, sym::SymExpr generator) {
    // After trimming, an empty vector is the zero polynomial and the last entry is the leading
    // coefficient.
    trim_trailing_zeros(coefficients);
    return PyValue::adopt(Kind::Poly, py::make_rc<py::Poly>(std::move(coefficients), std::move(generator)));
}

PyValue symbolic_poly_value(std::vector<sym::SymExpr> coefficients, sym::SymExpr generator) {
    // Only entries that are literally the Number 0 are dropped; a symbolic coefficient is kept
    // even if it might equal zero.
    while (!coefficients.empty() && coefficients.back().is_number() && coefficients.back().number().sign() == 0) {
        coefficients.pop_back();
    }
    return PyValue::adopt(Kind::Poly,
                          py::make_rc<py::Poly>(std::move(generator), std::move(coefficients)));
}

}  // namespace qor::pysym

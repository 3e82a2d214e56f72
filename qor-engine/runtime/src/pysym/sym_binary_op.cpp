/*
 * Carries out the binary operators "+", "-", "*", "/" and "**", and unary minus, when an operand
 * is an expression or a Poly. sym_binary_op declines pairs with no symbolic operand. Otherwise
 * symbolic_result first tries exact coefficient arithmetic through poly_result when a Poly is
 * involved. If that declines, it builds an expression of both operands through expression_result.
 * A Poly result keeps the generator of the Poly operand, which is the left one when both are
 * Polys. Negation keeps a rational Poly as a Poly but turns a symbolic-coefficient Poly into an
 * expression.
 */
#include "pysym/sym_binary_op.h"

#include <string>

#include "py/symbolic_payloads.h"
#include "pysym/poly_arithmetic.h"
#include "pysym/poly_conversion.h"
#include "pysym/value_bridge.h"
#include "sym/builders.h"

namespace qor::pysym {

namespace {

using py::Kind;
using py::PyResult;
using py::PyValue;

// The highest exponent the "**" operator takes as a polynomial power.
constexpr std::uint32_t max_poly_operator_exponent = 512;

bool is_symbolic(const PyValue& value) { return value.is(Kind::Expr) || value.is(Kind::Poly); }

// Every symbol other than "+", "-", "*" and "/" is built as a power, so "**" lands in the final
// expr_pow.
PyValue expression_result(sym::SymExpr a, sym::SymExpr b, std::string_view symbol) {
    if (symbol == "+") return expr_value(sym::expr_add(std::move(a), std::move(b)));
    // Subtraction is a + (-1)*b, so differences collect in the same canonical sum as additions.
    if (symbol == "-") return expr_value(sym::expr_add(std::move(a), sym::expr_neg(std::move(b))));
    if (symbol == "*") return expr_value(sym::expr_mul(std::move(a), std::move(b)));
    if (symbol == "/") {
        // Division by the exact zero is the complex infinity, whatever the dividend.
        if (b.is_number() && b.number().sign() == 0) return expr_value(sym::make_complex_infinity());
        // expr_div builds a * b**-1; the zero case above never reaches it.
        return expr_value(sym::expr_div(std::move(a), std::move(b)));
    }
    return expr_value(sym::expr_pow(std::move(a), std::move(b)));
}

// The exponent of a polynomial power: an integer from 0 to 512.
std::optional<std::uint32_t> poly_power_exponent(const PyValue& value) {
    // value_to_expr gives none for a Poly exponent, and a float reads as its exact fraction: 2.0
    // becomes 2 and is accepted, while 2.5 becomes 5/2 and is refused.
    const std::optional<sym::SymExpr> exponent = value_to_expr(value);
    if (!exponent || !exponent->is_number()) return std::nullopt;
    const num::Rational& n = exponent->number();
    // Only a whole number from 0 to 512 passes: 3 gives 3, while -1, 1/2 and 513 give none, and
    // the caller then falls back to the expression power.
    if (n.denominator() != 1 || n.sign() < 0 || n.numerator() > max_poly_operator_exponent) return std::nullopt;
    // The checks above keep the numerator within 0..512, so it fits the unsigned conversion.
    return static_cast<std::uint32_t>(n.numerator().get_ui());
}

// Poly arithmetic, or none when the operands are not both polynomials in the generator or the
// result would pass the bounds of polynomial work.
std::optional<PyValue> poly_result(const PyValue& a, const PyValue& b, std::string_view symbol) {
    // symbolic_result calls this only when a or b is a Poly, so one as_poly here always has a Poly
    // to read; when both are Polys the left one supplies the generator.
    const py::Poly& poly = a.is(Kind::Poly) ? a.as_poly() : b.as_poly();
    if (symbol == "**") {
        // A power stays polynomial only with the Poly as base and rational coefficients; 2**p or a
        // symbolic-coefficient Poly goes to the expression power.
        if (!a.is(Kind::Poly) || poly.is_symbolic()) return std::nullopt;
        const std::optional<std::uint32_t> n = poly_power_exponent(b);
        if (!n) return std::nullopt;
        // poly_pow can decline, and then the operation is redone as an expression.
        std::optional<Coefficients> power = poly_pow(poly.coefficients, *n);
        if (!power) return std::nullopt;
        return poly_value(std::move(*power), poly.generator);
    }
    // Division has no polynomial form here and always falls back to expression division.
    if (symbol != "+" && symbol != "-" && symbol != "*") return std::nullopt;
    const std::string_view generator = poly.generator_name();
    // Each operand is read as coefficients in the Poly's generator; if either cannot be read, the
    // whole operation falls back to expressions.
    const std::optional<Coefficients> left = poly_from_value(generator, a);
    if (!left) return std::nullopt;
    const std::optional<Coefficients> right = poly_from_value(generator, b);
    if (!right) return std::nullopt;
    if (symbol == "+") return poly_value(poly_add(*left, *right), poly.generator);
    if (symbol == "-") return poly_value(poly_add(*left, poly_neg(*right)), poly.generator);
    // The product can be refused by poly_mul's bounds, and then also falls back to expressions.
    std::optional<Coefficients> product = poly_mul(*left, *right);
    if (!product) return std::nullopt;
    return poly_value(std::move(*product), poly.generator);
}

PyResult<PyValue> symbolic_result(const PyValue& a, const PyValue& b, std::string_view symbol) {
    if (a.is(Kind::Poly) || b.is(Kind::Poly)) {
        // The Poly path is tried first; only when it declines are both sides converted, with a
        // Poly read as its expression.
        if (std::optional<PyValue> result = poly_result(a, b, symbol)) return std::move(*result);
        // An operand with no expression, such as a str, ends the operation with require_expr's
        // type error.
        sym::SymExpr left = TRY(require_expr(a));
        sym::SymExpr right = TRY(require_expr(b));
        return expression_result(std::move(left), std::move(right), symbol);
    }
    std::optional<sym::SymExpr> left = value_to_expr(a);
    std::optional<sym::SymExpr> right = value_to_expr(b);
    // With no Poly involved, both operands must be numbers or expressions; for example, an
    // expression plus a str gives "unsupported operand for +".
    if (!left || !right) return py::type_error("unsupported operand for " + std::string(symbol));
    return expression_result(std::move(*left), std::move(*right), symbol);
}

}  // namespace

std::optional<PyResult<PyValue>> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view symbol) {
    // Declining, instead of failing, leaves purely numeric operands to the caller's ordinary
    // arithmetic.
    if (!is_symbolic(a) && !is_symbolic(b)) return std::nullopt;
    return symbolic_result(a, b, symbol);
}

PyValue sym_negate(const PyValue& value) {
    // The precondition is an Expr or a Poly; any other kind reaches as_poly.
    if (value.is(Kind::Expr)) return expr_value(sym::expr_neg(value.as_expr()));
    const py::Poly& poly = value.as_poly();
    // Symbolic coefficients have no rational negation, so the Poly is negated as its expression
    // and stops being a Poly.
    if (poly.is_symbolic()) return expr_value(sym::expr_neg(poly_expression(poly)));
    return poly_value(poly_neg(poly.coefficients), poly.generator);
}

}  // namespace qor::pysym

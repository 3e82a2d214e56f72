/*
 * Implements the methods of Poly values, branching first on whether the polynomial is symbolic. A
 * symbolic polynomial answers only degree and as_expr, and reports other names as unsupported
 * rather than missing. Otherwise diff and monic transform the coefficient list and rewrap it with
 * the same generator. eval chooses between exact and double evaluation.
 */
#include <limits>
#include <string>

#include "methods/symbolic_methods.h"
#include "py/convert.h"
#include "py/method_support.h"
#include "py/symbolic_payloads.h"
#include "pysym/poly_arithmetic.h"
#include "pysym/poly_construction.h"
#include "pysym/value_bridge.h"
#include "sym/builders.h"

namespace qor::py {

namespace {

PyResult<PyValue> poly_degree(std::size_t coefficient_count) {
    // No coefficients means the zero polynomial, whose degree is negative infinity. Otherwise the
    // degree is the count minus one, so three coefficients give degree 2.
    if (coefficient_count == 0) return PyValue::floating(-std::numeric_limits<double>::infinity());
    return PyValue::integer(static_cast<std::int64_t>(coefficient_count) - 1);
}

// Exact at an exact point (an expression holding the number), in doubles at any other.
PyResult<PyValue> poly_eval(const Poly& poly, std::span<const PyValue> arguments) {
    if (arguments.empty()) return pysym::eval_point_missing_error();
    const PyValue& point = arguments[0];
    // A float point always takes the double path, even when its value could be held exactly.
    if (!point.is(Kind::Float)) {
        if (auto exact = pysym::value_to_expr(point); exact && exact->is_number()) {
            return pysym::expr_value(sym::make_number(pysym::poly_eval_rational(poly.coefficients, exact->number())));
        }
    }
    // Every other point must convert to a double, and a failed conversion returns its error.
    const double x = TRY(value_to_float(point));
    return PyValue::floating(pysym::poly_eval_double(poly.coefficients, x));
}

}  // namespace

PyResult<PyValue> call_poly_method(const PyValue& value, std::string_view name, std::span<const PyValue> arguments) {
    const Poly& poly = value.as_poly();
    if (poly.is_symbolic()) {
        if (name == "degree") return poly_degree(poly.symbolic_coefficients->size());
        if (name == "as_expr") return pysym::expr_value(pysym::poly_expression(poly));
        // The name is spelled into the message, so an unknown name and a known one such as diff
        // get the same kind of error.
        return unsupported_error("method ." + std::string(name) + " of a polynomial with irrational coefficients");
    }
    if (name == "degree") return poly_degree(poly.coefficients.size());
    if (name == "as_expr") return pysym::expr_value(pysym::poly_expression(poly));
    if (name == "diff") return pysym::poly_value(pysym::poly_derivative(poly.coefficients), poly.generator);
    if (name == "monic") return pysym::poly_value(pysym::poly_monic(poly.coefficients), poly.generator);
    if (name == "eval") return poly_eval(poly, arguments);
    return no_such_method("polynomial method .", name);
}

}  // namespace qor::py

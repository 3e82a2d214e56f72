/*
 * Builds a Poly value from the module call's arguments. The second argument becomes the generator
 * symbol. A rational Poly keeps its coefficients under it, and anything else is turned into an
 * expression and read as a polynomial in that generator. Failures from each step return through
 * TRY.
 */
#include "pysym/poly_construction.h"

#include <string>

#include "py/symbolic_payloads.h"
#include "pysym/poly_conversion.h"
#include "pysym/value_bridge.h"
#include "pysym/variables.h"

namespace qor::pysym {

namespace {

constexpr std::string_view no_generator_message = "Poly without a generator";
constexpr std::string_view not_polynomial_message = "PolynomialError";

}  // namespace

py::PyResult<py::PyValue> construct_poly(std::string_view function_name, std::span<const py::PyValue> arguments) {
    if (arguments.empty()) return py::type_error("sympy." + std::string(function_name) + "() missing an argument");
    // One argument is a Poly without a generator, which is reported as unsupported.
    if (arguments.size() < 2) return py::unsupported_error(std::string(no_generator_message));
    sym::SymExpr generator = TRY(value_to_variable_symbol(arguments[1]));
    const py::PyValue& subject = arguments[0];
    if (subject.is(py::Kind::Poly) && !subject.as_poly().is_symbolic()) {
        return poly_value(subject.as_poly().coefficients, std::move(generator));
    }
    // A Poly with symbolic coefficients is read again through its expression.
    const sym::SymExpr expression = TRY(require_expr(subject));
    // poly_from_expr sets NonRationalCoefficient only when it has a symbolic list; otherwise the
    // failure keeps its NotPolynomial default.
    PolyConversion conversion = poly_from_expr(expression, generator.symbol_name());
    if (conversion.coefficients) return poly_value(std::move(*conversion.coefficients), std::move(generator));
    if (conversion.failure == PolyConversionFailure::NotPolynomial) {
        return py::other_error(std::string(not_polynomial_message));
    }
    // Only NonRationalCoefficient reaches here, so the symbolic list read above is used without
    // reading the expression again.
    return symbolic_poly_value(std::move(conversion.symbolic), std::move(generator));
}

}  // namespace qor::pysym

namespace qor::pysym {

py::Failure eval_point_missing_error() { return py::type_error("eval() needs a point"); }

}  // namespace qor::pysym

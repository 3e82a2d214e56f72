#pragma once

// Reading an expression as a polynomial in one generator.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "py/value.h"
#include "pysym/poly_arithmetic.h"
#include "sym/sym_expr.h"

namespace qor::pysym {

// Most entry products one conversion forms in all; past it the expression is not read as
// a polynomial.
inline constexpr std::uint64_t max_coefficient_entry_products = 1'000'000;
// Highest power of the generator a conversion multiplies out.
inline constexpr std::uint32_t max_converted_exponent = 512;

// Whether the name is among the free symbols of the expression.
bool expr_mentions(const sym::SymExpr& expression, std::string_view name);

// Entry i is the coefficient of generator**i (at least one entry; it may end in zeros).
using CoefficientList = std::vector<sym::SymExpr>;

// The coefficients of the expression as a polynomial in the named generator; none when it is
// not one (a function or a non-integer power of the generator, an exponent above 512) or
// when reading it would form more than max_coefficient_entry_products products.
std::optional<CoefficientList> expr_poly_coefficients(const sym::SymExpr& expression, std::string_view generator);

// The product of two coefficient lists; `budget` is the entry products still allowed, and
// none comes back once this product would pass it.
std::optional<CoefficientList> coefficient_list_product(const CoefficientList& a, const CoefficientList& b,
                                                        std::uint64_t& budget);

enum class PolyConversionFailure : std::uint8_t { NotPolynomial, NonRationalCoefficient };

// The rational coefficients of the expression in the generator (a Symbol).
struct PolyConversion {
    std::optional<Coefficients> coefficients;
    // When the coefficients are not all numbers: the failure; for NonRationalCoefficient the
    // symbolic list, so that the caller need not read the expression again.
    PolyConversionFailure failure = PolyConversionFailure::NotPolynomial;
    CoefficientList symbolic;
};
PolyConversion poly_from_expr(const sym::SymExpr& expression, std::string_view generator);

// The rational coefficients of a value as a polynomial in the generator: a rational-form Poly
// over that generator its own; anything else through its expression (a Poly over another
// generator or with symbolic coefficients included). None for a value without an expression
// and for one that is not a polynomial with rational coefficients.
std::optional<Coefficients> poly_from_value(std::string_view generator, const py::PyValue& value);

}  // namespace qor::pysym

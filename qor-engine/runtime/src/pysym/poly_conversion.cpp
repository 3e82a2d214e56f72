/*
 * Reads a symbolic expression as a polynomial in one named generator and yields a list of symbolic
 * coefficients indexed by power. CoefficientReader recurses over the tree. A subexpression free of
 * the generator is a one-entry list, the generator itself is [0, 1], and sums add lists entry by
 * entry. Products and integer powers multiply lists through coefficient_list_product, charging one
 * budget shared by the whole read. poly_from_expr keeps a list only when every entry is a number,
 * and poly_from_value sends Poly and other values through it.
 */
#include "pysym/poly_conversion.h"

#include <algorithm>

#include "py/symbolic_payloads.h"
#include "pysym/value_bridge.h"
#include "sym/builders.h"

namespace qor::pysym {

namespace {

class CoefficientReader {
public:
    explicit CoefficientReader(std::string_view generator) : generator_(generator) {}

    std::optional<CoefficientList> read(const sym::SymExpr& e) {
        // A subtree without the generator is a constant coefficient: sin(y) gives [sin(y)].
        if (!expr_mentions(e, generator_)) return CoefficientList{e};
        switch (e.kind()) {
            // The generator is mentioned and this is a Symbol, so it is the generator itself.
            case sym::ExprKind::Symbol: return CoefficientList{sym::make_integer(0), sym::make_integer(1)};
            case sym::ExprKind::Add: return sum(e);
            case sym::ExprKind::Mul: return product(e);
            case sym::ExprKind::Pow: return power(e);
            // Any other kind that mentions the generator, such as sin(x), is not a polynomial.
            default: return std::nullopt;
        }
    }

private:
    std::optional<CoefficientList> sum(const sym::SymExpr& e) {
        CoefficientList total{sym::make_integer(0)};
        for (const sym::SymExpr& term : e.children()) {
            std::optional<CoefficientList> part = read(term);
            if (!part) return std::nullopt;
            // The shorter list is padded with zeros. x + 3 is read as [0, 1] then [3], and the sum
            // is [3, 1].
            const std::size_t length = std::max(total.size(), part->size());
            CoefficientList combined;
            combined.reserve(length);
            for (std::size_t k = 0; k < length; ++k) {
                sym::SymExpr left = k < total.size() ? total[k] : sym::make_integer(0);
                sym::SymExpr right = k < part->size() ? (*part)[k] : sym::make_integer(0);
                combined.push_back(sym::expr_sum({std::move(left), std::move(right)}));
            }
            total = std::move(combined);
        }
        return total;
    }

    std::optional<CoefficientList> product(const sym::SymExpr& e) {
        CoefficientList total{sym::make_integer(1)};
        for (const sym::SymExpr& factor : e.children()) {
            std::optional<CoefficientList> part = read(factor);
            if (!part) return std::nullopt;
            // budget_ belongs to the reader, so nested products and powers all draw on the same
            // allowance.
            std::optional<CoefficientList> next = coefficient_list_product(total, *part, budget_);
            if (!next) return std::nullopt;
            total = std::move(*next);
        }
        return total;
    }

    std::optional<CoefficientList> power(const sym::SymExpr& e) {
        const sym::SymExpr& exponent = e.exponent();
        // An exponent that is not a number, as in 2**x, is not a polynomial.
        if (!exponent.is_number()) return std::nullopt;
        const num::Rational& n = exponent.number();
        // The exponent must be a non-negative integer of at most 512, so x**(1/2) and x**-1 give
        // none.
        if (n.denominator() != 1 || n.sign() < 0 || n.numerator() > max_converted_exponent) return std::nullopt;
        std::optional<CoefficientList> base = read(e.base());
        if (!base) return std::nullopt;
        CoefficientList total{sym::make_integer(1)};
        // get_ui is exact because of the bound above; a zero exponent runs no step and leaves [1].
        for (unsigned long k = 0, count = n.numerator().get_ui(); k < count; ++k) {
            std::optional<CoefficientList> next = coefficient_list_product(total, *base, budget_);
            if (!next) return std::nullopt;
            total = std::move(*next);
        }
        return total;
    }

    // A view of the caller's name, so the reader must not outlive that string.
    std::string_view generator_;
    std::uint64_t budget_ = max_coefficient_entry_products;
};

// Only symbols, sums, products, powers and function arguments are searched; every other kind
// mentions no name.
bool mentions(const sym::SymExpr& e, std::string_view name) {
    switch (e.kind()) {
        case sym::ExprKind::Symbol: return e.symbol_name() == name;
        case sym::ExprKind::Add:
        case sym::ExprKind::Mul:
            return std::ranges::any_of(e.children(), [name](const sym::SymExpr& child) { return mentions(child, name); });
        case sym::ExprKind::Pow: return mentions(e.base(), name) || mentions(e.exponent(), name);
        case sym::ExprKind::Func: return mentions(e.argument(), name);
        default: return false;
    }
}

}  // namespace

bool expr_mentions(const sym::SymExpr& expression, std::string_view name) { return mentions(expression, name); }

std::optional<CoefficientList> coefficient_list_product(const CoefficientList& a, const CoefficientList& b,
                                                        std::uint64_t& budget) {
    // The charge is checked before any work, so a refused product leaves the budget as it was.
    const std::uint64_t products = static_cast<std::uint64_t>(a.size()) * b.size();
    if (products > budget) return std::nullopt;
    budget -= products;
    // Both lists must have at least one entry, or this size would wrap.
    CoefficientList out(a.size() + b.size() - 1, sym::make_integer(0));
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            out[i + j] = sym::expr_sum({std::move(out[i + j]), sym::expr_product({a[i], b[j]})});
        }
    }
    return out;
}

std::optional<CoefficientList> expr_poly_coefficients(const sym::SymExpr& expression, std::string_view generator) {
    return CoefficientReader(generator).read(expression);
}

PolyConversion poly_from_expr(const sym::SymExpr& expression, std::string_view generator) {
    PolyConversion result;
    std::optional<CoefficientList> list = expr_poly_coefficients(expression, generator);
    // Not a polynomial leaves no coefficients and the default NotPolynomial failure.
    if (!list) return result;
    Coefficients coefficients;
    coefficients.reserve(list->size());
    for (const sym::SymExpr& entry : *list) {
        // The first non-number entry ends the scan and hands over the whole symbolic list.
        if (!entry.is_number()) {
            result.failure = PolyConversionFailure::NonRationalCoefficient;
            result.symbolic = std::move(*list);
            return result;
        }
        coefficients.push_back(entry.number());
    }
    // Reading can leave zero entries at the top, which are removed.
    trim_trailing_zeros(coefficients);
    result.coefficients = std::move(coefficients);
    return result;
}

std::optional<Coefficients> poly_from_value(std::string_view generator, const py::PyValue& value) {
    if (value.is(py::Kind::Poly)) {
        const py::Poly& poly = value.as_poly();
        // A rational Poly over the same generator is returned as it is; any other Poly is read
        // again through its expression.
        if (!poly.is_symbolic() && poly.generator_name() == generator) return poly.coefficients;
        return poly_from_expr(poly_expression(poly), generator).coefficients;
    }
    std::optional<sym::SymExpr> expression = value_to_expr(value);
    // A value with no expression gives none.
    if (!expression) return std::nullopt;
    return poly_from_expr(*expression, generator).coefficients;
}

}  // namespace qor::pysym

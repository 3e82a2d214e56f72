/*
 * Measures how far a relation misses holding once every symbol has a value. Each residual term is
 * evaluated precisely and summed as a complex number, while its modulus and its error bound are
 * accumulated. The modulus of the sum and the total error are both divided by a scale, which makes
 * them relative. The bounded terms can only widen that scale.
 */
#include "relation/relation_residual.h"

#include <cmath>

#include "expr/formula_eval.h"
#include "relation/relation_modulus.h"

namespace qor::relation {

namespace {

constexpr double negligible_residual = 1e-9;
constexpr double residual_noise_factor = 4.0;

bool is_finite(double re, double im) { return std::isfinite(re) && std::isfinite(im); }

}  // namespace

std::optional<Residual> relation_residual(const pack::Relation& relation, const expr::SymbolTable& values) {
    double sum_re = 0.0;
    double sum_im = 0.0;
    double total = 0.0;
    double error = 0.0;
    for (const expr::FormulaExpr& term : relation.residual_terms) {
        const auto value = expr::evaluate_expression_precise(term, values);
        if (!value || !is_finite(value->re, value->im)) return std::nullopt;
        sum_re += value->re;
        sum_im += value->im;
        total += relation_modulus({value->re, value->im});
        error += value->err;
    }
    double bounded = 0.0;
    for (const expr::FormulaExpr& term : relation.residual_bounded) {
        const auto value = expr::evaluate_expression(term, values);
        if (!value || !is_finite(value->re, value->im)) return std::nullopt;
        bounded += relation_modulus(*value);
    }
    // For terms 3 and −2.9999 with no bounded terms, total is 5.9999, so the residual is about
    // 1e-4 / 6 ≈ 1.7e-5.
    const double scale = std::isnan(bounded) || bounded < total ? total : bounded;
    // This covers a relation with no terms, or one whose terms are all zero; it is reported as an
    // exact hold.
    if (!(scale > 0.0)) return Residual{0.0, 0.0};
    return Residual{relation_modulus({sum_re, sum_im}) / scale, error / scale};
}

bool residual_passes(const Residual& residual) noexcept {
    // E.g. a value of 3e-9 with an error of 1e-9 passes, since 3e-9 ≤ 4e-9.
    return residual.value <= negligible_residual || residual.value <= residual_noise_factor * residual.error;
}

}  // namespace qor::relation

/*
 * Estimates a formula's decimal order of magnitude, its sign and whether that order can be
 * trusted, by walking the expression tree and falling back on evaluate_expression where the value
 * itself is finite. Sums, products, powers and exp are taken apart, so a value past the double
 * range still gets its decade from its parts. decade_is_reliable follows the same shapes with
 * evaluate_expression_precise bounds. formula_sign asks log_magnitude which term of an unevaluable
 * sum dominates.
 */
#include "expr/formula_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "expr/formula_eval.h"
#include "num/math_log10.h"

namespace qor::expr {
namespace {

constexpr double ln_10 = 2.302585092994046;
// A sum's largest term stands for the whole sum only when every other term is more than this many
// decades smaller.
constexpr double dominance_decades = 17.0;  // beyond the reach of a double's rounding
// decade_is_reliable allows half a decade of error, or a billionth of the order when that is more,
// as it is for orders beyond 5e8.
constexpr double decade_tolerance = 0.5;
constexpr double relative_decade_tolerance = 1e-9;

bool is_integral(double x) { return std::isfinite(x) && std::trunc(x) == x; }

const FormulaExpr* first_argument(const FormulaExpr::Func& call) {
    return call.args.empty() ? nullptr : &call.args.front();
}

// A log magnitude beyond the double range (or a NaN from adding opposite infinities)
// tells nothing.
std::optional<double> finite_or_nothing(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

// log10 |value| of a directly evaluated value, when it is finite and not zero.
std::optional<double> decimal_magnitude(const FormulaExpr& expr, const SymbolTable& symbols) {
    const auto value = evaluate_expression(expr, symbols);
    if (!value || !std::isfinite(value->re) || !std::isfinite(value->im)) return std::nullopt;
    const double h = complex_abs(*value);
    // The negated test turns away both zero and NaN magnitudes.
    if (!(h > 0.0)) return std::nullopt;
    if (std::isinf(h)) {
        // Finite parts whose magnitude still overflows, as |1e308 + 1e308 i|.
        return num::math_log10(complex_abs({value->re * 0.5, value->im * 0.5})) + num::math_log10(2.0);
    }
    return num::math_log10(h);
}

// The value's error bound is at most half its magnitude, so its decade is right.
bool magnitude_reliable(const FormulaExpr& expr, const SymbolTable& symbols) {
    const auto value = evaluate_expression_precise(expr, symbols);
    if (!value || !std::isfinite(value->re) || !std::isfinite(value->im) || !std::isfinite(value->err)) return false;
    // A bound of half the magnitude keeps the true magnitude between 0.5 and 1.5 times the
    // computed one, at most log10 2, about 0.3 decades, away.
    return value->err <= complex_abs({value->re, value->im}) / 2.0;
}

std::optional<double> real_sign(const FormulaExpr& expr, const SymbolTable& symbols) {
    const auto value = evaluate_expression(expr, symbols);
    if (!value || value->im != 0.0 || !std::isfinite(value->re) || value->re == 0.0) return std::nullopt;
    return value->re > 0.0 ? 1.0 : -1.0;
}

std::optional<double> sum_magnitude(const FormulaExpr& expr, const FormulaExpr::Add& add, const SymbolTable& symbols) {
    if (auto direct = decimal_magnitude(expr, symbols)) return direct;
    if (add.terms.empty()) return std::nullopt;
    std::vector<double> magnitudes;
    magnitudes.reserve(add.terms.size());
    for (const auto& term : add.terms) {
        const auto m = log_magnitude(term, symbols);
        if (!m) return std::nullopt;
        magnitudes.push_back(*m);
    }
    const double largest = *std::max_element(magnitudes.begin(), magnitudes.end());
    double runner_up = -std::numeric_limits<double>::infinity();
    int at_largest = 0;
    for (double m : magnitudes) {
        if (m == largest) {
            ++at_largest;
        } else {
            runner_up = std::max(runner_up, m);
        }
    }
    // Equal largest terms may cancel, so a tie gives nothing. With term magnitudes {400, 380, 2}
    // the largest beats the runner-up by 20 decades and 400 is returned; {400, 390} gives nothing.
    // A single term has a runner-up of minus infinity and always dominates.
    if (at_largest == 1 && largest - runner_up > dominance_decades) return largest;
    return std::nullopt;
}

std::optional<double> magnitude_of(const FormulaExpr& expr, const SymbolTable& symbols) {
    const auto& node = expr.node();
    if (const auto* add = std::get_if<FormulaExpr::Add>(&node)) return sum_magnitude(expr, *add, symbols);
    if (const auto* mul = std::get_if<FormulaExpr::Mul>(&node)) {
        // Decades of factors add, and an empty product stays at zero decades, the magnitude of 1.
        // For (1e200)(1e300) the sum is 500, past the double range yet representable as a decade.
        double sum = -0.0;
        for (const auto& factor : mul->factors) {
            const auto m = log_magnitude(factor, symbols);
            if (!m) return std::nullopt;
            sum += *m;
        }
        return finite_or_nothing(sum);
    }
    if (const auto* pow = std::get_if<FormulaExpr::Pow>(&node)) {
        // Only a finite real exponent scales the base's decades, as (1e200)^3 giving 600.
        const auto exponent = evaluate_expression(pow->exponent(), symbols);
        if (!exponent || !std::isfinite(exponent->re) || exponent->im != 0.0) return std::nullopt;
        const auto base = log_magnitude(pow->base(), symbols);
        if (!base) return std::nullopt;
        return finite_or_nothing(exponent->re * *base);
    }
    if (const auto* call = std::get_if<FormulaExpr::Func>(&node); call && call->func == FormulaFunc::exp) {
        const FormulaExpr* argument = first_argument(*call);
        if (!argument) return std::nullopt;
        const auto x = evaluate_expression(*argument, symbols);
        if (!x || !std::isfinite(x->re) || x->im != 0.0) return std::nullopt;
        // exp(1000) gives 1000 / 2.3026, about 434.3 decades.
        return x->re / ln_10;
    }
    return decimal_magnitude(expr, symbols);
}

bool exponent_decade_reliable(double x, double dx, double log_base) {
    // The exponent's error dx moves the decades by dx times the base's decades. Example: x = 1000
    // ± 0.001 over base 10 (log_base 1) moves them by 0.001, well within the half-decade
    // allowance.
    return std::fmax(decade_tolerance, relative_decade_tolerance * std::fabs(x * log_base)) >= dx * std::fabs(log_base);
}

}  // namespace

std::optional<double> log_magnitude(const FormulaExpr& expr, const SymbolTable& symbols) {
    return magnitude_of(expr, symbols);
}

std::optional<double> formula_sign(const FormulaExpr& expr, const SymbolTable& symbols) {
    const auto& node = expr.node();
    if (const auto* add = std::get_if<FormulaExpr::Add>(&node)) {
        if (auto sign = real_sign(expr, symbols)) return sign;
        // The value is out of reach: a dominant term decides.
        const auto magnitude = log_magnitude(expr, symbols);
        if (!magnitude) return std::nullopt;
        for (const auto& term : add->terms) {
            // Optionals compare equal only when both hold the same value or both are empty; the
            // sum's magnitude is known here, so only a term with exactly that magnitude matches.
            if (log_magnitude(term, symbols) == magnitude) return formula_sign(term, symbols);
        }
        return std::nullopt;
    }
    if (const auto* mul = std::get_if<FormulaExpr::Mul>(&node)) {
        double sign = 1.0;
        for (const auto& factor : mul->factors) {
            const auto s = formula_sign(factor, symbols);
            if (!s) return std::nullopt;
            sign *= *s;
        }
        return sign;
    }
    if (const auto* pow = std::get_if<FormulaExpr::Pow>(&node)) {
        const auto base = formula_sign(pow->base(), symbols);
        if (!base) return std::nullopt;
        // A positive base gives a positive power whatever the exponent.
        if (*base > 0.0) return 1.0;
        const auto exponent = evaluate_expression(pow->exponent(), symbols);
        if (!exponent || exponent->im != 0.0 || !is_integral(exponent->re)) return std::nullopt;
        // A negative base needs an integral exponent, whose parity decides: (-2)^3 is negative,
        // (-2)^4 positive. fmod keeps the exponent's sign, so -3 gives -1, still odd.
        return std::fmod(exponent->re, 2.0) == 0.0 ? 1.0 : -1.0;
    }
    if (const auto* call = std::get_if<FormulaExpr::Func>(&node); call && call->func == FormulaFunc::exp) {
        if (!first_argument(*call)) return std::nullopt;
        return 1.0;
    }
    return real_sign(expr, symbols);
}

bool decade_is_reliable(const FormulaExpr& expr, const SymbolTable& symbols) {
    const auto& node = expr.node();
    if (const auto* add = std::get_if<FormulaExpr::Add>(&node)) {
        // A sum whose direct bound stays under half its magnitude is reliable at once. Otherwise
        // the sum must have a known dominant magnitude and every term must be reliable.
        if (magnitude_reliable(expr, symbols)) return true;
        if (!log_magnitude(expr, symbols)) return false;
        return std::all_of(add->terms.begin(), add->terms.end(),
                           [&](const FormulaExpr& term) { return decade_is_reliable(term, symbols); });
    }
    if (const auto* mul = std::get_if<FormulaExpr::Mul>(&node)) {
        // A product's decades are the sum of its factors' decades, so each factor must be
        // reliable.
        return std::all_of(mul->factors.begin(), mul->factors.end(),
                           [&](const FormulaExpr& factor) { return decade_is_reliable(factor, symbols); });
    }
    if (const auto* pow = std::get_if<FormulaExpr::Pow>(&node)) {
        const auto exponent = evaluate_expression_precise(pow->exponent(), symbols);
        if (!exponent || exponent->im != 0.0 || !std::isfinite(exponent->re) || !std::isfinite(exponent->err)) {
            return false;
        }
        if (!decade_is_reliable(pow->base(), symbols)) return false;
        const double log_base = log_magnitude(pow->base(), symbols).value_or(0.0);
        return exponent_decade_reliable(exponent->re, exponent->err, log_base);
    }
    if (const auto* call = std::get_if<FormulaExpr::Func>(&node); call && call->func == FormulaFunc::exp) {
        const FormulaExpr* argument = first_argument(*call);
        if (!argument) return false;
        const auto x = evaluate_expression_precise(*argument, symbols);
        if (!x || x->im != 0.0 || !std::isfinite(x->re) || !std::isfinite(x->err)) return false;
        // The decades of exp(x) are x / ln 10 with error err / ln 10. Example: x = 1e12 ± 1 gives
        // 4.3e11 decades, a tolerance of 434 and an error of 0.43, which passes.
        return std::fmax(decade_tolerance, relative_decade_tolerance * std::fabs(x->re / ln_10)) >= x->err / ln_10;
    }
    return magnitude_reliable(expr, symbols);
}

bool formula_uses_log1p(const FormulaExpr& expr) {
    const auto& node = expr.node();
    const auto any_of = [](const std::vector<FormulaExpr>& list) {
        return std::any_of(list.begin(), list.end(), [](const FormulaExpr& e) { return formula_uses_log1p(e); });
    };
    if (const auto* add = std::get_if<FormulaExpr::Add>(&node)) return any_of(add->terms);
    if (const auto* mul = std::get_if<FormulaExpr::Mul>(&node)) return any_of(mul->factors);
    if (const auto* pow = std::get_if<FormulaExpr::Pow>(&node)) {
        return formula_uses_log1p(pow->base()) || formula_uses_log1p(pow->exponent());
    }
    if (const auto* call = std::get_if<FormulaExpr::Func>(&node)) {
        // A function node matches by its own kind or through any of its arguments.
        return call->func == FormulaFunc::log1p || any_of(call->args);
    }
    // Every other node kind is a leaf with no children.
    return false;
}

}  // namespace qor::expr

/*
 * Differentiates a canonical expression by recursing on its kind: constants give 0, the named
 * Symbol gives 1, sums use the sum rule, products the product rule, powers the general power rule,
 * and functions the chain rule through a table of outer derivatives. Each result is assembled
 * through the canonical builders, so collecting and folding happen as each piece is built.
 * is_exact_zero lets the product and chain rules skip work for parts that do not depend on the
 * variable.
 */
#include "sym/expr_diff.h"

#include <utility>
#include <vector>

#include "sym/builders.h"

namespace qor::sym {

namespace {

// a - b, built as a two-term sum with the second operand negated, so it is collected and folded
// like any other sum.
SymExpr difference(SymExpr a, SymExpr b) { return expr_sum({std::move(a), expr_neg(std::move(b))}); }

SymExpr apply(SymFunc func, const SymExpr& u) { return expr_apply(func, u); }

SymExpr squared(SymExpr x) { return expr_pow(std::move(x), make_integer(2)); }

// (1 - u**2)**(-1/2): the common factor of the inverse sine and cosine.
SymExpr inverse_root_of_one_minus_square(const SymExpr& u) {
    return expr_pow(difference(make_integer(1), squared(u)), make_rational(-1, 2));
}

// f'(u), the outer derivative of each function kind.
SymExpr outer_derivative(SymFunc func, const SymExpr& u) {
    // Each case gives only f'(u); the caller multiplies by u'. For example, Tan gives 1 +
    // tan(u)**2 and Log gives u**-1.
    switch (func) {
        case SymFunc::Sin: return apply(SymFunc::Cos, u);
        case SymFunc::Cos: return expr_neg(apply(SymFunc::Sin, u));
        case SymFunc::Tan: return expr_sum({make_integer(1), squared(apply(SymFunc::Tan, u))});
        case SymFunc::Sec: return expr_product({apply(SymFunc::Sec, u), apply(SymFunc::Tan, u)});
        case SymFunc::Csc: return expr_neg(expr_product({apply(SymFunc::Cot, u), apply(SymFunc::Csc, u)}));
        case SymFunc::Cot: return expr_neg(expr_sum({make_integer(1), squared(apply(SymFunc::Cot, u))}));
        case SymFunc::Asin: return inverse_root_of_one_minus_square(u);
        case SymFunc::Acos: return expr_neg(inverse_root_of_one_minus_square(u));
        case SymFunc::Atan: return expr_pow(expr_sum({make_integer(1), squared(u)}), make_integer(-1));
        case SymFunc::Sinh: return apply(SymFunc::Cosh, u);
        case SymFunc::Cosh: return apply(SymFunc::Sinh, u);
        case SymFunc::Tanh: return difference(make_integer(1), squared(apply(SymFunc::Tanh, u)));
        case SymFunc::Exp: return apply(SymFunc::Exp, u);
        case SymFunc::Log: return expr_pow(u, make_integer(-1));
        // The derivative of |u| is written as u/|u|, the product u * |u|**-1.
        case SymFunc::Abs: return expr_product({u, expr_pow(apply(SymFunc::Abs, u), make_integer(-1))});
    }
    // Reached only for a func value outside the enumerators listed above.
    return make_undefined();
}

SymExpr diff_sum(std::span<const SymExpr> terms, std::string_view variable) {
    std::vector<SymExpr> derivatives;
    derivatives.reserve(terms.size());
    for (const SymExpr& term : terms) derivatives.push_back(expr_diff(term, variable));
    return expr_sum(std::move(derivatives));
}

// The product rule: one term per factor that depends on the variable, the other factors in
// their order followed by that factor's derivative.
SymExpr diff_product(std::span<const SymExpr> factors, std::string_view variable) {
    std::vector<SymExpr> terms;
    for (std::size_t j = 0; j < factors.size(); ++j) {
        SymExpr derivative = expr_diff(factors[j], variable);
        // A factor that is constant in the variable adds no term. For 3*x*y with respect to x,
        // only j = 1 survives, with term [3, y, 1], which folds to 3*y.
        if (is_exact_zero(derivative)) continue;
        std::vector<SymExpr> term;
        term.reserve(factors.size());
        for (std::size_t i = 0; i < factors.size(); ++i) {
            if (i != j) term.push_back(factors[i]);
        }
        term.push_back(std::move(derivative));
        terms.push_back(expr_product(std::move(term)));
    }
    return expr_sum(std::move(terms));
}

SymExpr diff_power(const SymExpr& u, const SymExpr& v, std::string_view variable) {
    SymExpr dv = expr_diff(v, variable);
    SymExpr du = expr_diff(u, variable);
    // The exponent does not depend on the variable, so the simpler rule v * u**(v-1) * u' applies.
    // For x**3 this gives 3 * x**2 * 1, which folds to 3*x**2.
    if (is_exact_zero(dv)) {
        SymExpr lowered = expr_pow(u, expr_sum({v, expr_neg(make_integer(1))}));
        return expr_product({v, std::move(lowered), std::move(du)});
    }
    // d(u**v) = u**v * (v' log(u) + v u' / u)
    SymExpr log_part = expr_product({std::move(dv), apply(SymFunc::Log, u)});
    // v*u'/u goes through expr_div, so it is built as a product with u**-1.
    SymExpr base_part = expr_div(expr_product({v, std::move(du)}), u);
    SymExpr power = expr_pow(u, v);
    return expr_product({std::move(power), expr_sum({std::move(log_part), std::move(base_part)})});
}

}  // namespace

bool is_exact_zero(const SymExpr& x) noexcept { return x.is_number() && x.number().sign() == 0; }

SymExpr expr_diff(const SymExpr& x, std::string_view variable) {
    switch (x.kind()) {
        case ExprKind::Number:
        case ExprKind::Pi:
        case ExprKind::E: return make_integer(0);
        case ExprKind::Symbol: return make_integer(x.symbol_name() == variable ? 1 : 0);
        case ExprKind::ComplexInfinity:
        // zoo and nan have no derivative, so both give nan.
        case ExprKind::Undefined: return make_undefined();
        case ExprKind::Add: return diff_sum(x.children(), variable);
        case ExprKind::Mul: return diff_product(x.children(), variable);
        case ExprKind::Pow: return diff_power(x.base(), x.exponent(), variable);
        case ExprKind::Func: {
            SymExpr inner = expr_diff(x.argument(), variable);
            // Chain rule: a function whose argument is constant in the variable differentiates
            // straight to 0, without building f'(u). For example, sin(y) with respect to x.
            if (is_exact_zero(inner)) return make_integer(0);
            return expr_product({outer_derivative(x.func(), x.argument()), std::move(inner)});
        }
    }
    // Reached only for a kind outside the enumerators listed above.
    return make_undefined();
}

}  // namespace qor::sym

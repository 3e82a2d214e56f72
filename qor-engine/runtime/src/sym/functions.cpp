/*
 * Builds function applications, replacing each with an exact value when a known rule fits and
 * otherwise wrapping the argument in a Func node. expr_apply first passes Undefined and complex
 * infinity through, then evaluate_function dispatches on the function. The six trigonometric
 * functions at rational multiples of pi go through sin_pi_value, with cosine taken as a shifted
 * sine; the other functions check fixed special values and exp/log cancellation. Odd and even
 * functions then pull a leading minus out of the argument, where negated_form uses
 * has_leading_minus and expr_order to choose between x and -x.
 */
#include <optional>

#include "sym/builders.h"
#include "sym/expr_order.h"
#include "sym/node_assembly.h"
#include "sym/powers.h"

namespace qor::sym {

namespace {

using num::Rational;

Rational rational(long p, long q = 1) { return Rational(mpq_class(p, q)); }

// Matches an integer exactly: a Number with denominator 1 whose numerator equals value. Anything
// that is not a Number, such as a Symbol, gives false.
bool is_integer_value(const SymExpr& x, long value) {
    return x.is_number() && x.number().denominator() == 1 && x.number().numerator() == value;
}
bool is_zero_number(const SymExpr& x) { return x.is_number() && x.number().sign() == 0; }

bool is_func(const SymExpr& x, SymFunc func) { return x.is(ExprKind::Func) && x.func() == func; }

// q**(1/2) / 2, as the product of the two powers.
SymExpr half_root(long q) { return expr_mul(expr_sqrt(make_integer(q)), make_rational(1, 2)); }

// pi * c for the multiple c that x is: pi itself, the product c*pi, or 0.
std::optional<Rational> pi_multiple(const SymExpr& x) {
    if (x.is(ExprKind::Pi)) return rational(1);
    if (is_zero_number(x)) return rational(0);
    // Only the two-factor shape Number * Pi is recognised, with the number first as its lower rank
    // places it. So 3*pi/4 gives 3/4, while pi + 1 or 2*pi*x give none.
    if (x.is(ExprKind::Mul)) {
        const auto factors = x.children();
        if (factors.size() == 2 && factors[0].is_number() && factors[1].is(ExprKind::Pi)) return factors[0].number();
    }
    return std::nullopt;
}

SymExpr quotient_or_infinity(SymExpr numerator, const SymExpr& denominator) {
    // A zero denominator yields complex infinity instead of a division; for example, tan(pi/2) has
    // s = 1 and k = 0.
    if (is_zero_number(denominator)) return make_complex_infinity();
    return expr_div(std::move(numerator), denominator);
}

std::optional<SymExpr> trigonometric_value(SymFunc func, const SymExpr& x) {
    const auto c = pi_multiple(x);
    if (!c) return std::nullopt;
    auto s = sin_pi_value(*c);
    // cos(c*pi) = sin((c + 1/2)*pi), so both values come from the one table. For c = 1/3, s =
    // sqrt(3)/2 and k = sin(5*pi/6) = 1/2.
    auto k = sin_pi_value(*c + rational(1, 2));
    // Both values are required even for Sin alone. For the multiples the table knows, c and c +
    // 1/2 fall in or out of the table together.
    if (!s || !k) return std::nullopt;
    switch (func) {
    case SymFunc::Sin: return std::move(*s);
    case SymFunc::Cos: return std::move(*k);
    case SymFunc::Tan: return quotient_or_infinity(std::move(*s), *k);
    case SymFunc::Sec: return quotient_or_infinity(make_integer(1), *k);
    case SymFunc::Csc: return quotient_or_infinity(make_integer(1), *s);
    case SymFunc::Cot: return quotient_or_infinity(std::move(*k), *s);
    default: return std::nullopt;
    }
}

SymExpr pi_over(long q) { return expr_div(make_pi(), make_integer(q)); }

// Odd functions: f(-y) = -f(y). Even functions: f(-y) = f(y).
std::optional<SymExpr> odd_symmetry(SymFunc func, const SymExpr& x) {
    // For sin(-x), negated_form gives x, so the result is -sin(x); expr_apply evaluates f(y) again
    // before it is negated.
    if (auto y = negated_form(x)) return expr_neg(expr_apply(func, std::move(*y)));
    return std::nullopt;
}
std::optional<SymExpr> even_symmetry(SymFunc func, const SymExpr& x) {
    if (auto y = negated_form(x)) return expr_apply(func, std::move(*y));
    return std::nullopt;
}

// None means no rule applies, and expr_apply then builds the Func node unchanged.
std::optional<SymExpr> evaluate_function(SymFunc func, const SymExpr& x) {
    switch (func) {
    case SymFunc::Sin:
    case SymFunc::Tan:
    case SymFunc::Csc:
    case SymFunc::Cot:
        // The exact value is tried before symmetry. For sin(-pi/6), sin_pi_value reduces c = -1/6
        // to 11/6 and returns -1/2 directly.
        if (auto value = trigonometric_value(func, x)) return value;
        return odd_symmetry(func, x);
    case SymFunc::Cos:
    case SymFunc::Sec:
        if (auto value = trigonometric_value(func, x)) return value;
        return even_symmetry(func, x);
    case SymFunc::Asin:
    case SymFunc::Atan:
    case SymFunc::Sinh:
    case SymFunc::Tanh:
        if (is_zero_number(x)) return make_integer(0);
        if (func == SymFunc::Asin && is_integer_value(x, 1)) return pi_over(2);
        if (func == SymFunc::Asin && is_integer_value(x, -1)) return expr_neg(pi_over(2));
        if (func == SymFunc::Atan && is_integer_value(x, 1)) return pi_over(4);
        if (func == SymFunc::Atan && is_integer_value(x, -1)) return expr_neg(pi_over(4));
        return odd_symmetry(func, x);
    // Acos has no plain sign symmetry, since acos(-y) is pi - acos(y), so only the three fixed
    // values are known.
    case SymFunc::Acos:
        if (is_zero_number(x)) return pi_over(2);
        if (is_integer_value(x, 1)) return make_integer(0);
        if (is_integer_value(x, -1)) return make_pi();
        return std::nullopt;
    case SymFunc::Cosh:
        if (is_zero_number(x)) return make_integer(1);
        return even_symmetry(func, x);
    case SymFunc::Exp:
        if (is_zero_number(x)) return make_integer(1);
        // exp(1) is e, and exp(log(y)) returns y itself.
        if (is_number_one(x)) return make_e();
        if (is_func(x, SymFunc::Log)) return x.argument();
        return std::nullopt;
    case SymFunc::Log:
        // log(1) = 0, log(0) is complex infinity, log(e) = 1 and log(exp(y)) returns y.
        if (is_integer_value(x, 1)) return make_integer(0);
        if (is_zero_number(x)) return make_complex_infinity();
        if (x.is(ExprKind::E)) return make_integer(1);
        if (is_func(x, SymFunc::Exp)) return x.argument();
        return std::nullopt;
    case SymFunc::Abs:
        // A number gives its magnitude and a preferred negated argument is dropped. Abs(Abs(y))
        // stays as it is, and a power with an even integer exponent is returned unchanged.
        if (x.is_number()) return x.number().sign() < 0 ? make_number(-x.number()) : x;
        if (auto y = negated_form(x)) return expr_apply(SymFunc::Abs, std::move(*y));
        if (is_func(x, SymFunc::Abs)) return x;
        if (x.is(ExprKind::Pow) && x.exponent().is_number() && x.exponent().number().denominator() == 1 &&
            mpz_even_p(x.exponent().number().numerator().get_mpz_t())) {
            return x;
        }
        return std::nullopt;
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

}  // namespace

// c is taken mod 2 into [0, 2). Because sin(pi + t) = -sin(t), the range [1, 2) moves down with a
// sign flip, and sin(pi - t) = sin(t) folds (1/2, 1) onto [0, 1/2). For c = 7/4: r = 7/4, sign -1,
// r = 3/4, then 1/4, giving -sqrt(2)/2. Any r outside {0, 1/6, 1/4, 1/3, 1/2} gives none.
std::optional<SymExpr> sin_pi_value(const num::Rational& c) {
    // r = c mod 2, in [0, 2).
    const Rational two = rational(2);
    // Floor division keeps r non-negative for negative c: c = -1/6 has floor(-1/12) = -1, so r =
    // -1/6 + 2 = 11/6.
    Rational r = c - two * Rational((c / two).floor());
    long sign = 1;
    if (r >= rational(1)) {
        sign = -1;
        r = r - rational(1);
    }
    if (r > rational(1, 2)) r = rational(1) - r;
    SymExpr value;
    if (r.sign() == 0) {
        value = make_integer(0);
    } else if (r == rational(1, 6)) {
        value = make_rational(1, 2);
    } else if (r == rational(1, 4)) {
        value = half_root(2);
    } else if (r == rational(1, 3)) {
        value = half_root(3);
    } else if (r == rational(1, 2)) {
        value = make_integer(1);
    } else {
        return std::nullopt;
    }
    // The sign is applied through expr_mul, so the result is a builder product, not an assembled
    // node.
    return expr_mul(make_integer(sign), std::move(value));
}

// Only the first factor of a product is checked for a negative coefficient. In a sum, numeric
// terms are skipped and the first other term decides: 3 - x has terms 3 and -1*x and reads with a
// leading minus, while a Symbol or Pow as that term gives false.
bool has_leading_minus(const SymExpr& x) {
    if (x.is_number()) return x.number().sign() < 0;
    if (x.is(ExprKind::Mul)) {
        // front() is valid because Add and Mul nodes carry two or more children.
        const SymExpr& first = x.children().front();
        if (first.is_number()) return first.number().sign() < 0;
        return false;
    }
    if (x.is(ExprKind::Add)) {
        for (const SymExpr& term : x.children()) {
            if (term.is_number()) continue;
            return term.is(ExprKind::Mul) && term.children().front().is_number() &&
                   term.children().front().number().sign() < 0;
        }
    }
    return false;
}

std::optional<SymExpr> negated_form(const SymExpr& x) {
    if (!has_leading_minus(x)) return std::nullopt;
    SymExpr y = expr_neg(x);
    // When -x also reads with a leading minus, as can happen for sums, expr_order breaks the tie.
    // -x is kept only when it does not order after x, so only one form of the pair is rewritten
    // and applying f to it does not negate back.
    if (has_leading_minus(y) && expr_order(y, x) > 0) return std::nullopt;
    return y;
}

// Undefined propagates through every function. A complex-infinite argument gives complex infinity
// for Log and Abs and Undefined for the rest.
SymExpr expr_apply(SymFunc func, SymExpr argument) {
    if (argument.is(ExprKind::Undefined)) return make_undefined();
    if (argument.is(ExprKind::ComplexInfinity)) {
        return func == SymFunc::Log || func == SymFunc::Abs ? make_complex_infinity() : make_undefined();
    }
    if (auto value = evaluate_function(func, argument)) return std::move(*value);
    // No rule applied, so the argument, already a built expression, is wrapped as it is.
    return detail::make_func_node(func, std::move(argument));
}

}  // namespace qor::sym

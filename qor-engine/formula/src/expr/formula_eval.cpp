/*
 * Evaluates formula trees over a table of named doubles in two ways: plain complex double
 * arithmetic, and a precise pass that carries an absolute error bound next to the value. Both are
 * std::visit dispatches over the node kinds inside one Evaluator, which borrows the symbol table,
 * so the table must outlive it. The precise pass takes each function's value from the plain pass
 * and adds a slope-based bound; its powers always use the general rule. The free functions wrap
 * the evaluator, and evaluate_with_unknown binds one extra symbol and sums the residuals of
 * several formulas.
 */
#include "expr/formula_eval.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <mpfr.h>

#include "expr/lambert_w.h"
#include "py/complex_math.h"

namespace qor::expr {
namespace {

using Failure = std::unexpected<std::string>;
using Plain = std::expected<ComplexValue, std::string>;
using Precise = std::expected<BoundedValue, std::string>;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Each sum, product and power is charged this much relative rounding on top of its inputs' bounds.
constexpr double unit_roundoff = 0x1p-52;  // one unit of relative rounding, as the bounds count it
constexpr double two_units = 0x1p-51;      // rounding of a function value
// The smallest normal double, a floor for divisors that may reach zero so that a bound stays
// finite.
constexpr double divisor_floor = 0x1p-1022;
constexpr double half_pi = 1.5707963267948966;
constexpr double two_e = 5.43656365691809;
constexpr double lambert_imag_tolerance = 1e-12;

ComplexValue real(double x) { return {x, 0.0}; }

bool is_integral(double x) { return std::isfinite(x) && std::trunc(x) == x; }

// An error bound that came out NaN (an infinity times a zero, say) knows nothing: +inf.
double as_bound(double err) { return std::isnan(err) ? inf : err; }

// The smaller of two error estimates, the first when the second is NaN.
double smaller_estimate(double first, double second) {
    return std::isnan(second) ? first : std::fmin(first, second);
}

// The correctly rounded real cube root, so that perfect cubes give their exact roots
// (libm's cbrt gives 3.0000000000000004 for 27).
double cube_root(double x) {
    mpfr_t v;
    mpfr_init2(v, 53);
    mpfr_set_d(v, x, MPFR_RNDN);  // exact: 53 bits hold every double
    mpfr_cbrt(v, v, MPFR_RNDN);
    const double root = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    return root;
}

ComplexValue complex_log(double a, double b) {
    // A positive real takes the real logarithm so that the imaginary part stays an exact zero.
    if (a > 0.0 && b == 0.0) return real(std::log(a));
    return {std::log(complex_abs({a, b})), std::atan2(b, a)};
}

// (a + b i) to the power (c + d i), with the real cases kept real and exact where pow is.
ComplexValue complex_power(ComplexValue base, ComplexValue exponent) {
    const auto [a, b] = base;
    const auto [c, d] = exponent;
    if (b == 0.0) {
        if (d == 0.0) {
            // A real base and a real exponent stay real where pow is defined on the reals: (-2)^3
            // gives -8 exactly and 0^-1 gives infinity.
            if (a > 0.0 || is_integral(c)) return real(std::pow(a, c));
            // Zero under a fractional exponent: 0^0.5 gives 0 and 0^-0.5 gives infinity.
            if (a == 0.0) return real(c > 0.0 ? 0.0 : inf);
        } else if (a == 0.0) {
            // Zero to a complex power is zero when the exponent's real part is positive, and
            // undefined otherwise.
            return real(c > 0.0 ? 0.0 : nan);
        }
    }
    // A negative real base with a fractional exponent arrives here and turns complex
    // through its argument pi.
    const auto [rho, theta] = complex_log(a, b);
    if (d == 0.0 && theta == 0.0) return real(std::exp(c * rho));
    // With exponent c + di and log rho + i theta, the modulus is e^(c rho - d theta) and the
    // argument rho d + c theta. Example: (-8)^(1/3) has rho = ln 8 and theta = pi, giving modulus
    // 2 and argument pi/3, the value 1 + 1.732i.
    const double m = std::exp(c * rho - d * theta);
    const double phi = rho * d + c * theta;
    // A zero argument gives a real result without a cos/sin round trip.
    if (phi == 0.0) return real(m);
    return {m * std::cos(phi), m * std::sin(phi)};
}

// Keeps a product of reals exactly real (no 0 * inf in the imaginary part).
ComplexValue multiply(ComplexValue r, ComplexValue f) {
    // Example: (inf, 0) times (2, 0) by the general rule would give an imaginary part of inf × 0,
    // which is NaN.
    if (r.im == 0.0 && f.im == 0.0) return real(r.re * f.re);
    return {r.re * f.re - r.im * f.im, f.re * r.im + r.re * f.im};
}

ComplexValue complex_sin(double x, double y) {
    if (y == 0.0) return real(std::sin(x));
    return {std::sin(x) * std::cosh(y), std::cos(x) * std::sinh(y)};
}

ComplexValue complex_cos(double x, double y) {
    if (y == 0.0) return real(std::cos(x));
    return {std::cos(x) * std::cosh(y), -std::sin(x) * std::sinh(y)};
}

ComplexValue complex_tan(double x, double y) {
    const ComplexValue s = complex_sin(x, y);
    const ComplexValue c = complex_cos(x, y);
    const double denominator = c.re * c.re + c.im * c.im;
    // Division by multiplying with the conjugate: s times conj(c) over |c|².
    const ComplexValue q{(s.re * c.re + s.im * c.im) / denominator, (s.im * c.re - s.re * c.im) / denominator};
    if ((std::isfinite(q.re) && std::isfinite(q.im)) || !std::isfinite(x) || !std::isfinite(y)) return q;
    // Beyond |y| of about 355 the squares of cosh y overflow and the quotient above is
    // inf / inf although tan z is finite: there tan z = 4 sin x cos x e^(-2|y|) ± i to
    // double precision.
    return {4.0 * std::sin(x) * std::cos(x) * std::exp(-2.0 * std::fabs(y)), std::copysign(1.0, y)};
}

// ln(sqrt(1 - z²) + i z), the logarithm that asin and acos of a complex z are made of.
ComplexValue arcsine_log(double x, double y) {
    const double square_re = x * x - y * y;
    double square_im = 2.0 * x * y;
    if (square_im == 0.0) square_im = 0.0;  // a signed zero would pick the other side of the cut
    const ComplexValue w{1.0 - square_re, 0.0 - square_im};
    const ComplexValue s = complex_power(w, real(0.5));
    return complex_log(s.re - y, s.im + x);
}

std::string no_argument_message(FormulaFunc func) { return std::string(formula_func_name(func)) + " of no argument"; }

// Holds only a reference to the symbol table; plain and precise re-enter themselves for each child
// through std::visit, so the recursion goes as deep as the tree.
class Evaluator {
public:
    explicit Evaluator(const SymbolTable& symbols) : symbols_(symbols) {}

    Plain plain(const FormulaExpr& expr) const {
        return std::visit([this](const auto& node) { return plain_node(node); }, expr.node());
    }

    Precise precise(const FormulaExpr& expr) const {
        auto result = std::visit([this](const auto& node) { return precise_node(node); }, expr.node());
        // Every child also passes through this call, so a NaN bound becomes infinite at each node.
        if (result) result->err = as_bound(result->err);
        return result;
    }

private:
    const SymbolTable& symbols_;

    std::expected<double, std::string> lookup(const std::string& name) const {
        const auto found = symbols_.find(name);
        // A symbol missing from the table fails the whole evaluation, with its name in the
        // message.
        if (found == symbols_.end()) return Failure("no value for " + name);
        return found->second;
    }

    // --- plain evaluation ---

    Plain plain_node(const FormulaExpr::Number& n) const { return real(n.value); }
    // p / q is rounded once into a double.
    Plain plain_node(const FormulaExpr::Rational& r) const { return real(r.p / r.q); }
    Plain plain_node(const FormulaExpr::Complex& c) const { return ComplexValue{c.re, c.im}; }

    Plain plain_node(const FormulaExpr::Symbol& s) const {
        auto value = lookup(s.name);
        if (!value) return Failure(std::move(value).error());
        return real(*value);
    }

    Plain plain_node(const FormulaExpr::Add& add) const {
        ComplexValue sum{0.0, 0.0};
        for (const auto& term : add.terms) {
            auto value = plain(term);
            // The first failing term ends the evaluation and its error message is passed on
            // unchanged.
            if (!value) return value;
            sum.re += value->re;
            sum.im += value->im;
        }
        return sum;
    }

    Plain plain_node(const FormulaExpr::Mul& mul) const {
        ComplexValue product{1.0, 0.0};
        for (const auto& factor : mul.factors) {
            auto value = plain(factor);
            if (!value) return value;
            product = multiply(product, *value);
        }
        return product;
    }

    Plain plain_node(const FormulaExpr::Pow& pow) const {
        // Only the literal rationals 1/3 and -1/3 take this path; a Number exponent near one third
        // goes the general way. Example: 27^(1/3) gives 3 exactly and 8^(-1/3) gives 0.5, while
        // (-8)^(1/3) goes to complex_power and yields the principal root 1 + 1.732i.
        if (const auto* r = std::get_if<FormulaExpr::Rational>(&pow.exponent().node());
            r && r->q == 3.0 && (r->p == 1.0 || r->p == -1.0)) {
            // An exact one-third exponent: the real cube root where there is one.
            auto base = plain(pow.base());
            if (!base) return base;
            if (base->im == 0.0 && base->re >= 0.0) {
                const double root = cube_root(base->re);
                return real(r->p == 1.0 ? root : 1.0 / root);
            }
            return complex_power(*base, real(r->p / 3.0));
        }
        auto base = plain(pow.base());
        if (!base) return base;
        auto exponent = plain(pow.exponent());
        if (!exponent) return exponent;
        return complex_power(*base, *exponent);
    }

    Plain plain_node(const FormulaExpr::Func& call) const {
        if (call.args.empty()) return Failure(no_argument_message(call.func));
        const FormulaExpr& argument = call.args.front();
        if (call.func == FormulaFunc::log) {
            // A log whose argument is a power skips forming the power and goes to log_of_power.
            if (const auto* pow = std::get_if<FormulaExpr::Pow>(&argument.node())) return log_of_power(*pow);
        }
        auto z = plain(argument);
        if (!z) return z;
        return apply(call.func, z->re, z->im);
    }

    // log(b^c) = c ln b for a positive real b and a real c, without forming b^c, which
    // may overflow or underflow.
    Plain log_of_power(const FormulaExpr::Pow& pow) const {
        auto base = plain(pow.base());
        if (!base) return base;
        auto exponent = plain(pow.exponent());
        if (!exponent) return exponent;
        // Example: log(10^400) gives 400 × ln 10, about 921.03, where 10^400 itself would be
        // infinite.
        if (base->re > 0.0 && base->im == 0.0 && exponent->im == 0.0) {
            return real(exponent->re * std::log(base->re));
        }
        const ComplexValue power = complex_power(*base, *exponent);
        return complex_log(power.re, power.im);
    }

    static Plain apply(FormulaFunc func, double x, double y) {
        switch (func) {
            case FormulaFunc::sin: return complex_sin(x, y);
            case FormulaFunc::cos: return complex_cos(x, y);
            case FormulaFunc::tan: return complex_tan(x, y);
            case FormulaFunc::asin: {
                if (y == 0.0 && std::fabs(x) <= 1.0) return real(std::asin(x));
                const auto [rho, theta] = arcsine_log(x, y);
                // asin z = -i ln(sqrt(1 - z²) + i z), so a log rho + i theta becomes theta - i
                // rho.
                return ComplexValue{theta, -rho};
            }
            case FormulaFunc::acos: {
                if (y == 0.0 && std::fabs(x) <= 1.0) return real(std::acos(x));
                const auto [rho, theta] = arcsine_log(x, y);
                // acos z = pi/2 - asin z, which gives pi/2 - theta + i rho.
                return ComplexValue{half_pi - theta, rho};
            }
            case FormulaFunc::atan:
                if (y != 0.0) return Failure("complex atan");  // NaN included
                return real(std::atan(x));
            case FormulaFunc::exp: {
                if (y == 0.0) return real(std::exp(x));
                const double m = std::exp(x);
                return ComplexValue{m * std::cos(y), m * std::sin(y)};
            }
            case FormulaFunc::expm1: {
                if (y == 0.0) return real(std::expm1(x));
                const double m = std::exp(x);
                return ComplexValue{m * std::cos(y) - 1.0, m * std::sin(y)};
            }
            case FormulaFunc::log: return complex_log(x, y);
            case FormulaFunc::log1p:
                // log1p stays real for x > -1; otherwise 1 + x goes to the complex log, so
                // log1p(-2) gives i pi.
                if (x > -1.0 && y == 0.0) return real(std::log1p(x));
                return complex_log(1.0 + x, y);
            case FormulaFunc::abs: return real(complex_abs({x, y}));
            // The hyperbolic functions are taken of the real part alone.
            case FormulaFunc::sinh: return real(std::sinh(x));
            case FormulaFunc::cosh: return real(std::cosh(x));
            case FormulaFunc::tanh: return real(std::tanh(x));
            case FormulaFunc::lambert_w:
            case FormulaFunc::lambert_w_lower: {
                // An imaginary part of up to a trillionth of max(|x|, 1) is dropped as rounding
                // noise: x = 5 allows 5e-12.
                if (std::fabs(y) > std::fmax(std::fabs(x), 1.0) * lambert_imag_tolerance) {
                    return Failure("LambertW of a complex number");
                }
                const auto branch = func == FormulaFunc::lambert_w ? LambertBranch::principal : LambertBranch::lower;
                auto w = lambert_w(x, branch);
                if (!w) return Failure(std::move(w).error());
                return real(*w);
            }
        }
        // Reached only for a FormulaFunc value outside the listed cases.
        return Failure("unknown function");
    }

    // --- precise evaluation ---

    static BoundedValue exact_to_last_place(ComplexValue v) {
        // An exact input is charged one unit of relative rounding: 3 gets a bound of 3 × 2^-52.
        return {v.re, v.im, complex_abs(v) * unit_roundoff};
    }

    Precise precise_node(const FormulaExpr::Number& n) const { return exact_to_last_place(real(n.value)); }
    Precise precise_node(const FormulaExpr::Rational& r) const { return exact_to_last_place(real(r.p / r.q)); }
    Precise precise_node(const FormulaExpr::Complex& c) const { return exact_to_last_place({c.re, c.im}); }

    Precise precise_node(const FormulaExpr::Symbol& s) const {
        auto value = lookup(s.name);
        if (!value) return Failure(std::move(value).error());
        return exact_to_last_place(real(*value));
    }

    Precise precise_node(const FormulaExpr::Add& add) const {
        BoundedValue sum{0.0, 0.0, 0.0};
        double magnitudes = 0.0;
        for (const auto& term : add.terms) {
            auto value = precise(term);
            if (!value) return value;
            sum.re += value->re;
            sum.im += value->im;
            sum.err += value->err;
            magnitudes += complex_abs({value->re, value->im});
        }
        // The rounding of the sum is charged on the sum of term magnitudes, not on the result.
        // Example: 1e16 - 1e16 + 1 equals 1, yet each large term brings about 2.2 of its own bound
        // and the additions another 4.4, about 8.9 in all.
        sum.err += unit_roundoff * magnitudes;
        return sum;
    }

    Precise precise_node(const FormulaExpr::Mul& mul) const {
        std::vector<BoundedValue> factors;
        factors.reserve(mul.factors.size());
        for (const auto& factor : mul.factors) {
            auto value = precise(factor);
            if (!value) return value;
            factors.push_back(*value);
        }
        ComplexValue product{1.0, 0.0};
        std::vector<double> magnitudes;
        magnitudes.reserve(factors.size());
        for (const auto& factor : factors) {
            product = multiply(product, {factor.re, factor.im});
            magnitudes.push_back(complex_abs({factor.re, factor.im}));
        }
        // Relative errors add up; a zero factor has none, and contributes its absolute
        // error times the other factors instead.
        double relative = unit_roundoff;
        for (std::size_t i = 0; i < factors.size(); ++i) {
            if (magnitudes[i] != 0.0 && !std::isnan(magnitudes[i])) relative += factors[i].err / magnitudes[i];
        }
        // Example: 2 with bound 0.01 times 5 with bound 0 gives 10 with bound 10 × (2^-52 +
        // 0.005), about 0.05.
        double err = complex_abs(product) * relative;
        for (std::size_t i = 0; i < factors.size(); ++i) {
            if (magnitudes[i] != 0.0 && !std::isnan(magnitudes[i])) continue;
            double others = 1.0;
            for (std::size_t j = 0; j < factors.size(); ++j) {
                if (j != i) others *= magnitudes[j];
            }
            // Example: a factor 0 with bound 1e-8 times a factor 5 adds 5e-8.
            err += factors[i].err * others;
        }
        return BoundedValue{product.re, product.im, err};
    }

    // The power is formed by the general rule, also for a one-third exponent: the plain
    // evaluation's exact cube root lies within the bound.
    Precise precise_node(const FormulaExpr::Pow& pow) const {
        auto base = precise(pow.base());
        if (!base) return base;
        auto exponent = precise(pow.exponent());
        if (!exponent) return exponent;
        const ComplexValue value = complex_power({base->re, base->im}, {exponent->re, exponent->im});
        const double value_abs = complex_abs(value);
        const double base_abs = complex_abs({base->re, base->im});
        double err = value_abs * unit_roundoff;
        if (exponent->re < 0.0 && base_abs <= base->err) {
            err = inf;  // the base may be zero under a negative exponent
        } else if (base_abs > 0.0) {
            // First-order propagation: |d(b^c)| ≈ |b^c| (|ln b| dc + |c| db / |b|). Example: 2^10
            // with the exponent known to 0.001 gains about 1024 × 0.001 × 0.693, or 0.71.
            err += value_abs * (exponent->err * std::fabs(std::log(base_abs)) +
                                base->err * complex_abs({exponent->re, exponent->im}) / base_abs);
        } else if (base_abs == 0.0 && base->err > 0.0) {
            // An exactly zero base with a nonzero bound: the power can reach bound^c, as 0^2 with
            // a base bound of 1e-20 gives 1e-40.
            err += std::pow(base->err, std::fmax(exponent->re, 0.0));
        }
        return BoundedValue{value.re, value.im, err};
    }

    Precise precise_node(const FormulaExpr::Func& call) const {
        if (call.args.empty()) return Failure(no_argument_message(call.func));
        const FormulaExpr& argument_expr = call.args.front();
        auto argument = precise(argument_expr);
        if (!argument) return argument;
        // The value is the plain one, including the log-of-power route.
        auto value = plain_node(call);
        if (!value) return Failure(std::move(value).error());

        const double d = argument->err;
        const double x = argument->re;
        const double value_abs = complex_abs(*value);
        // The argument's bound d is scaled by the function's slope near x, and two units of
        // rounding of the value are added at the end. Example: exp(1 ± 0.001) gets about 2.718 ×
        // 0.001.
        double scaled = d;
        switch (call.func) {
            // The slope of tan is 1 + tan², at most 1 + |tan|² in magnitude.
            case FormulaFunc::tan: scaled = d * (value_abs * value_abs + 1.0); break;
            case FormulaFunc::asin:
            case FormulaFunc::acos:
                // The slope 1/sqrt(1 - x²) has no bound at x = ±1, where the root's own shape caps
                // the error at sqrt(2d); the smaller estimate wins. Example: x = 1 with d = 1e-16
                // gives about 1.4e-8.
                scaled = smaller_estimate(d / std::fmax(std::sqrt(std::fabs(1.0 - x * x)), divisor_floor),
                                          std::sqrt(2.0 * d));
                break;
            case FormulaFunc::atan: scaled = d / (x * x + 1.0); break;
            case FormulaFunc::exp: scaled = d * value_abs; break;
            case FormulaFunc::expm1: {
                const double growth = std::exp(x);
                // The slope of expm1 is e^x, whose magnitude is at most value + 1; the larger of
                // the two is taken, and value + 1 alone when e^x is NaN.
                scaled = d * (std::isnan(growth) ? value_abs + 1.0 : std::fmax(value_abs + 1.0, growth));
                break;
            }
            case FormulaFunc::log: {
                const double argument_abs = complex_abs({argument->re, argument->im});
                scaled = d / argument_abs;
                // The slope of log is 1/|z|. When the argument overflowed or underflowed, d / |z|
                // means nothing, and a power argument then has its bound rebuilt by
                // log_of_power_error.
                if (!(std::isfinite(argument_abs) && argument_abs > 0.0)) {
                    if (const auto* pow = std::get_if<FormulaExpr::Pow>(&argument_expr.node())) {
                        if (auto bound = log_of_power_error(*pow)) scaled = *bound;
                    }
                }
                break;
            }
            // The slope of log1p is 1/(1 + x); the floored divisor keeps x = -1 at a finite, if
            // huge, bound.
            case FormulaFunc::log1p: scaled = d / std::fmax(std::fabs(x + 1.0), divisor_floor); break;
            case FormulaFunc::sinh:
            // cosh x bounds the slope of both sinh and cosh.
            case FormulaFunc::cosh: scaled = d * std::cosh(x); break;
            case FormulaFunc::lambert_w:
            case FormulaFunc::lambert_w_lower: {
                const double w = value->re;
                // W' = 1 / ((1 + W) e^W) diverges at the branch point W = -1, where W varies as a
                // square root of the argument, bounded by sqrt(2e d).
                scaled = smaller_estimate(d / std::fmax(std::fabs((w + 1.0) * std::exp(w)), divisor_floor),
                                          std::sqrt(two_e * d));
                break;
            }
            case FormulaFunc::sin:
            case FormulaFunc::cos:
            case FormulaFunc::abs:
            // Their slopes on the real line are at most 1, so d passes unchanged.
            case FormulaFunc::tanh: break;
        }
        return BoundedValue{value->re, value->im, scaled + value_abs * two_units};
    }

    // The error of c ln b when b^c itself overflowed or underflowed (so that its own
    // bound says nothing): the relative error of b^c, worked out without forming it.
    // Empty unless the plain evaluation took the c ln b route.
    std::optional<double> log_of_power_error(const FormulaExpr::Pow& pow) const {
        auto base = precise(pow.base());
        auto exponent = precise(pow.exponent());
        if (!base || !exponent || !(base->re > 0.0 && base->im == 0.0 && exponent->im == 0.0)) return std::nullopt;
        const double base_abs = base->re;
        // Example: exact 10 and 400 give about 2.2e-16 + 2.0e-13 + 8.9e-14, near 2.9e-13.
        return unit_roundoff + (exponent->err * std::fabs(std::log(base_abs)) +
                                base->err * complex_abs({exponent->re, exponent->im}) / base_abs);
    }
};

}  // namespace

double complex_abs(ComplexValue z) {
    const double x = std::fabs(z.re);
    const double y = std::fabs(z.im);
    return py::complex_magnitude(x, y, std::fmax(x, y), std::isnan(x) || std::isnan(y));
}

std::expected<ComplexValue, std::string> evaluate_expression(const FormulaExpr& expr, const SymbolTable& symbols) {
    return Evaluator(symbols).plain(expr);
}

std::expected<BoundedValue, std::string> evaluate_expression_precise(const FormulaExpr& expr,
                                                                     const SymbolTable& symbols) {
    return Evaluator(symbols).precise(expr);
}

std::optional<SumWithError> evaluate_with_unknown(std::span<const FormulaExpr> exprs, const SymbolTable& symbols,
                                                  std::string_view name, double x) {
    SymbolTable bound = clone_number_map(symbols);
    // The unknown is bound to x in a table built from symbols, and the evaluator borrows that
    // table for the whole loop.
    map_insert_number(bound, std::string(name), x);
    const Evaluator evaluator(bound);
    SumWithError total{0.0, 0.0};
    for (const auto& expr : exprs) {
        const auto value = evaluator.precise(expr);
        // Each formula must give a finite real value; residual values add, and so do their bounds.
        if (!value || !std::isfinite(value->re) || value->im != 0.0) return std::nullopt;
        total.sum += value->re;
        total.err += value->err;
    }
    // Finite residuals whose sum overflows say no more than a single infinite one.
    if (!std::isfinite(total.sum)) return std::nullopt;
    return total;
}

}  // namespace qor::expr

/*
 * Evaluates an expression to a double by recursion over the tree, reading symbols from an optional
 * lookup. Every failure yields none: an unresolved symbol, Undefined or complex infinity, a
 * non-finite result, or an argument outside a function's real domain. Such domain failures include
 * a negative base under a non-integer exponent and the log of a non-positive number.
 */
#include "sym/to_float.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace qor::sym {

namespace {

constexpr double pi_value = 3.141592653589793;
constexpr double e_value = 2.718281828459045;

std::optional<double> finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

class FloatEvaluator {
public:
    // The lookup is held by pointer and may be null. It is read only during value(), so it must
    // outlive that call.
    explicit FloatEvaluator(const SymbolLookup* lookup) : lookup_(lookup) {}

    std::optional<double> value(const SymExpr& x) {
        switch (x.kind()) {
        case ExprKind::Number: return finite(x.number().to_double());
        case ExprKind::Pi: return pi_value;
        case ExprKind::E: return e_value;
        case ExprKind::Symbol:
            // A missing or empty lookup leaves every symbol unresolved.
            if (!lookup_ || !*lookup_) return std::nullopt;
            if (auto v = (*lookup_)(x.symbol_name())) return finite(*v);
            return std::nullopt;
        case ExprKind::Add: {
            double sum = 0.0;
            // Any failing term fails the whole sum. Overflow from adding finite terms is caught
            // once, at the end.
            for (const SymExpr& t : x.children()) {
                auto v = value(t);
                if (!v) return std::nullopt;
                sum += *v;
            }
            return finite(sum);
        }
        case ExprKind::Mul: {
            double product = 1.0;
            for (const SymExpr& f : x.children()) {
                auto v = value(f);
                if (!v) return std::nullopt;
                // Likewise, a failing factor fails the product, and overflow or underflow to
                // infinity is checked after the loop.
                product *= *v;
            }
            return finite(product);
        }
        case ExprKind::Pow: return power(x);
        case ExprKind::Func: return function(x);
        case ExprKind::ComplexInfinity:
        case ExprKind::Undefined: return std::nullopt;
        }
        return std::nullopt;
    }

private:
    std::optional<double> power(const SymExpr& x) {
        const auto base = value(x.base());
        if (!base) return std::nullopt;
        const double v = *base;
        const SymExpr& e = x.exponent();
        // Integer exponents within int32 go straight to pow, so a negative base works: (-2)**3
        // gives -8.
        if (e.is_number() && e.number().denominator() == 1) {
            const mpz_class& n = e.number().numerator();
            if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
                return std::nullopt;
            }
            // Zero to a negative integer power has no value.
            if (n < 0 && v == 0.0) return std::nullopt;
            // An overflowing integer power keeps its infinity.
            return std::pow(v, static_cast<double>(n.get_si()));
        }
        // Exponent 1/2 uses sqrt and has no value for a negative base.
        if (e.is_number() && e.number().denominator() == 2 && e.number().numerator() == 1) {
            if (v < 0.0) return std::nullopt;
            return finite(std::sqrt(v));
        }
        const auto exponent = value(e);
        if (!exponent) return std::nullopt;
        const double w = *exponent;
        // Other exponents are evaluated as doubles. (-8)**(1/3) gives none, since 1/3 is not
        // integral.
        if (v < 0.0 && !(std::trunc(w) == w)) return std::nullopt;
        if (v == 0.0 && w < 0.0) return std::nullopt;
        return finite(std::pow(v, w));
    }

    std::optional<double> function(const SymExpr& x) {
        const auto argument = value(x.argument());
        if (!argument) return std::nullopt;
        const double v = *argument;
        switch (x.func()) {
        case SymFunc::Sin: return finite(std::sin(v));
        case SymFunc::Cos: return finite(std::cos(v));
        case SymFunc::Tan: return finite(std::tan(v));
        // The argument is a double, so sec at the double nearest pi/2 is about 1.6e16; that value
        // is finite and is returned.
        case SymFunc::Sec: return finite(1.0 / std::cos(v));
        case SymFunc::Csc: return finite(1.0 / std::sin(v));
        case SymFunc::Cot: return finite(std::cos(v) / std::sin(v));
        case SymFunc::Asin:
            if (std::fabs(v) > 1.0) return std::nullopt;
            return finite(std::asin(v));
        case SymFunc::Acos:
            if (std::fabs(v) > 1.0) return std::nullopt;
            return finite(std::acos(v));
        case SymFunc::Atan: return finite(std::atan(v));
        case SymFunc::Sinh: return finite(std::sinh(v));
        case SymFunc::Cosh: return finite(std::cosh(v));
        case SymFunc::Tanh: return finite(std::tanh(v));
        case SymFunc::Exp: return finite(std::exp(v));
        case SymFunc::Log:
            // Log needs a positive argument.
            if (v <= 0.0) return std::nullopt;
            return finite(std::log(v));
        case SymFunc::Abs: return finite(std::fabs(v));
        }
        // Reached only for a value outside the enumerators.
        return std::nullopt;
    }

    const SymbolLookup* lookup_;
};

}  // namespace

std::optional<double> expr_to_float(const SymExpr& x, const SymbolLookup& lookup) {
    return FloatEvaluator(&lookup).value(x);
}

// Without a lookup, any Symbol in the tree makes the result none.
std::optional<double> expr_to_float(const SymExpr& x) { return FloatEvaluator(nullptr).value(x); }

}  // namespace qor::sym

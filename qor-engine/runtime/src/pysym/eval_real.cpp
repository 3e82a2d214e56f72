/*
 * Computes a double for a symbolic expression tree, or the EvalFailure that says why it has no
 * real value. RealEvaluator::value dispatches on the expression kind and recurses into children.
 * power and function run their own zero-division and domain checks before calling the C math
 * library. TRY_EVAL, a GNU statement expression, returns the first failure from the enclosing
 * method, so later children of that node are not evaluated. Symbols resolve only through the
 * optional lookup; without one every symbol fails with EvalNoValue.
 */
#include "pysym/eval_real.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace qor::pysym {

namespace {

using Outcome = std::expected<double, EvalFailure>;

constexpr double pi_value = 3.141592653589793;
constexpr double e_value = 2.718281828459045;

Outcome fail(EvalFailure failure) { return std::unexpected(failure); }

// The value of an evaluation, or its failure returned from the enclosing function.
#define TRY_EVAL(...)                                              \
    ({                                                             \
        Outcome try_eval_ = (__VA_ARGS__);                         \
        if (!try_eval_) return std::unexpected(try_eval_.error()); \
        *try_eval_;                                                \
    })

bool is_one_half(const num::Rational& q) { return q.numerator() == 1 && q.denominator() == 2; }

// The integer exponent as a signed 32-bit number, saturated at both ends.
std::int32_t saturated_exponent(const mpz_class& n) {
    // Exponents outside the 32-bit range take the nearest bound, so get_si below is only reached
    // with a value that fits.
    if (n < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (n > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(n.get_si());
}

class RealEvaluator {
public:
    // lookup_ may be null; the public overload without a lookup passes null.
    explicit RealEvaluator(const sym::SymbolLookup* lookup) : lookup_(lookup) {}

    Outcome value(const sym::SymExpr& x) const {
        switch (x.kind()) {
            case sym::ExprKind::Number: {
                // A rational always has a value; one beyond the double range has no double.
                const double nearest = x.number().to_double();
                // The overflow is reported as a NaN value, not as a failure: 10**400 has an
                // infinite nearest double and comes back as NaN.
                return std::isinf(nearest) ? std::numeric_limits<double>::quiet_NaN() : nearest;
            }
            case sym::ExprKind::Pi: return pi_value;
            case sym::ExprKind::E: return e_value;
            case sym::ExprKind::Symbol:
                // Both the pointer and the lookup it points to must test true; a lookup that finds
                // nothing also ends in EvalNoValue.
                if (lookup_ && *lookup_) {
                    if (auto looked_up = (*lookup_)(x.symbol_name())) return *looked_up;
                }
                return fail(EvalFailure::EvalNoValue);
            case sym::ExprKind::Add: {
                const auto terms = x.children();
                // Relies on an Add having at least one term, since terms[0] is read without a
                // check.
                double sum = TRY_EVAL(value(terms[0]));
                for (std::size_t i = 1; i < terms.size(); ++i) sum += TRY_EVAL(value(terms[i]));
                return sum;
            }
            case sym::ExprKind::Mul: {
                const auto factors = x.children();
                double product = TRY_EVAL(value(factors[0]));
                // There is no shortcut on a zero factor: 0 times a factor that fails still fails.
                for (std::size_t i = 1; i < factors.size(); ++i) product *= TRY_EVAL(value(factors[i]));
                return product;
            }
            case sym::ExprKind::Pow: return power(x);
            case sym::ExprKind::Func: return function(x);
            case sym::ExprKind::ComplexInfinity:
            case sym::ExprKind::Undefined: return fail(EvalFailure::EvalNoValue);
        }
        return fail(EvalFailure::EvalNoValue);
    }

private:
    // Integer exponents come first, so negative bases work there: (-2)**3 is pow(-2, 3) = -8.
    // Exactly 1/2 goes to sqrt. Any other exponent is evaluated as a double, and a negative base
    // under a finite non-integral one is EvalDomain: (-8)**(1/3) fails.
    Outcome power(const sym::SymExpr& x) const {
        const double t = TRY_EVAL(value(x.base()));
        const sym::SymExpr& exponent = x.exponent();
        if (exponent.is_number() && exponent.number().denominator() == 1) {
            const std::int32_t n = saturated_exponent(exponent.number().numerator());
            // 0**-1 is EvalZeroDivision rather than the infinity pow would give.
            if (t == 0.0 && n < 0) return fail(EvalFailure::EvalZeroDivision);
            return std::pow(t, static_cast<double>(n));
        }
        if (exponent.is_number() && is_one_half(exponent.number())) {
            if (t < 0.0) return fail(EvalFailure::EvalDomain);
            return std::sqrt(t);
        }
        const double u = TRY_EVAL(value(exponent));
        if (t == 0.0 && u < 0.0) return fail(EvalFailure::EvalZeroDivision);
        // Infinite exponents skip the domain test and go to pow as they are.
        if (t < 0.0 && std::isfinite(u) && std::trunc(u) != u) return fail(EvalFailure::EvalDomain);
        return std::pow(t, u);
    }

    Outcome function(const sym::SymExpr& x) const {
        // The argument is evaluated first, so its failure wins over the function's own checks.
        const double t = TRY_EVAL(value(x.argument()));
        switch (x.func()) {
            case sym::SymFunc::Sin: return std::sin(t);
            case sym::SymFunc::Cos: return std::cos(t);
            case sym::SymFunc::Tan: return std::tan(t);
            case sym::SymFunc::Sec: return 1.0 / std::cos(t);
            case sym::SymFunc::Csc: {
                const double sine = std::sin(t);
                // The test is exact, so csc(pi) takes the sine of the rounded pi, which is tiny
                // but nonzero, and gives a large finite value.
                if (sine == 0.0) return fail(EvalFailure::EvalZeroDivision);
                return 1.0 / sine;
            }
            case sym::SymFunc::Cot: {
                const double sine = std::sin(t);
                if (sine == 0.0) return fail(EvalFailure::EvalZeroDivision);
                return std::cos(t) / sine;
            }
            case sym::SymFunc::Asin:
                // NaN fails the comparison and passes through asin as NaN.
                if (std::fabs(t) > 1.0) return fail(EvalFailure::EvalDomain);
                return std::asin(t);
            case sym::SymFunc::Acos:
                if (std::fabs(t) > 1.0) return fail(EvalFailure::EvalDomain);
                return std::acos(t);
            case sym::SymFunc::Atan: return std::atan(t);
            case sym::SymFunc::Sinh: return std::sinh(t);
            case sym::SymFunc::Cosh: return std::cosh(t);
            case sym::SymFunc::Tanh: return std::tanh(t);
            case sym::SymFunc::Exp: return std::exp(t);
            case sym::SymFunc::Log:
                if (t < 0.0) return fail(EvalFailure::EvalDomain);
                // Zero is a value here (-inf), not a failure.
                if (t == 0.0) return -std::numeric_limits<double>::infinity();
                return std::log(t);
            case sym::SymFunc::Abs: return std::fabs(t);
        }
        return fail(EvalFailure::EvalNoValue);
    }

    const sym::SymbolLookup* lookup_;
};

}  // namespace

// The last return covers values outside the three named enumerators.
std::string_view eval_failure_name(EvalFailure failure) noexcept {
    switch (failure) {
        case EvalFailure::EvalZeroDivision: return "EvalZeroDivision";
        case EvalFailure::EvalNoValue: return "EvalNoValue";
        case EvalFailure::EvalDomain: return "EvalDomain";
    }
    return "EvalNoValue";
}

std::expected<double, EvalFailure> expr_eval_real(const sym::SymExpr& expression, const sym::SymbolLookup& lookup) {
    return RealEvaluator(&lookup).value(expression);
}

// With a null lookup every symbol fails with EvalNoValue.
std::expected<double, EvalFailure> expr_eval_real(const sym::SymExpr& expression) {
    return RealEvaluator(nullptr).value(expression);
}

py::Failure sign_unavailable_error() { return py::unsupported_error("sign"); }

}  // namespace qor::pysym

/*
 * Implements Python's math functions, called by name on a runtime value. math_call first offers
 * the name to exact_path. There, floor, ceil and trunc keep ints unchanged and round Fractions
 * exactly with GMP division, and log, log2 and log10 of a BigInt too large for a double work from
 * its bit length. Any other name converts the argument to a double once and is looked up in a
 * table of double functions. Those raise Value "math domain error" outside their domain and, for
 * the exp family, Overflow on an infinite result from finite input. The direct entry points below
 * reuse the same helpers.
 */
#include "pymath/math_module.h"

#include <gmpxx.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "num/big_integer.h"
#include "num/math_log10.h"
#include "num/rational.h"
#include "py/convert.h"
#include "py/objects.h"
#include "py/builtins.h"
#include "pymath/gamma.h"

namespace qor::py {
namespace {

// radians and degrees multiply by these instead of dividing by pi.
constexpr double degrees_per_radian = 57.29577951308232;
constexpr double radians_per_degree = 0.017453292519943295;
// Used for the base-10 case of huge_integer_logarithm.
constexpr double log10_of_2 = 0.3010299956639812;

Failure domain_error() { return value_error("math domain error"); }

PyValue real(double x) { return PyValue::floating(x); }

// The exp family: an infinite result from a finite argument is an overflow, a NaN one a
// domain error; infinities and NaNs given in pass through.
PyResult<PyValue> unless_overflowed(double x, double result) {
    // Only a finite x is checked: exp(inf) stays inf, exp(-inf) stays 0, and a NaN argument yields
    // a NaN result rather than a domain error.
    if (std::isfinite(x)) {
        if (std::isnan(result)) return domain_error();
        if (std::isinf(result)) return overflow_error();
    }
    return real(result);
}

// ---- floor, ceil, trunc ----

enum class Rounding { Floor, Ceil, Trunc };

// Rounding happens in double first, and the result is then turned into an int value by
// checked_float_to_int.
PyResult<PyValue> round_double(double x, Rounding how) {
    switch (how) {
        case Rounding::Floor: return checked_float_to_int(std::floor(x));
        case Rounding::Ceil: return checked_float_to_int(std::ceil(x));
        case Rounding::Trunc: break;
    }
    return checked_float_to_int(std::trunc(x));
}

// GMP's fdiv, cdiv and tdiv quotients round toward minus infinity, plus infinity and zero, so -7/2
// gives -4, -3 and -3.
PyValue round_fraction(const num::Rational& fraction, Rounding how) {
    mpz_class quotient;
    mpz_ptr q = quotient.get_mpz_t();
    mpz_srcptr numerator = fraction.numerator().get_mpz_t();
    mpz_srcptr denominator = fraction.denominator().get_mpz_t();
    switch (how) {
        case Rounding::Floor: mpz_fdiv_q(q, numerator, denominator); break;
        case Rounding::Ceil: mpz_cdiv_q(q, numerator, denominator); break;
        case Rounding::Trunc: mpz_tdiv_q(q, numerator, denominator); break;
    }
    return int_from_big(num::BigInteger(std::move(quotient)));
}

// floor, ceil or trunc: ints as they are, Fractions exactly, anything else through its double.
PyResult<PyValue> rounded(const PyValue& argument, Rounding how) {
    // Bool is not matched here and is rounded through its double.
    if (argument.is(Kind::Int) || argument.is(Kind::BigInt)) return argument;
    if (argument.is(Kind::Fraction)) return round_fraction(argument.as_fraction(), how);
    return round_double(TRY(value_to_float(argument)), how);
}

// Names other than the three rounding functions give nullopt, so exact_path can try the logarithm
// names next.
std::optional<Rounding> rounding_named(std::string_view name) {
    if (name == "floor") return Rounding::Floor;
    if (name == "ceil") return Rounding::Ceil;
    if (name == "trunc") return Rounding::Trunc;
    return std::nullopt;
}

// ---- logarithms ----

enum class LogBase { E, Two, Ten };

double log_of(double x, LogBase base) {
    switch (base) {
        case LogBase::E: return std::log(x);
        case LogBase::Two: return std::log2(x);
        case LogBase::Ten: break;
    }
    return num::math_log10(x);
}

std::optional<LogBase> log_base_named(std::string_view name) {
    if (name == "log") return LogBase::E;
    if (name == "log2") return LogBase::Two;
    if (name == "log10") return LogBase::Ten;
    return std::nullopt;
}

PyResult<PyValue> logarithm(double x, LogBase base) {
    if (x <= 0.0) return domain_error();  // also -inf; NaN passes and gives NaN
    return real(log_of(x, base));
}

// The logarithm of an integer too large for a double, from value = t * 2^m with m its bit
// length and t in [1/2, 1] rounded once: log(t) + m log(2).
PyResult<PyValue> huge_integer_logarithm(const num::BigInteger& value, LogBase base) {
    // A negative huge integer is outside the domain, just as a negative double is.
    if (value.sign() < 0) return domain_error();
    // Example: 2^1100 has bit length 1101, so t = 2^1100 / 2^1101 = 0.5, and log2 gives -1 + 1101
    // = 1100.
    std::size_t bits = value.bit_length();
    mpz_class power_of_two;
    mpz_ui_pow_ui(power_of_two.get_mpz_t(), 2, bits);
    // t lies in [1/2, 1], well inside the double range, so the optional is taken as present.
    double t = *num::ratio_to_double(value.mpz(), power_of_two);
    // The quotient can round up to exactly 1.0 just below 2^bits; restating the same value as 0.5
    // * 2^(bits+1) keeps t below 1.
    if (t == 1.0) {
        t = 0.5;
        ++bits;
    }
    const double log_of_2 = base == LogBase::E ? std::log(2.0) : base == LogBase::Two ? 1.0 : log10_of_2;
    return real(log_of(t, base) + static_cast<double>(bits) * log_of_2);
}

// The logarithm of an integer too large for a double, which never converts it; nothing for
// any other argument.
std::optional<PyResult<PyValue>> big_integer_logarithm(const PyValue& argument, LogBase base) {
    // Only a BigInt whose to_double is empty takes the bit-length path; smaller ones, including
    // negative ones in range, go through value_to_float.
    if (argument.is(Kind::BigInt) && !num::to_double(argument.as_big_int())) {
        return huge_integer_logarithm(argument.as_big_int(), base);
    }
    return std::nullopt;
}

PyResult<PyValue> logarithm_of(const PyValue& argument, LogBase base) {
    if (auto exact = big_integer_logarithm(argument, base)) return std::move(*exact);
    return logarithm(TRY(value_to_float(argument)), base);
}

// The functions that need more than the argument's double: floor, ceil and trunc, exact for
// integers and Fractions, and the logarithms of integers beyond the double range.
std::optional<PyResult<PyValue>> exact_path(std::string_view name, const PyValue& argument) {
    // Rounding names always return here, even for a Float argument; log names return only for a
    // huge BigInt, so every other argument falls through to the table.
    if (const auto rounding = rounding_named(name)) return rounded(argument, *rounding);
    if (const auto base = log_base_named(name)) return big_integer_logarithm(argument, *base);
    return std::nullopt;
}

// ---- the functions of a double ----

using MathFunction = PyResult<PyValue> (*)(double);

struct NamedFunction {
    std::string_view name;
    MathFunction function;
};

PyResult<PyValue> from_double(PyResult<double> result) {
    // Forwards a failure from math_gamma or math_lgamma unchanged; otherwise it wraps the double.
    if (!result) return std::unexpected(std::move(result).error());
    return real(*result);
}

PyResult<PyValue> square_root(double x) {
    if (x < 0.0) return domain_error();
    return real(std::sqrt(x));
}

PyResult<PyValue> exponential(double x) { return unless_overflowed(x, std::exp(x)); }
PyResult<PyValue> exponential_minus_one(double x) { return unless_overflowed(x, std::expm1(x)); }

PyResult<PyValue> logarithm_of_one_plus(double x) {
    if (x <= -1.0) return domain_error();
    return real(std::log1p(x));
}

// Searched linearly by math_call, so the first matching name wins; the lambdas capture nothing and
// convert to MathFunction pointers.
constexpr NamedFunction math_functions[] = {
    {"sqrt", square_root},
    {"exp", exponential},
    {"expm1", exponential_minus_one},
    {"log", [](double x) { return logarithm(x, LogBase::E); }},
    {"log2", [](double x) { return logarithm(x, LogBase::Two); }},
    {"log10", [](double x) { return logarithm(x, LogBase::Ten); }},
    {"log1p", logarithm_of_one_plus},
    {"sin", [](double x) -> PyResult<PyValue> {
         // An infinity is a domain error for sin, cos and tan, while a NaN passes to the library
         // call.
         if (std::isinf(x)) return domain_error();
         return real(std::sin(x));
     }},
    {"cos", [](double x) -> PyResult<PyValue> {
         if (std::isinf(x)) return domain_error();
         return real(std::cos(x));
     }},
    {"tan", [](double x) -> PyResult<PyValue> {
         if (std::isinf(x)) return domain_error();
         return real(std::tan(x));
     }},
    // Unlike Python, a NaN is outside the domain of asin and acos.
    {"asin", [](double x) -> PyResult<PyValue> {
         // The negated <= makes a NaN fail the test as well.
         if (!(std::fabs(x) <= 1.0)) return domain_error();
         return real(std::asin(x));
     }},
    {"acos", [](double x) -> PyResult<PyValue> {
         if (!(std::fabs(x) <= 1.0)) return domain_error();
         return real(std::acos(x));
     }},
    {"atan", [](double x) -> PyResult<PyValue> { return real(std::atan(x)); }},
    {"sinh", [](double x) { return unless_overflowed(x, std::sinh(x)); }},
    {"cosh", [](double x) { return unless_overflowed(x, std::cosh(x)); }},
    {"tanh", [](double x) -> PyResult<PyValue> { return real(std::tanh(x)); }},
    {"asinh", [](double x) -> PyResult<PyValue> { return real(std::asinh(x)); }},
    {"acosh", [](double x) -> PyResult<PyValue> {
         // A NaN is not less than 1 and so reaches acosh.
         if (x < 1.0) return domain_error();
         return real(std::acosh(x));
     }},
    {"atanh", [](double x) -> PyResult<PyValue> {
         // ±1 is refused because atanh is infinite there; a NaN passes.
         if (std::fabs(x) >= 1.0) return domain_error();
         return real(std::atanh(x));
     }},
    {"erf", [](double x) -> PyResult<PyValue> { return real(std::erf(x)); }},
    {"erfc", [](double x) -> PyResult<PyValue> { return real(std::erfc(x)); }},
    {"gamma", [](double x) { return from_double(math_gamma(x)); }},
    {"lgamma", [](double x) { return from_double(math_lgamma(x)); }},
    {"fabs", [](double x) -> PyResult<PyValue> { return real(std::fabs(x)); }},
    {"radians", [](double x) -> PyResult<PyValue> { return real(x * radians_per_degree); }},
    {"degrees", [](double x) -> PyResult<PyValue> { return real(x * degrees_per_radian); }},
    {"isnan", [](double x) -> PyResult<PyValue> { return PyValue::boolean(std::isnan(x)); }},
    {"isinf", [](double x) -> PyResult<PyValue> { return PyValue::boolean(std::isinf(x)); }},
    {"isfinite", [](double x) -> PyResult<PyValue> { return PyValue::boolean(std::isfinite(x)); }},
};

}  // namespace

PyResult<PyValue> math_call(std::string_view name, const PyValue& argument) {
    // Exact functions return before any double conversion, so floor of a huge BigInt or a Fraction
    // loses no precision.
    if (auto exact = exact_path(name, argument)) return std::move(*exact);
    // The argument is converted before the name is looked up, so an unknown name with an
    // argument that has no double reports the conversion's error.
    const double x = TRY(value_to_float(argument));
    for (const NamedFunction& entry : math_functions) {
        if (entry.name == name) return entry.function(x);
    }
    // An unknown name whose argument converts ends as Unsupported, naming math.<name>.
    return unsupported_error("math." + std::string(name));
}

PyResult<PyValue> math_sqrt(const PyValue& x) { return square_root(TRY(value_to_float(x))); }
PyResult<PyValue> math_exp(const PyValue& x) { return exponential(TRY(value_to_float(x))); }
PyResult<PyValue> math_expm1(const PyValue& x) { return exponential_minus_one(TRY(value_to_float(x))); }
// Goes through logarithm_of, so a huge BigInt is handled as in math_call("log").
PyResult<PyValue> math_log(const PyValue& x) { return logarithm_of(x, LogBase::E); }
PyResult<PyValue> math_log1p(const PyValue& x) { return logarithm_of_one_plus(TRY(value_to_float(x))); }
PyResult<bool> math_isfinite(const PyValue& x) { return std::isfinite(TRY(value_to_float(x))); }
PyResult<bool> math_isnan(const PyValue& x) { return std::isnan(TRY(value_to_float(x))); }
// Exact for ints and Fractions, the same as math_call("ceil").
PyResult<PyValue> math_ceil(const PyValue& x) { return rounded(x, Rounding::Ceil); }

PyResult<bool> is_finite_number(const PyValue& x) {
    // Only Int, BigInt and Float count; Bool, Fraction and every other kind give false without any
    // conversion.
    const bool number = x.is(Kind::Int) || x.is(Kind::BigInt) || x.is(Kind::Float);
    if (!number) return false;
    return math_isfinite(x);
}

}  // namespace qor::py

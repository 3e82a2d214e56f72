/*
 * Tests math_call, which looks up a one-argument math function by name, across floats, ints, big
 * ints, Fractions, bools and text. The tables cover domain errors and overflow, special values
 * passing through, gamma and lgamma, exact rounding to integers, logarithms of integers past the
 * double range, and the order of argument conversion and name lookup. A fixture compares every
 * function with Python's math module bit for bit. The directly called functions must answer
 * exactly as their named forms do. Results are printed through `describe` so that kinds, values
 * and errors can be compared as text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "num/big_integer.h"
#include "num/rational.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "pymath/math_module.h"
#include "support/fixture.h"

namespace qor::py {
namespace {

using testing::from_bits;
using testing::to_bits;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();
// The double nearest to pi, used so that degrees(pi) comes out as exactly 180.0.
const double pi = 3.141592653589793;

PyValue i(std::int64_t n) { return PyValue::integer(n); }
PyValue f(double x) { return PyValue::floating(x); }
PyValue big(const std::string& digits) { return int_from_big(*num::BigInteger::from_decimal(digits)); }
PyValue frac(std::int64_t n, std::int64_t d) {
    return make_fraction_value(num::Rational(num::BigInteger(n), num::BigInteger(d)));
}
// Computes base**exponent exactly with GMP, so arguments far past the double range can be built. A
// negative sign negates the value before wrapping. For example, power_of(10, 400, -1) gives
// -10^400.
PyValue power_of(unsigned long base, unsigned long exponent, int sign = 1) {
    mpz_class value;
    mpz_ui_pow_ui(value.get_mpz_t(), base, exponent);
    return int_from_big(num::BigInteger(sign < 0 ? mpz_class(-value) : value));
}

// The kind and repr of a result, or the error's debug text.
std::string describe(const PyResult<PyValue>& result) {
    if (!result) return error_kind_debug(result.error());
    // "(big)" marks a BigInt result, so the tables can tell whether an integer came back in the
    // wide or the narrow form. For example, ceil(1e30) reads "int(big)
    // 1000000000000000019884624838656".
    return std::string(type_name(result->kind())) + (result->is(Kind::BigInt) ? "(big) " : " ") + value_repr(*result);
}

struct Case {
    const char* name;
    PyValue argument;
    std::string expected;
};

void check_cases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        // The failure message shows the call as name(repr of argument).
        EXPECT_EQ(describe(math_call(c.name, c.argument)), c.expected) << c.name << "(" << value_repr(c.argument) << ")";
    }
}

double float_result(const char* name, const PyValue& argument) {
    const auto result = math_call(name, argument);
    EXPECT_TRUE(result && result->is(Kind::Float)) << name << ": " << describe(result);
    // When the call fails or is not a float, the failure is recorded and NaN is returned. Any
    // comparison with the value then also fails, and no error result is ever dereferenced.
    return result && result->is(Kind::Float) ? result->as_float() : nan;
}

const std::string domain = R"(Value("math domain error"))";

// Poles and out-of-range arguments give a domain error, while results too large for a double give
// Overflow. gamma(1e-310) overflows because near zero the result grows like 1/x, and 1/1e-310 is
// past the double range.
TEST(MathCall, DomainErrorsAndOverflow) {
    check_cases({
        {"sqrt", f(-1.0), domain},
        {"sqrt", f(-inf), domain},
        {"log", f(0.0), domain},
        {"log", f(-inf), domain},
        {"log2", f(-0.0), domain},
        {"log10", i(-5), domain},
        {"log1p", f(-1.0), domain},
        {"asin", f(2.0), domain},
        {"acos", f(-1.0000000000000002), domain},
        {"acosh", f(0.5), domain},
        {"atanh", f(1.0), domain},
        {"atanh", f(-inf), domain},
        {"sin", f(inf), domain},
        {"cos", f(-inf), domain},
        {"tan", f(inf), domain},
        {"exp", f(1000.0), "Overflow"},
        {"expm1", f(710.0), "Overflow"},
        {"sinh", f(-1000.0), "Overflow"},
        {"cosh", f(-1000.0), "Overflow"},
        {"gamma", f(0.0), domain},
        {"gamma", f(-0.0), domain},
        {"gamma", i(-1), domain},
        {"gamma", f(-inf), domain},
        {"gamma", f(201.0), "Overflow"},
        {"gamma", f(171.7), "Overflow"},
        {"gamma", f(1e-310), "Overflow"},  // 1/x beyond the double range
        {"lgamma", f(0.0), domain},
        {"lgamma", i(-3), domain},
        {"lgamma", f(1.7e308), "Overflow"},
        {"floor", f(inf), "Overflow"},
        {"ceil", f(-inf), "Overflow"},
        {"floor", f(nan), R"(Value("cannot convert float NaN to integer"))"},
        {"trunc", f(nan), R"(Value("cannot convert float NaN to integer"))"},
    });
}

// Unlike exp, degrees multiplies without any range check, so degrees(1e307) yields inf instead of
// Overflow.
TEST(MathCall, SpecialValuesPassThrough) {
    check_cases({
        {"sqrt", f(-0.0), "float -0.0"},
        {"log", f(nan), "float nan"},
        {"log", f(inf), "float inf"},
        {"acos", f(1.0), "float 0.0"},
        {"exp", f(-1000.0), "float 0.0"},
        {"exp", f(inf), "float inf"},
        {"exp", f(-inf), "float 0.0"},
        {"exp", f(nan), "float nan"},
        {"cosh", f(-inf), "float inf"},
        {"sin", f(nan), "float nan"},
        {"acosh", f(nan), "float nan"},
        {"atanh", f(nan), "float nan"},
        {"atan", f(-inf), "float -1.5707963267948966"},
        {"tanh", f(-inf), "float -1.0"},
        {"erfc", f(-inf), "float 2.0"},
        {"degrees", f(pi), "float 180.0"},
        {"degrees", f(1e307), "float inf"},  // a plain product, no overflow check
        {"radians", f(180.0), "float 3.141592653589793"},
        {"fabs", i(-3), "float 3.0"},
        {"isfinite", f(nan), "bool False"},
        {"isnan", f(nan), "bool True"},
        {"isinf", f(-inf), "bool True"},
        {"isinf", big("100000000000000000000"), "bool False"},
        {"gamma", f(nan), "float nan"},
        {"gamma", f(inf), "float inf"},
        {"lgamma", f(-inf), "float inf"},
        {"lgamma", f(nan), "float nan"},
    });
}

// Python returns NaN for asin(nan) and acos(nan); the runtime refuses NaN as outside the domain.
TEST(MathCall, AsinAndAcosRefuseNaN) {
    check_cases({{"asin", f(nan), domain}, {"acos", f(nan), domain}, {"asin", f(1.0), "float 1.5707963267948966"}});
}

TEST(MathCall, GammaAndLgamma) {
    check_cases({
        {"gamma", i(5), "float 24.0"},
        {"gamma", f(1.0), "float 1.0"},
        {"gamma", i(23), "float 1.1240007277776077e+21"},  // 22!, exactly
        {"gamma", f(171.5), "float 9.483367566824801e+307"},
        {"gamma", f(-201.5), "float 0.0"},
        {"gamma", f(-202.5), "float -0.0"},
        {"gamma", f(-1e-30), "float -9.999999999999999e+29"},
        {"lgamma", i(1), "float 0.0"},
        {"lgamma", f(2.0), "float 0.0"},
        {"lgamma", f(1e-30), "float 69.07755278982137"},
    });
    // The repr could hide a last-bit difference, so 22! is also compared as a double.
    EXPECT_EQ(math_call("gamma", i(23))->as_float(), 1124000727777607680000.0);
    const double root_pi = std::sqrt(pi);
    // The tolerance is four units in the last place of sqrt(pi): the gap to the next double, taken
    // four times.
    EXPECT_NEAR(float_result("gamma", f(0.5)), root_pi, 4 * std::nextafter(root_pi, inf) - 4 * root_pi);
    // Both sides of the reflection: gamma(-1/2) = -2 sqrt(pi), lgamma(-1/2) = ln(2 sqrt(pi)).
    EXPECT_NEAR(float_result("gamma", f(-0.5)), -2 * root_pi, 1e-15);
    EXPECT_NEAR(float_result("lgamma", f(-0.5)), std::log(2 * root_pi), 1e-15);
}

// Rounding goes through integers, not doubles. Results past the int64 range come back as big ints.
// floor(-2^63) stays a narrow int because it fits exactly.
TEST(MathCall, RoundingGivesIntegersExactly) {
    check_cases({
        {"floor", frac(-7, 2), "int -4"},
        {"ceil", frac(-7, 2), "int -3"},
        {"trunc", frac(-7, 2), "int -3"},
        {"floor", frac(7, 2), "int 3"},
        {"ceil", frac(7, 2), "int 4"},
        {"trunc", frac(7, 2), "int 3"},
        {"floor", f(2.5), "int 2"},
        {"ceil", f(-2.5), "int -2"},
        {"trunc", f(-2.5), "int -2"},
        {"floor", f(-0.5), "int -1"},
        {"floor", PyValue::boolean(true), "int 1"},
        {"floor", i(-7), "int -7"},
        {"ceil", f(1e30), "int(big) 1000000000000000019884624838656"},
        {"floor", f(-9.2e18), "int -9200000000000000000"},  // beyond the direct conversion, still an int
        {"floor", f(0x1p63), "int(big) 9223372036854775808"},
        {"floor", f(-9223372036854775808.0), "int -9223372036854775808"},  // big in transit, int in normal form
        {"trunc", frac(-1, 3), "int 0"},
    });
    // Integers come back as they are, without a round trip through a double.
    const PyValue huge = power_of(10, 30);
    // The test requires each function to return the argument's own payload for an integer input.
    for (const char* name : {"floor", "ceil", "trunc"}) {
        const auto result = math_call(name, huge);
        ASSERT_TRUE(result) << name;
        EXPECT_EQ(result->shared_payload(), huge.shared_payload()) << name;
    }
    // A Fraction far beyond the double range still rounds exactly.
    const PyValue beyond = make_fraction_value(
        num::Rational(*num::BigInteger::from_decimal("-" + std::string(400, '7')), num::BigInteger(10)));
    // -(400 sevens)/10 is -77...7.7 with 399 sevens before the point. Its ceiling rounds toward
    // zero, giving -(399 sevens), far past any double.
    EXPECT_EQ(describe(math_call("ceil", beyond)), "int(big) -" + std::string(399, '7'));
}

TEST(MathCall, LogarithmsOfIntegersBeyondTheDoubleRange) {
    // 10^400 cannot be converted to a double, yet its log10 comes out as exactly 400.0.
    EXPECT_EQ(float_result("log10", power_of(10, 400)), 400.0);
    // 2^2000 = 0.5 * 2^2001: ln(0.5) + 2001 ln 2, one unit above 2000 * ln 2 as in Python.
    const double ln2000 = float_result("log", power_of(2, 2000));
    EXPECT_EQ(ln2000, 1386.2943611198907);
    EXPECT_EQ(ln2000, std::nextafter(2000 * std::log(2.0), inf));
    EXPECT_EQ(float_result("log2", power_of(2, 5000)), 5000.0);
    // (2^1100 - 1) / 2^1100 rounds to 1.0, which moves to 0.5 * 2^1101.
    mpz_class just_below;
    mpz_ui_pow_ui(just_below.get_mpz_t(), 2, 1100);
    EXPECT_EQ(float_result("log2", int_from_big(num::BigInteger(mpz_class(just_below - 1)))), 1100.0);
    // Negative big ints are a domain error for every logarithm. Functions outside this exact path
    // must convert to a double first, so 10^400 gives Overflow even for isnan.
    check_cases({
        {"log", power_of(10, 400, -1), domain},
        {"log2", power_of(3, 1000, -1), domain},
        {"log10", power_of(2, 1024, -1), domain},
        // other functions convert, and a big int beyond the double range cannot be converted
        {"sqrt", power_of(10, 400), "Overflow"},
        {"isnan", power_of(10, 400), "Overflow"},
    });
}

// Unknown names give Unsupported with the name appended exactly as passed, with no trimming or
// case folding. Because the argument is converted first, a bad argument is reported ahead of a bad
// name.
TEST(MathCall, ConversionErrorsAndUnknownNames) {
    const PyValue text = make_str("1");
    check_cases({
        {"sqr", i(1), R"(Unsupported("math.sqr"))"},
        {"", f(1.0), R"(Unsupported("math."))"},
        {"Sqrt", f(1.0), R"(Unsupported("math.Sqrt"))"},
        {"isfinitee", f(1.0), R"(Unsupported("math.isfinitee"))"},
        {"sqrt ", f(1.0), R"(Unsupported("math.sqrt "))"},
        {"pow", frac(1, 2), R"(Unsupported("math.pow"))"},
        // the argument is converted before the name is looked at
        {"sqr", text, R"(Type("a number is required"))"},
        {"sqr", power_of(10, 400), "Overflow"},
        {"sqrt", text, R"(Type("a number is required"))"},
        {"floor", text, R"(Type("a number is required"))"},
        {"log", PyValue::none(), R"(Type("a number is required"))"},
        {"floor", PyValue::complex(1.0, 0.0), R"(Type("a number is required"))"},
        // Fractions and bools go through their double outside the exact paths
        {"sqrt", frac(1, 4), "float 0.5"},
        {"log2", PyValue::boolean(true), "float 0.0"},
    });
}

// Every function against Python's math module, bit for bit: specials, domain edges,
// random doubles, ints, big ints and Fractions (scripts/fixtures/gen_math.py).
TEST(MathCall, MatchesPython) {
    // Reads a fixture argument. "i:" is followed by a decimal integer and "q:" by
    // numerator/denominator in decimal. Anything else is the bit text of a double, read by
    // from_bits.
    auto argument = [](const std::string& text) -> PyValue {
        if (text.starts_with("i:")) return big(text.substr(2));
        if (text.starts_with("q:")) {
            const auto slash = text.find('/');
            return make_fraction_value(num::Rational(*num::BigInteger::from_decimal(text.substr(2, slash - 2)),
                                                     *num::BigInteger::from_decimal(text.substr(slash + 1))));
        }
        return f(from_bits(text));
    };
    // Maps the common errors to short tags and floats to their bit text. Both int widths print as
    // "int:" plus decimal, so the fixture does not depend on which width is returned.
    auto outcome = [](const PyResult<PyValue>& result) -> std::string {
        if (!result) {
            if (result.error() == PyError{ErrorKind::Value, "math domain error"}) return "domain";
            if (result.error() == PyError{ErrorKind::Value, "cannot convert float NaN to integer"}) return "nan_to_int";
            if (result.error().kind == ErrorKind::Overflow) return "overflow";
            return error_kind_debug(result.error());
        }
        switch (result->kind()) {
            case Kind::Float: return to_bits(result->as_float());
            case Kind::Bool: return result->as_bool() ? "bool:True" : "bool:False";
            case Kind::Int: return "int:" + std::to_string(result->as_int());
            case Kind::BigInt: return "int:" + result->as_big_int().to_decimal();
            default: return "unexpected " + value_repr(*result);
        }
    };
    testing::check_fixture("math_call.txt", 3, 9000, [&](const auto& row) {
        // Each row's first field is the function name and its second the encoded argument. The
        // callback's text is what check_fixture compares against the row.
        return outcome(math_call(row[0], argument(row[1])));
    });
}

// The functions called directly answer exactly as math_call does by name: values, kinds
// and errors, the exact path of huge integers included.
TEST(MathCall, DirectFunctionsAgreeWithTheNamedOnes) {
    using Direct = PyResult<PyValue> (*)(const PyValue&);
    const std::pair<const char*, Direct> functions[] = {
        {"sqrt", math_sqrt}, {"exp", math_exp},   {"expm1", math_expm1},
        {"log", math_log},   {"log1p", math_log1p}, {"ceil", math_ceil},
    };
    // The arguments cover negatives, zero, a value that overflows exp, infinity, NaN, Fractions,
    // the huge 2^2000, text and None. Every error path is therefore compared between the direct
    // and the named forms.
    const PyValue arguments[] = {f(0.5),     f(-0.5), f(-1.0),           f(0.0),          f(1000.0), i(3),   f(inf), f(nan),
                                 frac(-7, 2), frac(1, 3), power_of(2, 2000), make_str("1"), PyValue::none()};
    const auto text = [](const PyResult<PyValue>& r) { return r ? value_repr(*r) : error_kind_debug(r.error()); };
    for (const auto& [name, direct] : functions) {
        for (const PyValue& x : arguments) EXPECT_EQ(text(direct(x)), text(math_call(name, x))) << name << " " << value_repr(x);
    }
    // isfinite and isnan return a bool result, so it is printed as True or False to match the repr
    // of the named call's bool value.
    const auto truth = [](const PyResult<bool>& r) { return r ? std::string(*r ? "True" : "False") : error_kind_debug(r.error()); };
    for (const PyValue& x : arguments) {
        EXPECT_EQ(truth(math_isfinite(x)), text(math_call("isfinite", x))) << value_repr(x);
        EXPECT_EQ(truth(math_isnan(x)), text(math_call("isnan", x))) << value_repr(x);
    }
    // A finite number is an int of either width or a float, never a bool.
    EXPECT_TRUE(*is_finite_number(i(3)));
    EXPECT_TRUE(*is_finite_number(f(-0.0)));
    EXPECT_FALSE(*is_finite_number(f(inf)));
    // A bool is refused even though it converts to a number elsewhere.
    EXPECT_FALSE(*is_finite_number(PyValue::boolean(true)));
    EXPECT_FALSE(*is_finite_number(make_str("1")));
    // A big int past the double range is reported as Overflow, not as infinite.
    EXPECT_EQ(is_finite_number(power_of(10, 400)).error().kind, ErrorKind::Overflow);
}

}  // namespace
}  // namespace qor::py

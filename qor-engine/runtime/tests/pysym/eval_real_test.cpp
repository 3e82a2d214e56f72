/*
 * Checks expr_eval_real, which turns a symbolic tree into a double or names the kind of failure.
 * The trees are assembled node by node, so the evaluator sees them as written rather than already
 * folded. outcome reduces each result to one string, either the float text or the failure name, so
 * a table of cases can compare them. An optional symbol lookup gives values to named symbols
 * during evaluation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "num/float_text.h"
#include "pysym/eval_real.h"
#include "sym/builders.h"
#include "sym/node_assembly.h"

namespace qor::pysym {
namespace {

using sym::SymExpr;
using sym::SymFunc;

// Trees as they are stated, assembled directly: the builders would fold many of them.
SymExpr n(std::int64_t p, std::int64_t q = 1) { return sym::make_rational(p, q); }
// Both wrappers call the detail node constructors, so a power or function node survives even when
// its value is known.
SymExpr power_node(SymExpr base, SymExpr exponent) { return sym::detail::make_pow_node(std::move(base), std::move(exponent)); }
SymExpr func_node(SymFunc f, SymExpr argument) { return sym::detail::make_func_node(f, std::move(argument)); }
// A base whose value is -8.0 without being the Number -8.
SymExpr minus_eight() { return sym::detail::make_mul_node({n(-8), sym::make_symbol("one")}); }

// An empty SymbolLookup is false, so the default argument falls back to the one-argument overload.
// Failures become their name; values become float_repr text.
std::string outcome(const SymExpr& x, const sym::SymbolLookup& lookup = {}) {
    const auto value = lookup ? expr_eval_real(x, lookup) : expr_eval_real(x);
    if (!value) return std::string(eval_failure_name(value.error()));
    return num::float_repr(*value);
}

TEST(ExprEvalReal, ValuesAndFailureKinds) {
    // Only "one" has a value (1.0). Multiplying by that symbol gives numeric trees that no builder
    // can fold into a Number.
    const sym::SymbolLookup one = [](std::string_view name) -> std::optional<double> {
        if (name == "one") return 1.0;
        return std::nullopt;
    };
    // Its value is 0.0, but it is not the Number 0. So 0**-2, log(0), cot(0) and csc(0) reach the
    // evaluator instead of being simplified away.
    const SymExpr zero_float = sym::detail::make_mul_node({n(0), sym::make_symbol("one")});
    // Overflow gives inf, not a failure: pi**1000 and 2**(10**12) both evaluate to inf. A negative
    // base with a fractional exponent is EvalDomain, even for the odd root 1/3. sec(pi/2) is
    // finite only because pi/2 is rounded. Free symbols, zoo and nan are EvalNoValue. 2**2000
    // gives nan.
    struct Case {
        const char* name;
        SymExpr tree;
        const char* expected;
    } cases[] = {
        {"pi*2", sym::expr_product({sym::make_pi(), n(2)}), "6.283185307179586"},
        {"pi + E", sym::expr_sum({sym::make_pi(), sym::make_e()}), "5.859874482048838"},
        {"pi**1000", power_node(sym::make_pi(), n(1000)), "inf"},
        {"2**(10**12)", power_node(n(2), sym::make_number(num::Rational(num::BigInteger(mpz_class("1000000000000"))))), "inf"},
        {"0**-2", power_node(zero_float, n(-2)), "EvalZeroDivision"},
        {"0**2", power_node(zero_float, n(2)), "0.0"},
        {"(-8)**3", power_node(minus_eight(), n(3)), "-512.0"},
        {"(-8)**(1/3)", power_node(minus_eight(), n(1, 3)), "EvalDomain"},
        {"(-8)**(1/2)", power_node(minus_eight(), n(1, 2)), "EvalDomain"},
        {"4**(1/2)", power_node(n(4), n(1, 2)), "2.0"},
        {"log(0)", func_node(SymFunc::Log, zero_float), "-inf"},
        {"log(-1)", func_node(SymFunc::Log, n(-1)), "EvalDomain"},
        {"asin(2)", func_node(SymFunc::Asin, n(2)), "EvalDomain"},
        {"acos(-2)", func_node(SymFunc::Acos, n(-2)), "EvalDomain"},
        {"cot(0)", func_node(SymFunc::Cot, zero_float), "EvalZeroDivision"},
        {"csc(0)", func_node(SymFunc::Csc, zero_float), "EvalZeroDivision"},
        {"sec(pi/2)", func_node(SymFunc::Sec, sym::expr_product({n(1, 2), sym::make_pi()})), "1.633123935319537e+16"},
        {"x", sym::make_symbol("x"), "EvalNoValue"},
        {"x + 1", sym::expr_sum({sym::make_symbol("x"), n(1)}), "EvalNoValue"},
        {"zoo", sym::make_complex_infinity(), "EvalNoValue"},
        {"nan", sym::make_undefined(), "EvalNoValue"},
        {"1/3", n(1, 3), "0.3333333333333333"},
        {"huge number", sym::make_number(num::Rational(num::BigInteger(mpz_class(1) << 2000))), "nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(c.tree, one), c.expected) << c.name;
    // Without the lookup, the symbol "one" has no value.
    EXPECT_EQ(outcome(sym::make_symbol("one")), "EvalNoValue");
    // The first failure met decides: the base before the exponent.
    EXPECT_EQ(outcome(power_node(sym::make_symbol("x"), func_node(SymFunc::Log, n(-1)))), "EvalNoValue");
}

// Checks the error value kept for sign(): kind Unsupported, message "sign".
TEST(ExprEvalReal, SignHasItsOwnError) {
    EXPECT_EQ(sign_unavailable_error().error(), (py::PyError{py::ErrorKind::Unsupported, "sign"}));
}

}  // namespace
}  // namespace qor::pysym

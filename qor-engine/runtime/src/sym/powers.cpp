/*
 * Evaluates powers exactly where it can and otherwise leaves a Pow node. expr_pow, the Pow
 * builder, settles trivial exponents and bases, maps e**y to exp, and distributes integer powers
 * over products, nested powers and exp. It hands numeric bases to number_power, which splits the
 * exponent into an integer part and a fractional remainder m/q. exact_power computes the integer
 * part within the max_power_bits bound that power_fits checks, and integer_root_split moves
 * perfect q-th powers out of the numerator and denominator.
 */
#include "sym/powers.h"

#include <bit>
#include <cmath>
#include <limits>

#include "sym/builders.h"
#include "sym/node_assembly.h"

namespace qor::sym {

namespace {

using num::BigInteger;
using num::Rational;

// Divisors from 2 up to 99999 are tried. Larger factors stay inside unless the final integer root
// catches them.
constexpr unsigned long trial_divisor_limit = 100000;

bool is_integer(const Rational& r) noexcept { return r.denominator() == 1; }
bool is_integer_value(const SymExpr& x, long value) {
    return x.is_number() && is_integer(x.number()) && x.number().numerator() == value;
}

// Whether |m|**n stays within max_power_bits; n > 0. |m|**n has between (bits - 1) * n + 1
// and bits * n bits; between those bounds the logarithm decides.
bool power_fits(const mpz_class& m, std::uint64_t n) {
    if (mpz_cmpabs_ui(m.get_mpz_t(), 1) <= 0) return true;  // 0, 1, -1
    const std::size_t bits = mpz_sizeinbase(m.get_mpz_t(), 2);
    // Here (bits - 1) * n >= max_power_bits, so even the lower bound of the result is too many
    // bits.
    if (bits - 1 > (max_power_bits - 1) / n) return false;
    // Here bits * n <= max_power_bits, so even the upper bound fits.
    if (bits <= max_power_bits / n) return true;
    long exponent2 = 0;
    // mpz_get_d_2exp gives |mantissa| in [0.5, 1) with m = mantissa * 2**exponent2. log2|m| is
    // then the sum of the two logarithms, without converting m itself, which may exceed the double
    // range.
    const double mantissa = mpz_get_d_2exp(&exponent2, m.get_mpz_t());
    const double log2_m = static_cast<double>(exponent2) + std::log2(std::fabs(mantissa));
    // With max_power_bits = 2**22, m = 3 (2 bits) and n = 3,000,000 pass neither bound test. Then
    // 1.585 * 3,000,000 exceeds 4,194,304, so the power is refused.
    return log2_m * static_cast<double>(n) < static_cast<double>(max_power_bits);
}

// a**n exactly for a signed 64-bit n; none beyond the size bound. a = 0 with n <= 0 is the
// caller's case.
std::optional<Rational> exact_power(const Rational& a, std::int64_t n) {
    if (n == 0) return Rational(mpq_class(1));
    const Rational base = n < 0 ? a.reciprocal() : a;
    // Unsigned negation gives |n| even for the most negative int64, whose signed negation would
    // overflow.
    const std::uint64_t magnitude = n < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    if (!power_fits(base.numerator(), magnitude) || !power_fits(base.denominator(), magnitude)) return std::nullopt;
    return base.pow(magnitude);
}

}  // namespace

bool is_number_one(const SymExpr& x) noexcept { return is_integer_value(x, 1); }

RootSplit integer_root_split(const num::BigInteger& n, std::uint64_t q) {
    mpz_class outside = 1;
    mpz_class rest = n.mpz();
    mpz_class power;
    for (unsigned long d = 2; d < trial_divisor_limit; ++d) {
        // Once d*d exceeds rest, no d**q with q >= 2 can divide it. Since d < 100000, d*d stays
        // below 10**10.
        if (mpz_cmp_ui(rest.get_mpz_t(), d * d) < 0) break;
        // d**q > rest from here on (d only grows): no further divisor can be taken out, and a
        // huge q must never make d**q itself.
        const std::size_t floor_log2_d = static_cast<std::size_t>(std::bit_width(d)) - 1;
        // Example: rest = 1000 has 10 bits; at d = 2 with q = 11, 11 >= 10/1 + 1 holds, and indeed
        // 2**11 = 2048 > 1000.
        if (q >= mpz_sizeinbase(rest.get_mpz_t(), 2) / floor_log2_d + 1) break;
        if (!mpz_divisible_ui_p(rest.get_mpz_t(), d)) continue;
        mpz_ui_pow_ui(power.get_mpz_t(), d, q);
        // Each full power is divided out repeatedly. For n = 72 and q = 2, d = 2 takes out 4 once
        // (72 -> 18, outside 2), then d = 3 takes out 9 (18 -> 2, outside 6), and d = 4 stops the
        // loop.
        while (mpz_divisible_p(rest.get_mpz_t(), power.get_mpz_t())) {
            mpz_divexact(rest.get_mpz_t(), rest.get_mpz_t(), power.get_mpz_t());
            outside *= d;
        }
    }
    mpz_class root;
    // mpz_root returns non-zero for an exact root. A rest that is itself a perfect q-th power,
    // such as one whose factors all lie past the trial bound, moves out whole and leaves 1.
    if (mpz_root(root.get_mpz_t(), rest.get_mpz_t(), q) != 0) {
        outside *= root;
        rest = 1;
    }
    return {BigInteger(std::move(outside)), BigInteger(std::move(rest))};
}

std::optional<SymExpr> number_power(const num::Rational& a, const num::Rational& e) {
    if (is_integer(e)) {
        // An integer exponent outside a long stays unevaluated.
        if (!e.numerator().fits_slong_p()) return std::nullopt;
        const std::int64_t n = e.numerator().get_si();
        // A zero base is settled here, before exact_power would take its reciprocal for a negative
        // n.
        if (a.sign() == 0) return n > 0 ? make_integer(0) : make_complex_infinity();
        auto power = exact_power(a, n);
        if (!power) return std::nullopt;
        return make_number(std::move(*power));
    }
    // A negative base under a fractional exponent stays unevaluated.
    if (a.sign() < 0) return std::nullopt;
    if (a.sign() == 0) return e.sign() > 0 ? make_integer(0) : make_complex_infinity();
    const mpz_class& q_big = e.denominator();
    // q must fit in 32 bits, so get_ui and the later roots see its exact value.
    if (mpz_cmp_ui(q_big.get_mpz_t(), 0xFFFFFFFFul) > 0) return std::nullopt;
    const std::uint64_t q = q_big.get_ui();

    // e = k + m/q with 0 < m < q.
    mpz_class k;
    // Floor division keeps m in 1..q-1 for a negative e too. e = -1/2 gives k = -1 and m = 1, so
    // a**(-1/2) = a**-1 * a**(1/2).
    mpz_fdiv_q(k.get_mpz_t(), e.numerator().get_mpz_t(), q_big.get_mpz_t());
    if (!k.fits_slong_p()) return std::nullopt;
    mpz_class m_big = e.numerator() - k * q_big;
    const std::uint64_t m = m_big.get_ui();
    auto coefficient = exact_power(a, k.get_si());
    if (!coefficient) return std::nullopt;

    // For a = 12 and e = 1/2, 12 = 2**2 * 3 gives c = 2 and one root, 3**(1/2). For a = 8 and e =
    // 2/3, 8 = 2**3 * 1 gives c = 2**2 = 4 and leaves no root.
    RootSplit top = integer_root_split(BigInteger(a.numerator()), q);
    RootSplit bottom = integer_root_split(BigInteger(a.denominator()), q);
    // outside**q <= the numerator, so outside**m is no larger than the base itself.
    Rational taken_out = Rational(top.outside, bottom.outside).pow(m);
    Rational c = *coefficient * taken_out;

    std::vector<SymExpr> roots;
    if (top.inside.mpz() != 1) {
        // Assembled directly instead of through expr_pow, which would hand the numeric base back
        // to number_power. The denominator's root takes the negated exponent -m/q.
        roots.push_back(detail::make_pow_node(make_number(Rational(top.inside)), make_number(Rational(mpq_class(m_big, q_big)))));
    }
    if (bottom.inside.mpz() != 1) {
        roots.push_back(detail::make_pow_node(make_number(Rational(bottom.inside)),
                                              make_number(Rational(mpq_class(-m_big, q_big)))));
    }
    if (roots.empty()) return make_number(std::move(c));
    // A single root is returned alone, since a Mul node holds two or more children.
    SymExpr factor = roots.size() == 1 ? std::move(roots.front()) : detail::make_mul_node(std::move(roots));
    return scale_expr(c, std::move(factor));
}

// The checks run in order: Undefined on either side wins, then exponent 0 gives 1 before the base
// is looked at, then exponent 1, base 1, and base e.
SymExpr expr_pow(SymExpr base, SymExpr exponent) {
    if (base.is(ExprKind::Undefined) || exponent.is(ExprKind::Undefined)) return make_undefined();
    if (is_integer_value(exponent, 0)) return make_integer(1);
    if (is_integer_value(exponent, 1)) return base;
    if (is_integer_value(base, 1)) return make_integer(1);
    if (base.is(ExprKind::E)) return expr_apply(SymFunc::Exp, std::move(exponent));
    if (base.is(ExprKind::ComplexInfinity)) {
        if (!exponent.is_number()) return make_undefined();
        // A complex-infinite base gives complex infinity for a positive numeric exponent, 0 for
        // any other number, and Undefined for a symbolic exponent.
        return exponent.number().sign() > 0 ? make_complex_infinity() : make_integer(0);
    }
    if (exponent.is_number()) {
        const Rational& e = exponent.number();
        const bool integer_exponent = is_integer(e);
        // |y|**(2j) = y**(2j), so Abs is dropped under even integer exponents.
        if (base.is(ExprKind::Func) && base.func() == SymFunc::Abs && integer_exponent && mpz_even_p(e.numerator().get_mpz_t())) {
            return expr_pow(base.argument(), std::move(exponent));
        }
        if (base.is_number()) {
            if (auto power = number_power(base.number(), e)) return std::move(*power);
            // Reached with a zero base only when number_power declined, that is, for an integer
            // exponent outside a long.
            if (base.number().sign() == 0) return e.sign() > 0 ? make_integer(0) : make_complex_infinity();
        }
        if (base.is(ExprKind::Pow)) {
            const SymExpr& k = base.exponent();
            // (y**(2j))**(1/2) becomes |y|**j only when y has free symbols. For example,
            // (x**4)**(1/2) gives Abs(x)**2, which the Abs rule above then turns into x**2.
            const bool square_root = e.denominator() == 2 && e.numerator() == 1;
            if (square_root && k.is_number() && is_integer(k.number()) && k.number().sign() > 0 &&
                mpz_even_p(k.number().numerator().get_mpz_t()) && !has_no_free_symbols(base.base())) {
                SymExpr half = make_number(k.number() * Rational(mpq_class(1, 2)));
                return expr_pow(expr_apply(SymFunc::Abs, base.base()), std::move(half));
            }
            // Integer outer exponents multiply into the inner one, (y**k)**n = y**(k*n); other
            // exponents keep the nested Pow.
            if (integer_exponent) return expr_pow(base.base(), expr_mul(k, std::move(exponent)));
        }
        // An integer power is applied to every factor and the product is rebuilt through
        // expr_product.
        if (integer_exponent && base.is(ExprKind::Mul)) {
            std::vector<SymExpr> powers;
            powers.reserve(base.children().size());
            for (const SymExpr& f : base.children()) powers.push_back(expr_pow(f, exponent));
            return expr_product(std::move(powers));
        }
        // exp(y)**n becomes exp(n*y).
        if (integer_exponent && base.is(ExprKind::Func) && base.func() == SymFunc::Exp) {
            return expr_apply(SymFunc::Exp, expr_mul(base.argument(), std::move(exponent)));
        }
    }
    // Anything left is assembled as an unevaluated Pow node.
    return detail::make_pow_node(std::move(base), std::move(exponent));
}

}  // namespace qor::sym

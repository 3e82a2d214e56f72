#include "pysym/poly_arithmetic.h"

#include <algorithm>

#include "py/limits.h"
#include "pysym/value_bridge.h"

namespace qor::pysym {

namespace {

// A polynomial with rational coefficients as integer coefficients over one common
// denominator. Products and powers run on these, so the inner loop multiplies and adds
// integers and never reduces a fraction; the result is reduced once at the end, which gives
// the same exact coefficients as reducing every step.
struct ScaledPoly {
    std::vector<mpz_class> numerators;
    mpz_class denominator = 1;
};

ScaledPoly scale(std::span<const num::Rational> p) {
    ScaledPoly scaled;
    for (const num::Rational& c : p) mpz_lcm(scaled.denominator.get_mpz_t(), scaled.denominator.get_mpz_t(), c.denominator().get_mpz_t());
    scaled.numerators.reserve(p.size());
    for (const num::Rational& c : p) scaled.numerators.push_back(c.numerator() * (scaled.denominator / c.denominator()));
    return scaled;
}

Coefficients unscale(const ScaledPoly& scaled) {
    Coefficients out;
    out.reserve(scaled.numerators.size());
    for (const mpz_class& n : scaled.numerators) out.emplace_back(mpq_class(n, scaled.denominator));
    trim_trailing_zeros(out);
    return out;
}

std::size_t max_bits(const ScaledPoly& p) {
    std::size_t bits = 0;
    for (const mpz_class& n : p.numerators) bits = std::max(bits, mpz_sizeinbase(n.get_mpz_t(), 2));
    return bits;
}

std::size_t bit_length(std::uint64_t n) { return n == 0 ? 0 : 64 - static_cast<std::size_t>(__builtin_clzll(n)); }

// Whether the product's coefficients stay within the runtime's integer size: each is a sum of
// at most min(m, n) products of one numerator of each.
bool product_fits(std::size_t bits_a, std::size_t bits_b, std::size_t shorter) {
    return bits_a + bits_b + bit_length(shorter) <= py::max_integer_bits;
}

ScaledPoly multiply(const ScaledPoly& a, const ScaledPoly& b) {
    ScaledPoly out;
    out.numerators.assign(a.numerators.size() + b.numerators.size() - 1, mpz_class(0));
    for (std::size_t i = 0; i < a.numerators.size(); ++i) {
        if (sgn(a.numerators[i]) == 0) continue;
        for (std::size_t j = 0; j < b.numerators.size(); ++j) {
            mpz_addmul(out.numerators[i + j].get_mpz_t(), a.numerators[i].get_mpz_t(), b.numerators[j].get_mpz_t());
        }
    }
    out.denominator = a.denominator * b.denominator;
    return out;
}

}  // namespace

Coefficients poly_add(std::span<const num::Rational> a, std::span<const num::Rational> b) {
    Coefficients out(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i < a.size() && i < b.size()) out[i] = a[i] + b[i];
        else out[i] = i < a.size() ? a[i] : b[i];
    }
    trim_trailing_zeros(out);
    return out;
}

Coefficients poly_neg(std::span<const num::Rational> p) {
    Coefficients out;
    out.reserve(p.size());
    for (const num::Rational& c : p) out.push_back(-c);
    trim_trailing_zeros(out);
    return out;
}

std::optional<Coefficients> poly_mul(std::span<const num::Rational> a, std::span<const num::Rational> b) {
    if (a.empty() || b.empty()) return Coefficients{};
    const std::uint64_t pairs = static_cast<std::uint64_t>(a.size()) * b.size();
    if (pairs > max_poly_coefficient_pairs || a.size() + b.size() - 2 > max_poly_degree) return std::nullopt;
    const ScaledPoly sa = scale(a);
    const ScaledPoly sb = scale(b);
    if (!product_fits(max_bits(sa), max_bits(sb), std::min(a.size(), b.size()))) return std::nullopt;
    return unscale(multiply(sa, sb));
}

std::optional<Coefficients> poly_pow(std::span<const num::Rational> p, std::uint32_t n) {
    if (n == 0) return Coefficients{num::Rational(num::BigInteger(1))};
    if (p.empty()) return Coefficients{};
    const std::uint64_t degree = p.size() - 1;
    if (degree * n > max_poly_degree) return std::nullopt;
    // Step k multiplies a power of degree k·d by p: (k·d + 1)·(d + 1) pairs.
    const std::uint64_t steps = n;
    const std::uint64_t pairs = (steps + degree * (steps * (steps - 1) / 2)) * (degree + 1);
    if (pairs > max_poly_coefficient_pairs) return std::nullopt;
    const ScaledPoly base = scale(p);
    // The numerators of p**n are at most n times as long as p's, plus the growth of the sums.
    if ((max_bits(base) + bit_length(p.size())) * n > py::max_integer_bits) return std::nullopt;
    ScaledPoly power;
    power.numerators = {mpz_class(1)};
    for (std::uint32_t k = 0; k < n; ++k) power = multiply(power, base);
    return unscale(power);
}

Coefficients poly_monic(std::span<const num::Rational> p) {
    if (p.empty()) return {};
    const num::Rational inverse = p.back().reciprocal();
    Coefficients out;
    out.reserve(p.size());
    for (const num::Rational& c : p) out.push_back(c * inverse);
    return out;
}

Coefficients poly_derivative(std::span<const num::Rational> p) {
    if (p.size() < 2) return {};
    Coefficients out;
    out.reserve(p.size() - 1);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        out.push_back(num::Rational(num::BigInteger(static_cast<std::int64_t>(i + 1))) * p[i + 1]);
    }
    trim_trailing_zeros(out);
    return out;
}

num::Rational poly_eval_rational(std::span<const num::Rational> p, const num::Rational& x) {
    num::Rational acc;
    for (auto c = p.rbegin(); c != p.rend(); ++c) acc = acc * x + *c;
    return acc;
}

double poly_eval_double(std::span<const num::Rational> p, double x) {
    double acc = 0.0;
    for (auto c = p.rbegin(); c != p.rend(); ++c) acc = acc * x + c->to_double();
    return acc;
}

}  // namespace qor::pysym

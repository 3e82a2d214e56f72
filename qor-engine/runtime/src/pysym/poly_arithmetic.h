#pragma once

// Exact arithmetic on the rational coefficients of polynomials: index i holds the
// coefficient of generator**i. Every result has its trailing zero coefficients removed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "num/rational.h"

namespace qor::pysym {

using Coefficients = std::vector<num::Rational>;

// Bounds on one product or power, so that a short input cannot take unbounded time or
// memory: past them the operators fall back to the expression, which stays a power.
inline constexpr std::uint64_t max_poly_coefficient_pairs = 10'000'000;
inline constexpr std::size_t max_poly_degree = 65'536;

Coefficients poly_add(std::span<const num::Rational> a, std::span<const num::Rational> b);
Coefficients poly_neg(std::span<const num::Rational> p);
// a × b; none past the bounds (pairs, degree, or coefficients beyond the runtime's integer
// size limit).
std::optional<Coefficients> poly_mul(std::span<const num::Rational> a, std::span<const num::Rational> b);
// p**n by repeated multiplication; none past the same bounds, counted over all the steps.
std::optional<Coefficients> poly_pow(std::span<const num::Rational> p, std::uint32_t n);
// p divided by its leading coefficient; the zero polynomial stays as it is.
Coefficients poly_monic(std::span<const num::Rational> p);
Coefficients poly_derivative(std::span<const num::Rational> p);
// The exact value at x by Horner's rule; the zero polynomial gives 0.
num::Rational poly_eval_rational(std::span<const num::Rational> p, const num::Rational& x);
// The value at x in double precision by Horner's rule, each coefficient rounded to the
// nearest double first; the zero polynomial gives 0.0.
double poly_eval_double(std::span<const num::Rational> p, double x);

}  // namespace qor::pysym

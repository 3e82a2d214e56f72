#include "symparse/exact_work.h"

#include <algorithm>
#include <cstdint>

#include "sym/powers.h"

namespace qor::symparse {

namespace {

std::size_t bits_of(const mpz_class& n) noexcept { return mpz_sizeinbase(n.get_mpz_t(), 2); }

// Whether base**exponent (a constant exponent) would form a number past the bounds.
bool exceeds_power_work(const sym::SymExpr& base, const num::Rational& exponent) {
    const std::size_t bits = largest_number_bits(base);
    if (bits <= 1) return false;  // 0, 1, -1 or no number at all
    const bool fractional = exponent.denominator() != 1;
    if (fractional && bits > max_root_base_bits) return true;
    // The size of the result: bits times |exponent| rounded up.
    mpz_class magnitude = abs(exponent.numerator());
    mpz_cdiv_q(magnitude.get_mpz_t(), magnitude.get_mpz_t(), exponent.denominator().get_mpz_t());
    if (!magnitude.fits_ulong_p()) return false;  // far beyond the cap: left unevaluated
    const std::uint64_t n = magnitude.get_ui();
    if (n == 0) return false;
    // |m|**n has at least (bits - 1) * n + 1 bits: past the runtime's cap the power is left
    // unevaluated, as the builders leave it.
    if (bits - 1 > (sym::max_power_bits - 1) / n) return false;
    return bits > max_exact_bits / n;
}

}  // namespace

std::size_t largest_number_bits(const sym::SymExpr& x) noexcept {
    switch (x.kind()) {
        case sym::ExprKind::Number: return std::max(bits_of(x.number().numerator()), bits_of(x.number().denominator()));
        case sym::ExprKind::Add:
        case sym::ExprKind::Mul: {
            std::size_t largest = 0;
            for (const sym::SymExpr& child : x.children()) largest = std::max(largest, largest_number_bits(child));
            return largest;
        }
        case sym::ExprKind::Pow: return std::max(largest_number_bits(x.base()), largest_number_bits(x.exponent()));
        case sym::ExprKind::Func: return largest_number_bits(x.argument());
        default: return 0;
    }
}

bool exceeds_exact_work(char op, const sym::SymExpr& left, const sym::SymExpr& right) {
    if (op == '^') return right.is_number() && exceeds_power_work(left, right.number());
    // A product multiplies numerators and denominators; a sum of fractions multiplies their
    // denominators.
    return largest_number_bits(left) + largest_number_bits(right) > max_exact_bits;
}

bool exceeds_root_work(const sym::SymExpr& x) noexcept { return largest_number_bits(x) > max_root_base_bits; }

}  // namespace qor::symparse

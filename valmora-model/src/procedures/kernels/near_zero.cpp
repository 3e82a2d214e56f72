#include "procedures/kernels/near_zero.h"

#include <utility>

#include "solving/formula.h"

namespace valmora {

using namespace formula;

namespace {

// Below this size the remainders are summed as power series; a term of x^k is then at most
// 0.1^(k - 2) of the first, so a few dozen terms reach the last bit.
constexpr double series_bound = 0.1;
constexpr int most_terms = 60;

// A power series from its x^2 term on: the term of x^k comes from the one before it by
// `next_term(term, k)`, and the sum ends where a term no longer changes it.
template <class NextTerm>
PyResult<PyValue> power_series(const PyValue& first_term, NextTerm next_term) {
    PyValue total = first_term;
    PyValue term = first_term;
    for (int k = 3; k < most_terms; ++k) {
        term = TRY(next_term(term, k));
        PyValue next = TRY(total + term);
        if (next == total) break;
        total = std::move(next);
    }
    return total;
}

}  // namespace

PyResult<bool> is_near_zero(const PyValue& x) { return abs(x) < near_zero; }

PyResult<std::optional<PyValue>> small_exponent(const PyValue& rate, const PyValue& periods) {
    if (!TRY(-1 < rate)) return std::optional<PyValue>{};
    PyValue x = TRY(periods * log1p(rate));
    if (TRY(isnan(x))) return std::optional<PyValue>{};
    if (TRY(is_near_zero(x)) || TRY(is_near_zero(rate))) return std::optional{std::move(x)};
    return std::optional<PyValue>{};
}

PyResult<PyValue> compound_factor(const PyValue& rate, const PyValue& periods) {
    if (const auto x = TRY(small_exponent(rate, periods))) return exp(*x);
    return pow(1 + rate, periods);
}

PyResult<GrowthBetween> growth_between(const PyValue& begin, const PyValue& end, const PyValue& periods) {
    const PyValue ratio = TRY(end / begin);
    const PyValue plain_total = TRY(ratio - 1);
    const bool nearly_equal = TRY(is_near_zero(plain_total));
    PyValue total = nearly_equal ? TRY((end - begin) / begin) : plain_total;
    PyValue per_period = TRY(pow(ratio, 1 / periods) - 1);
    if (TRY(is_near_zero(per_period))) per_period = TRY(expm1((nearly_equal ? log1p(total) : log(ratio)) / periods));
    return GrowthBetween{std::move(total), std::move(per_period)};
}

PyResult<PyValue> rate_less_log1p(const PyValue& x) {
    if (!TRY(abs(x) < series_bound)) return x - log1p(x);
    // x^k / k from x^(k-1) / (k-1): times -x (k-1) / k.
    return power_series(TRY(x * x / 2), [&x](const PyValue& term, int k) { return term * -x * (k - 1) / k; });
}

PyResult<PyValue> exponent_less_decay(const PyValue& x) {
    if (!TRY(abs(x) < series_bound)) return x + expm1(-x);
    // x^k / k! from x^(k-1) / (k-1)!: times -x / k.
    return power_series(TRY(x * x / 2), [&x](const PyValue& term, int k) { return term * -x / k; });
}

}  // namespace valmora

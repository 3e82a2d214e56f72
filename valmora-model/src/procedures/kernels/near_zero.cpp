#include "procedures/kernels/near_zero.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "procedures/kernels/wide_double.h"
#include "py/error.h"
#include "solving/formula.h"
#include "solving/range_limits.h"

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

// amount * factor(1), or the amount times factor(4) four times where factor(1) is not a normal
// double; factor(k) is the k-th root of the whole factor. An amount of 0, or one already past
// the doubles, keeps the plain form and its errors.
template <class Factor>
PyResult<PyValue> times_factor(const PyValue& amount, Factor factor) {
    const bool plain_only = amount.as_float() == 0.0 || !std::isfinite(amount.as_float());
    PyResult<PyValue> whole_factor = factor(1);
    if (!whole_factor) {
        if (!overflowed(whole_factor) || plain_only) return whole_factor;
    } else if (plain_only || is_normal(*whole_factor)) {
        return amount * *whole_factor;
    }
    const PyValue root = TRY(factor(4));
    PyValue result = amount;
    for (int k = 0; k < 4; ++k) result = TRY(result * root);
    if (!TRY(isfinite(result))) return qor::py::overflow_error();
    return result;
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

PyResult<PyValue> grown_by(const PyValue& amount, const PyValue& rate, const PyValue& periods) {
    return times_factor(amount, [&](int parts) -> PyResult<PyValue> {
        if (parts == 1) return compound_factor(rate, periods);
        return compound_factor(rate, TRY(periods / parts));
    });
}

PyResult<PyValue> grown_by_power(const PyValue& amount, const PyValue& rate, const PyValue& periods) {
    return times_factor(amount, [&](int parts) -> PyResult<PyValue> {
        if (parts == 1) return pow(1 + rate, periods);
        return compound_factor(rate, TRY(periods / parts));
    });
}

PyResult<PyValue> grown_continuously(const PyValue& amount, const PyValue& exponent) {
    return times_factor(amount, [&](int parts) -> PyResult<PyValue> {
        if (parts == 1) return exp(exponent);
        return exp(TRY(exponent / parts));
    });
}

PyResult<GrowthBetween> growth_between(const PyValue& begin, const PyValue& end, const PyValue& periods) {
    const PyValue ratio = TRY(end / begin);
    // A ratio past the largest double can still have a root among the ordinary doubles: its
    // exponent is the difference of the two values' logarithms, which no ratio rounds.
    if (!TRY(isfinite(ratio))) {
        return GrowthBetween{TRY(ratio - 1), TRY(expm1(TRY(log(end) - log(begin)) / periods))};
    }
    const PyValue plain_total = TRY(ratio - 1);
    const bool nearly_equal = TRY(is_near_zero(plain_total));
    PyValue total = nearly_equal ? TRY((end - begin) / begin) : plain_total;
    PyValue per_period = TRY(pow(ratio, 1 / periods) - 1);
    if (TRY(is_near_zero(per_period))) per_period = TRY(expm1((nearly_equal ? log1p(total) : log(ratio)) / periods));
    return GrowthBetween{std::move(total), std::move(per_period)};
}

PyResult<GrowthBetween> growth_between_any(const PyValue& begin, const PyValue& end, const PyValue& periods) {
    const PyValue ratio = TRY(end / begin);
    if (!(ratio.as_float() < DBL_MIN)) return growth_between(begin, end, periods);
    PyValue total = TRY(ratio - 1);
    PyValue per_period = TRY(expm1(TRY(log(end) - log(begin)) / periods));
    return GrowthBetween{std::move(total), std::move(per_period)};
}

PyResult<PyValue> product_over(const PyValue& a, const PyValue& b, const PyValue& c) {
    const PyValue product = TRY(a * b);
    const double plain = product.as_float();
    if (normal_or_exact_zero(plain, a.as_float() == 0.0 || b.as_float() == 0.0)) return product / c;
    return float_of(TRY(wide_of(a)) * TRY(wide_of(b)) / TRY(wide_of(c)));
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

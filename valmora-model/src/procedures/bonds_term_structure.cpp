// Bonds that pay only their face, and the term structure of interest rates: a zero-coupon
// bond's price at a yield with a stated compounding, and the forward rate that two spot
// rates imply.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/near_zero.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view compounding_message = "compounding is annual, semiannual, quarterly, monthly or continuous";
constexpr std::string_view maturities_message = "maturity_2 must be later than maturity_1";

// The binary exponent of the logs' size below which the forward exponent's maturities are no
// longer scaled up to meet them.
constexpr int most_log_scaling = -1000;

struct Compounding {
    std::string_view name;
    std::int64_t per_year;  // 0: continuously
};

constexpr std::array<Compounding, 5> compoundings = {{
    {"annual", 1},
    {"semiannual", 2},
    {"quarterly", 4},
    {"monthly", 12},
    {"continuous", 0},
}};

// The compounding periods a year of a compounding's name; nothing for any other value, a
// text in other letter case included.
std::optional<std::int64_t> periods_a_year(const PyValue& compounding) {
    if (!compounding.is(qor::py::Kind::Str)) return std::nullopt;
    for (const Compounding& c : compoundings) {
        if (c.name == compounding.as_str()) return c.per_year;
    }
    return std::nullopt;
}

// A yield or spot rate: a decimal strictly between -100% and 100%.
PyResult<PyValue> decimal_rate(std::string_view name, const PyValue& x) {
    return require_rate(name, x, TRY(-real(1.0)), real(1.0));
}

constexpr RangeLimit zero_coupon_price_limit{"the price", "a negative yield grows it over the years"};

// The discount factor over `years` raised to `share` (1, or a quarter for the price below).
// The count of periods m t can pass the largest double where the yield per period is so
// small that the discount is an ordinary number: its exponent is then -t (m log1p(y / m)).
PyResult<PyValue> discount_power(const PyValue& y, const PyValue& t, const PyValue& m, const PyValue& share) {
    if (m == 0) return exp(((-y) * t) * share);
    const PyValue periods = TRY((-m) * t);
    if (TRY(isfinite(periods))) return compound_factor(TRY(y / m), TRY(periods * share));
    return exp(((-t) * (m * log1p(y / m))) * share);
}

// Years need not be a whole number of compounding periods. A discount factor beyond the
// doubles can still leave a price within them, with a face far from 1: the price is then the
// face times four quarter powers, each product lying between the face and the price.
PyResult<PyValue> solve_zero_coupon_bond(std::span<const PyValue> in) {
    const PyValue face = TRY(require_positive("face", in[0]));
    const PyValue y = TRY(decimal_rate("ytm", in[1]));
    const PyValue t = TRY(require_non_negative("years", in[2]));
    const std::optional<std::int64_t> per_year = periods_a_year(in[3]);
    TRY(refuse_unless(per_year.has_value(), compounding_message));
    const PyValue m = whole(*per_year);
    const PyResult<PyValue> df = discount_power(y, t, m, whole(1));
    if (!df && !overflowed(df)) return std::unexpected(df.error());
    const bool df_fits = df && TRY(isfinite(*df));
    if (df_fits && !below_normal(*df)) {
        const PyValue price = TRY(face * *df);
        if (!TRY(isfinite(price))) return beyond_largest(zero_coupon_price_limit);
        return outputs({{"price", price}, {"discount_factor", *df}});
    }
    const PyValue quarter = TRY(discount_power(y, t, m, real(0.25)));
    const PyValue price = TRY(face * quarter * quarter * quarter * quarter);
    if (!TRY(isfinite(price))) return beyond_largest(zero_coupon_price_limit);
    if (!df_fits) {
        return beyond_largest({"the discount factor", zero_coupon_price_limit.cause});
    }
    return outputs({{"price", price}, {"discount_factor", *df}});
}

// The forward exponent (t2 log1p(s2) - t1 log1p(s1)) / (t2 - t1). Where a product or the
// difference of maturities leaves the normal doubles, for maturities near the largest double
// or near the smallest, both maturities are scaled by the one power of two that brings the
// larger product near 1, which leaves the quotient as it is; the scaled maturities stay below
// 2^1000 however small the logs.
PyResult<PyValue> forward_exponent(const PyValue& s1, const PyValue& t1, const PyValue& s2, const PyValue& t2) {
    const PyValue l1 = TRY(log1p(s1));
    const PyValue l2 = TRY(log1p(s2));
    const PyValue grown_2 = TRY(t2 * l2);
    const PyValue grown_1 = TRY(t1 * l1);
    const PyValue apart = TRY(t2 - t1);
    const bool products_kept = normal_or_exact_zero(grown_2, is_zero(t2) || is_zero(l2)) &&
                               normal_or_exact_zero(grown_1, is_zero(t1) || is_zero(l1));
    if (products_kept && !below_normal(apart)) {
        const PyValue exponent = TRY((grown_2 - grown_1) / apart);
        if (TRY(isfinite(exponent))) return exponent;
    }
    int time_scale = 0;
    int log_scale = 0;
    std::frexp(t2.as_float(), &time_scale);
    std::frexp(std::max(std::fabs(l1.as_float()), std::fabs(l2.as_float())), &log_scale);
    const int scale = time_scale + std::max(log_scale, most_log_scaling);
    const PyValue u2 = real(std::ldexp(t2.as_float(), -scale));
    const PyValue u1 = real(std::ldexp(t1.as_float(), -scale));
    return (u2 * l2 - u1 * l1) / (u2 - u1);
}

// The rate f at which (1 + s1)^t1 (1 + f)^(t2 - t1) = (1 + s2)^t2, all compounded annually.
// Near zero, where 1 + s keeps few of a spot rate's digits and the root of the ratio less one
// cancels (spot rates near 1e-9 lost 1e-4 of the forward rate), f is expm1 of the forward
// exponent. So it is too where a growth factor on the way leaves the doubles, over maturities
// long enough to pass the largest double or so close together that the reciprocal of their
// difference does.
PyResult<PyValue> solve_forward_rate(std::span<const PyValue> in) {
    const PyValue s1 = TRY(decimal_rate("spot_rate_1", in[0]));
    const PyValue t1 = TRY(require_non_negative("maturity_1", in[1]));
    const PyValue s2 = TRY(decimal_rate("spot_rate_2", in[2]));
    const PyValue t2 = TRY(require_positive("maturity_2", in[3]));
    TRY(refuse_unless(TRY(t1 < t2), maturities_message));
    const PyResult<PyValue> grown_2 = pow(1 + s2, t2);
    const PyResult<PyValue> grown_1 = pow(1 + s1, t1);
    // No growth factor, nor its ratio or the reciprocal of the maturities' difference, is 0
    // for rates above -100%: one that came out so has lost its digits.
    if (!TRY(step_left_the_doubles(grown_2)) && !TRY(step_left_the_doubles(grown_1))) {
        const PyResult<PyValue> ratio = *grown_2 / *grown_1;
        const PyResult<PyValue> root = 1 / (t2 - t1);
        if (!TRY(step_left_the_doubles(ratio)) && !TRY(step_left_the_doubles(root))) {
            const PyValue forward_rate = TRY(pow(*ratio, *root) - 1);
            const bool near_zero = TRY(is_near_zero(s1)) || TRY(is_near_zero(s2)) || TRY(is_near_zero(forward_rate));
            if (!near_zero) return outputs({{"forward_rate", forward_rate}});
        }
    }
    return outputs({{"forward_rate", expm1(TRY(forward_exponent(s1, t1, s2, t2)))}});
}

constexpr SolverInput zero_coupon_inputs[] = {required("face"), required("ytm"), required("years"),
                                              optional("compounding", "annual")};
constexpr SolverInput forward_rate_inputs[] = {required("spot_rate_1"), required("maturity_1"), required("spot_rate_2"),
                                               required("maturity_2")};

constexpr ProcedureRow rows[] = {
    {"forward_rate", forward_rate_inputs, solve_forward_rate, nullptr,
     {"a growth factor of the spot rates", "long maturities, or two maturities very close together, grow it"}},
    {"zero_coupon_bond", zero_coupon_inputs, solve_zero_coupon_bond, nullptr, zero_coupon_price_limit},
};

}  // namespace

std::span<const ProcedureRow> bond_term_structure_rows() { return rows; }

}  // namespace valmora

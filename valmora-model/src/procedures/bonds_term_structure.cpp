// Bonds that pay only their face, and the term structure of interest rates: a zero-coupon
// bond's price at a yield with a stated compounding, and the forward rate that two spot
// rates imply.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/near_zero.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view compounding_message = "compounding is annual, semiannual, quarterly, monthly or continuous";
constexpr std::string_view maturities_message = "maturity_2 must be later than maturity_1";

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

// Years need not be a whole number of compounding periods.
PyResult<PyValue> solve_zero_coupon_bond(std::span<const PyValue> in) {
    const PyValue face = TRY(require_positive("face", in[0]));
    const PyValue y = TRY(decimal_rate("ytm", in[1]));
    const PyValue t = TRY(require_non_negative("years", in[2]));
    const std::optional<std::int64_t> per_year = periods_a_year(in[3]);
    TRY(refuse_unless(per_year.has_value(), compounding_message));
    const PyValue m = whole(*per_year);
    const PyValue df = m == 0 ? TRY(exp((-y) * t)) : TRY(compound_factor(TRY(y / m), TRY((-m) * t)));
    return outputs({{"price", face * df}, {"discount_factor", df}});
}

// The rate f at which (1 + s1)^t1 (1 + f)^(t2 - t1) = (1 + s2)^t2, all compounded annually.
// Near zero, where 1 + s keeps few of a spot rate's digits and the root of the ratio less one
// cancels (spot rates near 1e-9 lost 1e-4 of the forward rate), f is expm1 of the forward
// exponent (t2 log1p(s2) - t1 log1p(s1)) / (t2 - t1).
PyResult<PyValue> solve_forward_rate(std::span<const PyValue> in) {
    const PyValue s1 = TRY(decimal_rate("spot_rate_1", in[0]));
    const PyValue t1 = TRY(require_non_negative("maturity_1", in[1]));
    const PyValue s2 = TRY(decimal_rate("spot_rate_2", in[2]));
    const PyValue t2 = TRY(require_positive("maturity_2", in[3]));
    TRY(refuse_unless(TRY(t1 < t2), maturities_message));
    const PyValue ratio = TRY(pow(1 + s2, t2) / pow(1 + s1, t1));
    const PyValue forward_rate = TRY(pow(ratio, 1 / (t2 - t1)) - 1);
    if (TRY(is_near_zero(s1)) || TRY(is_near_zero(s2)) || TRY(is_near_zero(forward_rate))) {
        return outputs({{"forward_rate", expm1((t2 * log1p(s2) - t1 * log1p(s1)) / (t2 - t1))}});
    }
    return outputs({{"forward_rate", forward_rate}});
}

constexpr SolverInput zero_coupon_inputs[] = {required("face"), required("ytm"), required("years"),
                                              optional("compounding", "annual")};
constexpr SolverInput forward_rate_inputs[] = {required("spot_rate_1"), required("maturity_1"), required("spot_rate_2"),
                                               required("maturity_2")};

constexpr ProcedureRow rows[] = {
    {"forward_rate", forward_rate_inputs, solve_forward_rate, nullptr,
     {"a growth factor of the spot rates", "long maturities, or two maturities very close together, grow it"}},
    {"zero_coupon_bond", zero_coupon_inputs, solve_zero_coupon_bond, nullptr,
     {"the price", "a negative yield grows it over the years"}},
};

}  // namespace

std::span<const ProcedureRow> bond_term_structure_rows() { return rows; }

}  // namespace valmora

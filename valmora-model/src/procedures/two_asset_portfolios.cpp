// Portfolios of two assets described by their standard deviations and the correlation
// between them: the return and risk of a given mix, and the mix of least variance (short
// sales allowed). Both take the variance by the same steps.

#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/return_series.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view equal_risk_message =
    "the two assets are perfectly correlated with equal risk: every mix has the same variance";

// w^2 s1^2 + (1 - w)^2 s2^2 + 2 w (1 - w) rho s1 s2, the square terms added first. Two assets
// that hedge each other almost perfectly can leave a rounding-sized negative sum: it is 0.
PyResult<PyValue> two_asset_variance(const PyValue& w, const PyValue& s1, const PyValue& s2, const PyValue& rho) {
    const PyValue a = TRY(((w * w) * s1) * s1);
    const PyValue b = TRY((pow(1 - w, 2) * s2) * s2);
    const PyValue c = TRY(((((2 * w) * (1 - w)) * rho) * s1) * s2);
    return max_of((a + b) + c, 0.0);
}

// A correlation from -1 to 1, both included.
PyResult<PyValue> require_correlation(const PyValue& x) {
    return require_between("correlation", x, TRY(-real(1.0)), real(1.0));
}

// One expected return, validated as a one-entry list of returns.
PyResult<PyValue> require_return(std::string_view name, const PyValue& x) {
    return qor::py::get_item(TRY(require_returns(name, qor::py::make_list({x}), 1, real(1.0))), whole(0));
}

PyResult<PyValue> solve_two_asset_portfolio(std::span<const PyValue> in) {
    const PyValue w = TRY(require_finite("weight_1", in[0]));
    const PyValue r1 = TRY(require_return("return_1", in[1]));
    const PyValue r2 = TRY(require_return("return_2", in[2]));
    const PyValue s1 = TRY(require_non_negative("sd_1", in[3]));
    const PyValue s2 = TRY(require_non_negative("sd_2", in[4]));
    const PyValue rho = TRY(require_correlation(in[5]));
    const PyValue variance = TRY(two_asset_variance(w, s1, s2, rho));
    const PyValue expected_return = TRY((w * r1) + ((1 - w) * r2));
    return outputs({{"expected_return", expected_return},
                    {"std_dev", sqrt(variance)},
                    {"variance", variance},
                    {"weight_2", 1 - w}});
}

// w1 = (s2^2 - rho s1 s2) / (s1^2 + s2^2 - 2 rho s1 s2). The denominator vanishes only for
// equal risks perfectly correlated; it must stand clear of rounding relative to s1^2 + s2^2.
PyResult<PyValue> solve_min_variance_two_asset(std::span<const PyValue> in) {
    const PyValue s1 = TRY(require_positive("sd_1", in[0]));
    const PyValue s2 = TRY(require_positive("sd_2", in[1]));
    const PyValue rho = TRY(require_correlation(in[2]));
    const PyValue D = TRY(((s1 * s1) + (s2 * s2)) - (((2 * rho) * s1) * s2));
    const PyValue S = TRY((s1 * s1) + (s2 * s2));
    TRY(refuse_unless(TRY(1e-12 * S < D), equal_risk_message));
    const PyValue w1 = TRY(((s2 * s2) - ((rho * s1) * s2)) / D);
    const PyValue variance = TRY(two_asset_variance(w1, s1, s2, rho));
    return outputs({{"weight_1", w1}, {"weight_2", 1 - w1}, {"std_dev", sqrt(variance)}});
}

constexpr SolverInput two_asset_portfolio_inputs[] = {required("weight_1"), required("return_1"), required("return_2"),
                                                      required("sd_1"),     required("sd_2"),     required("correlation")};
constexpr SolverInput min_variance_two_asset_inputs[] = {required("sd_1"), required("sd_2"), required("correlation")};

constexpr ProcedureRow rows[] = {
    {"min_variance_two_asset", min_variance_two_asset_inputs, solve_min_variance_two_asset},
    {"two_asset_portfolio", two_asset_portfolio_inputs, solve_two_asset_portfolio, nullptr,
     {"the portfolio's variance"}},
};

}  // namespace

std::span<const ProcedureRow> two_asset_portfolio_rows() { return rows; }

}  // namespace valmora

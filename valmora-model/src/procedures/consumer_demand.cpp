// The bundle of two goods that maximises the Cobb-Douglas utility x^alpha y^beta on the
// budget line px x + py y = M. The demands use the exponents normalised by their sum, so
// they need not add up to 1; the utility uses them as given.

#include <cmath>
#include <limits>

#include "procedures/groups.h"
#include "procedures/kernels/sums_in_range.h"
#include "procedures/kernels/wide_double.h"
#include "py/error.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

// The demand share M / p, with share = own / (own + other). Where the money spent on the good
// falls below the normal doubles (a tiny share of a small income), the price divides the
// income first, as the product would have lost its digits. Where the share itself fell below
// them, to zero or a subnormal, a large income or a small price can still lift the demand
// among the ordinary doubles, so the share is taken again on wide doubles.
PyResult<PyValue> demand(const PyValue& share, const PyValue& own, const PyValue& other, const PyValue& income,
                         const PyValue& price) {
    if (below_normal(share)) {
        const WideDouble own_w = TRY(wide_of(own));
        return float_of(((own_w / (own_w + TRY(wide_of(other)))) * TRY(wide_of(income))) / TRY(wide_of(price)));
    }
    const PyValue spent = TRY(share * income);
    if (!below_normal(spent)) return spent / price;
    const PyValue per_price = TRY(income / price);
    if (!TRY(isfinite(per_price))) return spent / price;
    return share * per_price;
}

// ln(a / (a + b)) for positive exponents, whose share may lie below the normal doubles.
PyResult<PyValue> log_share(const PyValue& a, const PyValue& b) {
    const PyValue sum = TRY(a + b);
    if (TRY(isfinite(sum))) return log(a) - log(sum);
    return (log(a) - log(a / 2 + b / 2)) - std::log(2.0);
}

// ln of the demand for the good whose exponent is `own`: of the demand itself where it is a
// normal double, else of its factors.
PyResult<PyValue> log_demand(const PyValue& demand, const PyValue& own, const PyValue& other, const PyValue& income,
                             const PyValue& price) {
    if (!below_normal(demand)) return log(demand);
    return (log_share(own, other) + log(income)) - log(price);
}

bool normal_and_finite(const PyResult<PyValue>& x) {
    return x && !below_normal(*x) && std::isfinite(x->as_float());
}

// x^alpha y^beta, as written wherever the demands, the two powers and their product are
// normal doubles. Elsewhere (a demand that fell below the doubles, a power past them, or two
// powers that meet from either side of the range) it is exp(alpha ln x + beta ln y), which
// overflows only where the utility itself passes the largest double.
PyResult<PyValue> utility(const PyValue& x, const PyValue& y, const PyValue& alpha, const PyValue& beta,
                          const PyValue& income, const PyValue& px, const PyValue& py) {
    // An infinite demand is an answer that never passes its check, whatever the utility.
    if (!TRY(isfinite(x)) || !TRY(isfinite(y))) return pow(x, alpha) * pow(y, beta);
    if (!below_normal(x) && !below_normal(y)) {
        const PyResult<PyValue> power_x = pow(x, alpha);
        const PyResult<PyValue> power_y = pow(y, beta);
        for (const PyResult<PyValue>* power : {&power_x, &power_y}) {
            if (!*power && power->error().kind != qor::py::ErrorKind::Overflow) return *power;
        }
        if (normal_and_finite(power_x) && normal_and_finite(power_y)) {
            const PyResult<PyValue> product = *power_x * *power_y;
            if (normal_and_finite(product)) return product;
        }
    }
    const PyValue log_x = TRY(log_demand(x, alpha, beta, income, px));
    const PyValue log_y = TRY(log_demand(y, beta, alpha, income, py));
    PyValue exponent = TRY(alpha * log_x + beta * log_y);
    // Exponents so large that their terms overflow are summed at 1/1024 of their size: the
    // sum is then either in reach of exp or certainly beyond it.
    if (!TRY(isfinite(exponent))) exponent = TRY(((alpha / 1024) * log_x + (beta / 1024) * log_y) * 1024);
    if (exponent.as_float() == std::numeric_limits<double>::infinity()) return qor::py::overflow_error();
    return exp(exponent);
}

// x* = alpha/(alpha + beta) M/px and y* = beta/(alpha + beta) M/py; the share of x is
// computed afresh rather than from px x / M.
PyResult<PyValue> solve_cobb_douglas_demand(std::span<const PyValue> in) {
    const PyValue alpha = TRY(require_positive("alpha", in[0]));
    const PyValue beta = TRY(require_positive("beta", in[1]));
    const PyValue income = TRY(require_positive("income", in[2]));
    const PyValue px = TRY(require_positive("price_x", in[3]));
    const PyValue py = TRY(require_positive("price_y", in[4]));
    const PyValue share_x = TRY(share_of_sum(alpha, beta));
    const PyValue x = TRY(demand(share_x, alpha, beta, income, px));
    const PyValue y = TRY(demand(TRY(share_of_sum(beta, alpha)), beta, alpha, income, py));
    return outputs(
        {{"x", x}, {"y", y}, {"utility", utility(x, y, alpha, beta, income, px, py)}, {"share_x", share_x}});
}

constexpr SolverInput cobb_douglas_inputs[] = {required("alpha"), required("beta"), required("income"), required("price_x"),
                                               required("price_y")};

constexpr ProcedureRow rows[] = {
    {"cobb_douglas_demand", cobb_douglas_inputs, solve_cobb_douglas_demand, nullptr,
     {"the utility"}},
};

}  // namespace

std::span<const ProcedureRow> consumer_demand_rows() { return rows; }

}  // namespace valmora

// The bundle of two goods that maximises the Cobb-Douglas utility x^alpha y^beta on the
// budget line px x + py y = M. The demands use the exponents normalised by their sum, so
// they need not add up to 1; the utility uses them as given.

#include "procedures/groups.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

// x* = alpha/(alpha + beta) M/px and y* = beta/(alpha + beta) M/py; the share of x is
// computed afresh rather than from px x / M.
PyResult<PyValue> solve_cobb_douglas_demand(std::span<const PyValue> in) {
    const PyValue alpha = TRY(require_positive("alpha", in[0]));
    const PyValue beta = TRY(require_positive("beta", in[1]));
    const PyValue income = TRY(require_positive("income", in[2]));
    const PyValue px = TRY(require_positive("price_x", in[3]));
    const PyValue py = TRY(require_positive("price_y", in[4]));
    const PyValue x = TRY(((alpha / (alpha + beta)) * income) / px);
    const PyValue y = TRY(((beta / (alpha + beta)) * income) / py);
    return outputs({{"x", x}, {"y", y}, {"utility", pow(x, alpha) * pow(y, beta)}, {"share_x", alpha / (alpha + beta)}});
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

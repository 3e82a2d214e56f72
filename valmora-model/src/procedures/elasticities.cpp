// How strongly a quantity responds to what drives it: the midpoint (arc) elasticities of
// demand against the good's own price, the buyer's income and another good's price between
// two observed points, and the point elasticity on a linear demand curve Q = a - bP.

#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/arc_elasticity.h"
#include "procedures/kernels/wide_double.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view choke_price_message = "the price is at or above the choke price a/b: nothing is demanded";

PyValue text(std::string_view words) { return qor::py::make_str(words); }

// Each classification reads the exact ratio, never the rounded one; the first rule that
// holds wins.

PyResult<PyValue> price_elasticity_class(const ExactElasticity& x) {
    if (x.is_zero()) return text("perfectly inelastic");
    if (x.size_is_one()) return text("unit elastic");
    if (TRY(x.size_above_one())) return text("elastic");
    return text("inelastic");
}

PyResult<PyValue> income_elasticity_class(const ExactElasticity& x) {
    if (TRY(x.below_zero())) return text("inferior good");
    if (x.is_zero()) return text("neutral");
    // An elasticity of exactly 1 is a necessity.
    if (TRY(x.above_one())) return text("normal good (luxury)");
    return text("normal good (necessity)");
}

PyResult<PyValue> cross_price_relationship(const ExactElasticity& x) {
    if (TRY(x.above_zero())) return text("substitutes");
    if (TRY(x.below_zero())) return text("complements");
    return text("independent");
}

PyResult<PyValue> solve_arc_price_elasticity(std::span<const PyValue> in) {
    const ArcElasticity arc = TRY(arc_elasticity(in[0], in[1], in[2], in[3], "price", "quantity"));
    return outputs({{"elasticity", arc.elasticity},
                    {"abs_elasticity", abs(arc.elasticity)},
                    {"classification", price_elasticity_class(arc.exact)}});
}

PyResult<PyValue> solve_income_elasticity(std::span<const PyValue> in) {
    const ArcElasticity arc = TRY(arc_elasticity(in[0], in[1], in[2], in[3], "income", "quantity"));
    return outputs({{"elasticity", arc.elasticity}, {"classification", income_elasticity_class(arc.exact)}});
}

PyResult<PyValue> solve_cross_price_elasticity(std::span<const PyValue> in) {
    const ArcElasticity arc = TRY(arc_elasticity(in[0], in[1], in[2], in[3], "price_other", "quantity"));
    return outputs({{"elasticity", arc.elasticity}, {"relationship", cross_price_relationship(arc.exact)}});
}

// a / (2b); a slope past half the largest double halves the intercept instead, which
// divides alike.
PyResult<PyValue> revenue_maximizing_price(const PyValue& a, const PyValue& b) {
    const PyValue doubled_slope = TRY(2 * b);
    if (TRY(isfinite(doubled_slope))) return a / doubled_slope;
    return (a / 2) / b;
}

// The point on the demand curve where bP fell below the normal doubles and lost digits there,
// though the elasticity -bP / q can be an ordinary number (a tiny slope at a tiny price on a
// small intercept): q, the elasticity and the revenue are taken on wide doubles, where bP
// keeps them, and each rounded once.
PyResult<PyValue> point_elasticity_below_normal(const PyValue& a, const PyValue& b, const PyValue& p) {
    const WideDouble price = TRY(wide_of(p));
    const WideDouble slope_times_price = TRY(wide_of(b)) * price;
    const WideDouble q = TRY(wide_of(a)) - slope_times_price;
    TRY(refuse_unless(q.positive(), choke_price_message));
    return outputs({{"quantity", float_of(q)},
                    {"elasticity", float_of(-slope_times_price / q)},
                    {"revenue", float_of(price * q)},
                    {"revenue_maximizing_price", revenue_maximizing_price(a, b)}});
}

// E = (dQ/dP)(P/Q) = -bP / (a - bP), with the revenue P Q and the price a / (2b) at which
// revenue is greatest (where E = -1).
PyResult<PyValue> solve_point_elasticity(std::span<const PyValue> in) {
    const PyValue a = TRY(require_positive("demand_intercept", in[0]));
    const PyValue b = TRY(require_positive("demand_slope", in[1]));
    const PyValue p = TRY(require_positive("price", in[2]));
    const PyValue slope_times_price = TRY(b * p);
    if (product_left_the_doubles(slope_times_price.as_float(), b.as_float(), p.as_float()))
        return point_elasticity_below_normal(a, b, p);
    const PyValue q = TRY(a - slope_times_price);
    TRY(refuse_unless(TRY(0 < q), choke_price_message));
    return outputs({{"quantity", q},
                    {"elasticity", (-slope_times_price) / q},
                    {"revenue", p * q},
                    {"revenue_maximizing_price", revenue_maximizing_price(a, b)}});
}

constexpr SolverInput arc_price_inputs[] = {required("price_1"), required("quantity_1"), required("price_2"),
                                            required("quantity_2")};
constexpr SolverInput income_inputs[] = {required("income_1"), required("quantity_1"), required("income_2"),
                                         required("quantity_2")};
constexpr SolverInput cross_price_inputs[] = {required("price_other_1"), required("quantity_1"),
                                              required("price_other_2"), required("quantity_2")};
constexpr SolverInput point_inputs[] = {required("demand_intercept"), required("demand_slope"), required("price")};

constexpr ProcedureRow rows[] = {
    {"arc_price_elasticity", arc_price_inputs, solve_arc_price_elasticity},
    {"cross_price_elasticity", cross_price_inputs, solve_cross_price_elasticity},
    {"income_elasticity", income_inputs, solve_income_elasticity},
    {"point_elasticity", point_inputs, solve_point_elasticity},
};

}  // namespace

std::span<const ProcedureRow> elasticities_rows() { return rows; }

}  // namespace valmora

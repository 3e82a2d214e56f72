// Sellers who set quantities against a linear inverse demand: a monopoly facing P = A - BQ
// with cost F + cQ + eQ^2, and two firms with constant marginal costs against
// P = A - B(q1 + q2), choosing at once (Cournot) or one after the other (Stackelberg). Only
// interior solutions are answered: a firm that would not produce is refused, never a corner.

#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/small_differences.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view nothing_produced_message =
    "the demand intercept must exceed marginal cost (otherwise nothing is produced)";
constexpr std::string_view no_interior_cournot_message =
    "one firm would not produce: the costs are too different for an interior Cournot equilibrium";
constexpr std::string_view no_interior_stackelberg_message = "one firm would not produce: no interior Stackelberg equilibrium";

// MR = A - 2BQ meets MC = c + 2eQ; the deadweight loss is the triangle between that quantity
// and the competitive one, where the price falls to marginal cost. With demand far flatter
// than marginal cost rises (B small beside e) the price nearly meets marginal cost and the
// two quantities nearly agree; the markup P - MC = BQ and the quantity held back
// Qc - Q = BQ / (B + 2e) then come from those closed forms.
PyResult<PyValue> solve_monopoly(std::span<const PyValue> in) {
    const PyValue a = TRY(require_positive("price_intercept", in[0]));
    const PyValue b = TRY(require_positive("price_slope", in[1]));
    const PyValue c = TRY(require_non_negative("marginal_cost", in[2]));
    const PyValue f = TRY(require_non_negative("fixed_cost", in[3]));
    const PyValue e = TRY(require_non_negative("cost_quadratic", in[4]));
    TRY(refuse_unless(TRY(c < a), nothing_produced_message));
    const PyValue q = TRY((a - c) / (2 * b + 2 * e));
    const PyValue p = TRY(a - b * q);
    const PyValue marginal_cost = TRY(c + (2 * e) * q);
    const PyValue competitive_q = TRY((a - c) / (b + 2 * e));
    const PyValue markup = TRY(closed_form_where_small(TRY(p - marginal_cost), p, TRY(b * q)));
    const PyValue withheld =
        TRY(closed_form_where_small(TRY(competitive_q - q), competitive_q, TRY((b * q) / (b + 2 * e))));
    return outputs({{"quantity", q},
                    {"price", p},
                    {"profit", p * q - ((f + c * q) + (e * q) * q)},
                    {"lerner_index", markup / p},
                    {"deadweight_loss", ((b + 2 * e) * pow(withheld, 2)) / 2}});
}

// (a - 2 c) + c_other, added in this order: a firm's output times 3B in Cournot, the leader's
// times 2B in Stackelberg. Where the costs leave the firm almost nothing to make (below 1e-3
// of a), the two roundings would take much of it, so the three terms are added exactly.
PyResult<PyValue> demand_left(const PyValue& a, const PyValue& own_cost, const PyValue& other_cost) {
    const PyValue doubled = TRY(2 * own_cost);
    const PyValue less_doubled = TRY(-doubled);
    return closed_form_where_small(TRY((a - doubled) + other_cost), a,
                                   TRY(fsum(qor::py::make_list({a, less_doubled, other_cost}))));
}

// Each firm's best response to the other's quantity, solved together. A firm that barely
// produces sells barely above its cost: its markup P - c is then B q, which nothing cancels.
PyResult<PyValue> solve_cournot(std::span<const PyValue> in) {
    const PyValue a = TRY(require_positive("price_intercept", in[0]));
    const PyValue b = TRY(require_positive("price_slope", in[1]));
    const PyValue c1 = TRY(require_non_negative("cost_1", in[2]));
    const PyValue c2 = TRY(require_non_negative("cost_2", in[3]));
    const PyValue q1 = TRY(demand_left(a, c1, c2) / (3 * b));
    const PyValue q2 = TRY(demand_left(a, c2, c1) / (3 * b));
    TRY(refuse_unless(TRY(0 < q1) && TRY(0 < q2), no_interior_cournot_message));
    const PyValue p = TRY(a - b * (q1 + q2));
    const PyValue markup_1 = TRY(closed_form_where_small(TRY(p - c1), p, TRY(b * q1)));
    const PyValue markup_2 = TRY(closed_form_where_small(TRY(p - c2), p, TRY(b * q2)));
    return outputs({{"q1", q1}, {"q2", q2}, {"price", p}, {"profit_1", markup_1 * q1}, {"profit_2", markup_2 * q2}});
}

// Backward induction: the leader chooses knowing the follower's best response to it. Where a
// firm barely produces, its output and markup come from their closed forms: the follower's
// (a - c_f) - B q_leader is (a + 2 c_leader - 3 c_f) / 2, added exactly, and the markups are
// P - c_leader = B q_leader / 2 and P - c_f = B q_follower.
PyResult<PyValue> solve_stackelberg(std::span<const PyValue> in) {
    const PyValue a = TRY(require_positive("price_intercept", in[0]));
    const PyValue b = TRY(require_positive("price_slope", in[1]));
    const PyValue c_leader = TRY(require_non_negative("cost_leader", in[2]));
    const PyValue c_follower = TRY(require_non_negative("cost_follower", in[3]));
    const PyValue q_leader = TRY(demand_left(a, c_leader, c_follower) / (2 * b));
    // a + 2 c_leader - 3 c_f with 3 c_f as c_f + 2 c_f, every term exact.
    const PyValue twice_leader = TRY(2 * c_leader);
    const PyValue less_follower = TRY(-c_follower);
    const PyValue less_twice_follower = TRY(-2 * c_follower);
    const PyValue follower_terms = qor::py::make_list({a, twice_leader, less_follower, less_twice_follower});
    const PyValue left_to_follower =
        TRY(closed_form_where_small(TRY((a - c_follower) - b * q_leader), a, TRY(fsum(follower_terms) / 2)));
    const PyValue q_follower = TRY(left_to_follower / (2 * b));
    TRY(refuse_unless(TRY(0 < q_leader) && TRY(0 < q_follower), no_interior_stackelberg_message));
    const PyValue p = TRY(a - b * (q_leader + q_follower));
    const PyValue markup_leader = TRY(closed_form_where_small(TRY(p - c_leader), p, TRY((b * q_leader) / 2)));
    const PyValue markup_follower = TRY(closed_form_where_small(TRY(p - c_follower), p, TRY(b * q_follower)));
    return outputs({{"q_leader", q_leader},
                    {"q_follower", q_follower},
                    {"price", p},
                    {"profit_leader", markup_leader * q_leader},
                    {"profit_follower", markup_follower * q_follower}});
}

constexpr SolverInput monopoly_inputs[] = {required("price_intercept"), required("price_slope"), required("marginal_cost"),
                                           optional("fixed_cost", 0.0), optional("cost_quadratic", 0.0)};
constexpr SolverInput cournot_inputs[] = {required("price_intercept"), required("price_slope"), required("cost_1"),
                                          required("cost_2")};
constexpr SolverInput stackelberg_inputs[] = {required("price_intercept"), required("price_slope"), required("cost_leader"),
                                              required("cost_follower")};

constexpr ProcedureRow rows[] = {
    {"cournot", cournot_inputs, solve_cournot},
    {"monopoly", monopoly_inputs, solve_monopoly, nullptr,
     {"the deadweight loss"}},
    {"stackelberg", stackelberg_inputs, solve_stackelberg},
};

}  // namespace

std::span<const ProcedureRow> market_structure_rows() { return rows; }

}  // namespace valmora

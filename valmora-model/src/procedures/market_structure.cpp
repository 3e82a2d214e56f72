// Sellers who set quantities against a linear inverse demand: a monopoly facing P = A - BQ
// with cost F + cQ + eQ^2, and two firms with constant marginal costs against
// P = A - B(q1 + q2), choosing at once (Cournot) or one after the other (Stackelberg). Only
// interior solutions are answered: a firm that would not produce is refused, never a corner.
//
// Slopes and intercepts as far apart as the doubles allow can give ordinary quantities and
// prices while a plain step on the way, 2B, a square or a product, leaves the range of
// doubles. Each solver takes its plain steps and checks them; where one has left the range, it
// takes the same steps again on numbers with an unbounded exponent, and only its outputs meet
// the doubles' limits.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/wide_double.h"
#include "procedures/kernels/small_differences.h"
#include "py/convert.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view nothing_produced_message =
    "the demand intercept must exceed marginal cost (otherwise nothing is produced)";
constexpr std::string_view no_interior_cournot_message =
    "one firm would not produce: the costs are too different for an interior Cournot equilibrium";
constexpr std::string_view no_interior_stackelberg_message = "one firm would not produce: no interior Stackelberg equilibrium";

// ---- steps past the range of doubles ----

// The refusal for the first of the outputs, each named, that lies past the largest double.
PyResult<void> refuse_any_beyond_largest(std::initializer_list<std::pair<std::string_view, const PyValue*>> named) {
    for (const auto& [quantity, value] : named) {
        if (!is_finite(*value)) return beyond_largest({quantity});
    }
    return {};
}

// The exactly rounded sum of a few terms, each handed in at a quarter of its size so that no
// partial sum fsum forms passes the largest double, scaled back in a wide number.
PyResult<WideDouble> exact_sum_of_quarters(std::span<const double> quarters) {
    return WideDouble::of(TRY(qor::py::value_to_float(TRY(qor::py::math_fsum(quarters))))) * WideDouble::of(4.0);
}

// The monopoly's steps on wide numbers, for inputs where a plain one leaves the doubles.
PyResult<PyValue> wide_monopoly(const PyValue& a_in, const PyValue& b_in, const PyValue& c_in, const PyValue& f_in,
                                const PyValue& e_in) {
    const WideDouble a = TRY(wide_of(a_in)), b = TRY(wide_of(b_in)), c = TRY(wide_of(c_in)), f = TRY(wide_of(f_in)),
               e = TRY(wide_of(e_in));
    const WideDouble two = WideDouble::of(2.0);
    const WideDouble q = (a - c) / (two * b + two * e);
    const WideDouble p = a - b * q;
    const WideDouble marginal_cost = c + (two * e) * q;
    const WideDouble competitive_q = (a - c) / (b + two * e);
    const WideDouble markup = closed_form_where_small(p - marginal_cost, p, b * q);
    const WideDouble withheld = closed_form_where_small(competitive_q - q, competitive_q, (b * q) / (b + two * e));
    const PyValue quantity = float_of(q), profit = float_of(p * q - ((f + c * q) + (e * q) * q));
    const PyValue loss = float_of(((b + two * e) * (withheld * withheld)) / two);
    // The row names the deadweight loss for the runtime's Overflow.
    if (!is_finite(loss)) return qor::py::overflow_error();
    TRY(refuse_any_beyond_largest({{"the quantity", &quantity}, {"the profit", &profit}}));
    return outputs({{"quantity", quantity},
                    {"price", float_of(p)},
                    {"profit", profit},
                    {"lerner_index", float_of(markup / p)},
                    {"deadweight_loss", loss}});
}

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
    if (!(is_normal(q) && is_normal(competitive_q) && is_finite(marginal_cost) && is_normal(markup) &&
          is_normal(withheld))) {
        return wide_monopoly(a, b, c, f, e);
    }
    // The power fails past the largest double.
    const PyResult<PyValue> square = pow(withheld, 2);
    if (overflowed(square)) return wide_monopoly(a, b, c, f, e);
    const PyValue spread = TRY((b + 2 * e) * TRY(square));
    const PyValue profit = TRY(p * q - ((f + c * q) + (e * q) * q));
    if (!(is_normal(*square) && is_finite(spread) && is_finite(profit))) return wide_monopoly(a, b, c, f, e);
    return outputs({{"quantity", q},
                    {"price", p},
                    {"profit", profit},
                    {"lerner_index", markup / p},
                    {"deadweight_loss", spread / 2}});
}

// (a - 2 c) + c_other, added in this order: a firm's output times 3B in Cournot, the leader's
// times 2B in Stackelberg. Where the costs leave the firm almost nothing to make (below 1e-3
// of a), the two roundings would take much of it, so the three terms are added exactly. Empty
// where 2c or the sum passes the largest double; fsum's partial sums then lie between -2c
// and the sum.
PyResult<std::optional<PyValue>> demand_left(const PyValue& a, const PyValue& own_cost, const PyValue& other_cost) {
    const PyValue doubled = TRY(2 * own_cost);
    const PyValue plain = TRY((a - doubled) + other_cost);
    if (!is_finite(doubled) || !is_finite(plain)) return std::nullopt;
    const PyValue less_doubled = TRY(-doubled);
    const PyValue exact = TRY(fsum(qor::py::make_list({a, less_doubled, other_cost})));
    return std::optional{TRY(closed_form_where_small(plain, a, exact))};
}

// The same on wide numbers, the exact sum taken at a quarter of the terms' size.
PyResult<WideDouble> wide_demand_left(const PyValue& a_in, const PyValue& own_in, const PyValue& other_in) {
    const double a = TRY(qor::py::value_to_float(a_in)), own = TRY(qor::py::value_to_float(own_in)),
                 other = TRY(qor::py::value_to_float(other_in));
    const std::array quarters{a / 4, -own / 2, other / 4};
    const WideDouble left = (WideDouble::of(a) - WideDouble::of(2.0) * WideDouble::of(own)) + WideDouble::of(other);
    return closed_form_where_small(left, WideDouble::of(a), TRY(exact_sum_of_quarters(quarters)));
}

// The Cournot steps on wide numbers, for inputs where a plain one leaves the doubles.
PyResult<PyValue> wide_cournot(const PyValue& a_in, const PyValue& b_in, const PyValue& c1_in, const PyValue& c2_in) {
    const WideDouble a = TRY(wide_of(a_in)), b = TRY(wide_of(b_in)), c1 = TRY(wide_of(c1_in)), c2 = TRY(wide_of(c2_in));
    const WideDouble q1 = TRY(wide_demand_left(a_in, c1_in, c2_in)) / (WideDouble::of(3.0) * b);
    const WideDouble q2 = TRY(wide_demand_left(a_in, c2_in, c1_in)) / (WideDouble::of(3.0) * b);
    TRY(refuse_unless(q1.positive() && q2.positive(), no_interior_cournot_message));
    const WideDouble p = a - b * (q1 + q2);
    const WideDouble markup_1 = closed_form_where_small(p - c1, p, b * q1);
    const WideDouble markup_2 = closed_form_where_small(p - c2, p, b * q2);
    const PyValue first = float_of(q1), second = float_of(q2);
    const PyValue profit_1 = float_of(markup_1 * q1), profit_2 = float_of(markup_2 * q2);
    TRY(refuse_any_beyond_largest({{"firm 1's quantity", &first},
                                   {"firm 2's quantity", &second},
                                   {"firm 1's profit", &profit_1},
                                   {"firm 2's profit", &profit_2}}));
    return outputs({{"q1", first}, {"q2", second}, {"price", float_of(p)}, {"profit_1", profit_1}, {"profit_2", profit_2}});
}

// Each firm's best response to the other's quantity, solved together. A firm that barely
// produces sells barely above its cost: its markup P - c is then B q, which nothing cancels.
PyResult<PyValue> solve_cournot(std::span<const PyValue> in) {
    const PyValue a = TRY(require_positive("price_intercept", in[0]));
    const PyValue b = TRY(require_positive("price_slope", in[1]));
    const PyValue c1 = TRY(require_non_negative("cost_1", in[2]));
    const PyValue c2 = TRY(require_non_negative("cost_2", in[3]));
    const std::optional<PyValue> left_1 = TRY(demand_left(a, c1, c2));
    const std::optional<PyValue> left_2 = TRY(demand_left(a, c2, c1));
    if (!left_1 || !left_2) return wide_cournot(a, b, c1, c2);
    const PyValue q1 = TRY(*left_1 / (3 * b));
    const PyValue q2 = TRY(*left_2 / (3 * b));
    if (!is_normal(q1) || !is_normal(q2)) return wide_cournot(a, b, c1, c2);
    TRY(refuse_unless(TRY(0 < q1) && TRY(0 < q2), no_interior_cournot_message));
    const PyValue p = TRY(a - b * (q1 + q2));
    const PyValue markup_1 = TRY(closed_form_where_small(TRY(p - c1), p, TRY(b * q1)));
    const PyValue markup_2 = TRY(closed_form_where_small(TRY(p - c2), p, TRY(b * q2)));
    const PyValue profit_1 = TRY(markup_1 * q1);
    const PyValue profit_2 = TRY(markup_2 * q2);
    if (!(is_finite(p) && is_normal(markup_1) && is_normal(markup_2) && is_finite(profit_1) &&
          is_finite(profit_2))) {
        return wide_cournot(a, b, c1, c2);
    }
    return outputs({{"q1", q1}, {"q2", q2}, {"price", p}, {"profit_1", profit_1}, {"profit_2", profit_2}});
}

// The Stackelberg steps on wide numbers, for inputs where a plain one leaves the doubles.
PyResult<PyValue> wide_stackelberg(const PyValue& a_in, const PyValue& b_in, const PyValue& leader_in,
                                   const PyValue& follower_in) {
    const WideDouble a = TRY(wide_of(a_in)), b = TRY(wide_of(b_in)), c_leader = TRY(wide_of(leader_in)),
               c_follower = TRY(wide_of(follower_in));
    const WideDouble two = WideDouble::of(2.0);
    const WideDouble q_leader = TRY(wide_demand_left(a_in, leader_in, follower_in)) / (two * b);
    const double a_value = TRY(qor::py::value_to_float(a_in)), leader = TRY(qor::py::value_to_float(leader_in)),
                 follower = TRY(qor::py::value_to_float(follower_in));
    const std::array quarters{a_value / 4, leader / 2, -follower / 4, -follower / 2};
    const WideDouble left_to_follower =
        closed_form_where_small((a - c_follower) - b * q_leader, a, TRY(exact_sum_of_quarters(quarters)) / two);
    const WideDouble q_follower = left_to_follower / (two * b);
    TRY(refuse_unless(q_leader.positive() && q_follower.positive(), no_interior_stackelberg_message));
    const WideDouble p = a - b * (q_leader + q_follower);
    const WideDouble markup_leader = closed_form_where_small(p - c_leader, p, (b * q_leader) / two);
    const WideDouble markup_follower = closed_form_where_small(p - c_follower, p, b * q_follower);
    const PyValue first = float_of(q_leader), second = float_of(q_follower);
    const PyValue profit_leader = float_of(markup_leader * q_leader);
    const PyValue profit_follower = float_of(markup_follower * q_follower);
    TRY(refuse_any_beyond_largest({{"the leader's quantity", &first},
                                   {"the follower's quantity", &second},
                                   {"the leader's profit", &profit_leader},
                                   {"the follower's profit", &profit_follower}}));
    return outputs({{"q_leader", first},
                    {"q_follower", second},
                    {"price", float_of(p)},
                    {"profit_leader", profit_leader},
                    {"profit_follower", profit_follower}});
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
    const std::optional<PyValue> leader_left = TRY(demand_left(a, c_leader, c_follower));
    // a + 2 c_leader - 3 c_f with 3 c_f as c_f + 2 c_f, every term exact. fsum's partial sums
    // lie between -3 c_f and a + 2 c_leader, which must be doubles.
    const PyValue twice_leader = TRY(2 * c_leader);
    const PyValue less_follower = TRY(-c_follower);
    const PyValue less_twice_follower = TRY(-2 * c_follower);
    const double highest_partial = TRY(qor::py::value_to_float(a)) + TRY(qor::py::value_to_float(twice_leader));
    const double lowest_partial =
        TRY(qor::py::value_to_float(less_follower)) + TRY(qor::py::value_to_float(less_twice_follower));
    if (!leader_left || !std::isfinite(highest_partial) || !std::isfinite(lowest_partial)) {
        return wide_stackelberg(a, b, c_leader, c_follower);
    }
    const PyValue q_leader = TRY(*leader_left / (2 * b));
    const PyValue follower_terms = qor::py::make_list({a, twice_leader, less_follower, less_twice_follower});
    const PyValue left_to_follower =
        TRY(closed_form_where_small(TRY((a - c_follower) - b * q_leader), a, TRY(fsum(follower_terms) / 2)));
    const PyValue q_follower = TRY(left_to_follower / (2 * b));
    if (!is_normal(q_leader) || !is_normal(q_follower)) return wide_stackelberg(a, b, c_leader, c_follower);
    TRY(refuse_unless(TRY(0 < q_leader) && TRY(0 < q_follower), no_interior_stackelberg_message));
    const PyValue p = TRY(a - b * (q_leader + q_follower));
    const PyValue markup_leader = TRY(closed_form_where_small(TRY(p - c_leader), p, TRY((b * q_leader) / 2)));
    const PyValue markup_follower = TRY(closed_form_where_small(TRY(p - c_follower), p, TRY(b * q_follower)));
    const PyValue profit_leader = TRY(markup_leader * q_leader);
    const PyValue profit_follower = TRY(markup_follower * q_follower);
    if (!(is_finite(p) && is_normal(markup_leader) && is_normal(markup_follower) && is_finite(profit_leader) &&
          is_finite(profit_follower))) {
        return wide_stackelberg(a, b, c_leader, c_follower);
    }
    return outputs({{"q_leader", q_leader},
                    {"q_follower", q_follower},
                    {"price", p},
                    {"profit_leader", profit_leader},
                    {"profit_follower", profit_follower}});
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

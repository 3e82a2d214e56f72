// Cost-volume-profit: the units a business must sell at a price, with a variable cost per
// unit, to cover its fixed costs and, optionally, earn a target profit on top.

#include <string_view>

#include "procedures/groups.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view no_margin_message =
    "the price must exceed the variable cost per unit (no positive contribution margin)";
constexpr std::string_view negative_target_message = "fixed costs plus the target profit must not be negative";

// The revenue p Q. Where the quantity falls below the normal doubles (a tiny cost to cover
// at a huge margin) it has lost its digits, and the revenue is the amount to cover times
// p / (p - v) instead.
PyResult<PyValue> revenue_at(const PyValue& q, const PyResult<PyValue>& to_cover, const PyValue& p, const PyValue& v) {
    if (!below_normal(q)) return p * q;
    return to_cover * (p / (p - v));
}

// Q = (F + target) / (p - v). A negative target is accepted while it does not exceed the
// fixed costs; the quantity may be fractional.
PyResult<PyValue> solve_break_even(std::span<const PyValue> in) {
    const PyValue f = TRY(require_non_negative("fixed_costs", in[0]));
    const PyValue p = TRY(require_positive("price", in[1]));
    const PyValue v = TRY(require_non_negative("variable_cost", in[2]));
    const PyValue target = TRY(require_finite("target_profit", in[3]));
    TRY(refuse_unless(TRY(v < p), no_margin_message));
    TRY(refuse_unless(TRY(0 <= f + target), negative_target_message));
    const PyValue q = TRY((f + target) / (p - v));
    return outputs({{"quantity", q},
                    {"revenue", revenue_at(q, f + target, p, v)},
                    {"contribution_margin", p - v},
                    {"contribution_margin_ratio", (p - v) / p}});
}

constexpr SolverInput break_even_inputs[] = {required("fixed_costs"), required("price"), required("variable_cost"),
                                             optional("target_profit", 0.0)};

constexpr ProcedureRow rows[] = {
    {"break_even", break_even_inputs, solve_break_even},
};

}  // namespace

std::span<const ProcedureRow> cost_volume_profit_rows() { return rows; }

}  // namespace valmora

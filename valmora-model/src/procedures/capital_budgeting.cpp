#include "procedures/capital_budgeting.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "procedures/cash_flows.h"
#include "procedures/project_comparison.h"
#include "procedures/validators.h"
#include "procedures/solver_values.h"
#include "methods/call_method.h"
#include "py/arithmetic.h"
#include "py/builtins.h"
#include "py/iterate.h"
#include "py/power.h"
#include "py/relational.h"
#include "py/subscript.h"
#include "pymath/math_module.h"

namespace valmora {

namespace {

using namespace qor::py;


constexpr std::string_view needs_inflow_and_outflow_message = "the cash flows need at least one inflow and one outflow";

// A decimal rate per period strictly between -1.0 and 1.0, as a float.
PyResult<PyValue> decimal_rate(std::string_view name, const PyValue& x) {
    return require_rate(name, x, TRY(op_neg(real(1.0))), real(1.0));
}

// At least two finite cash flows, as a new list of floats.
PyResult<PyValue> flow_list(const PyValue& x) { return needs_at_least("cash_flows", x, 2); }

PyResult<PyValue> solve_npv(std::span<const PyValue> in) {
    const PyValue rate = TRY(decimal_rate("rate", in[0]));
    const PyValue cash_flows = TRY(flow_list(in[1]));
    return dict_of({{"npv", TRY(npv_value(rate, cash_flows))}});
}

// The NPV again as the direct sum of CFt (1 + rate)^-t with the runtime power, a second
// computation that differs from the nested one in its last bits. The difference is measured
// against the discounted size of the flows, not against the NPV: an NPV of zero or nearly
// zero (at the IRR, say) is a correct answer whose two computations differ relatively much.
// The discount factor is raised to -t rather than dividing by (1 + rate)^t, so a long list
// at a positive rate underflows harmlessly instead of overflowing the power.
PyResult<PyValue> recheck_npv(const PyValue& first, const PyValue& fresh) {
    const PyValue npv = TRY(get_item(first, make_str("npv")));
    if (!TRY(is_finite_number(npv))) return infinite_residual();
    const PyValue rate = TRY(get_item(fresh, make_str("rate")));
    const PyValue cash_flows = TRY(get_item(fresh, make_str("cash_flows")));
    const std::vector<PyValue> flows = TRY(value_iterate(cash_flows));
    std::vector<PyValue> terms;
    terms.reserve(flows.size());
    for (std::size_t t = 0; t < flows.size(); ++t) {
        const PyValue discount = TRY(op_pow(TRY(op_add(whole(1), rate)), whole(-static_cast<std::int64_t>(t))));
        terms.push_back(TRY(op_mul(flows[t], discount)));
    }
    const PyValue direct = TRY(builtin_sum(make_list(std::move(terms))));
    const PyValue gap = TRY(builtin_abs(TRY(op_sub(npv, direct))));
    const PyValue residual = TRY(op_truediv(gap, TRY(npv_scale(rate, cash_flows))));
    // A direct sum that lost its value (NaN) is a failed check, not agreement.
    if (TRY(math_call("isnan", residual)).as_bool()) return infinite_residual();
    return residual;
}

PyResult<PyValue> solve_profitability_index(std::span<const PyValue> in) {
    const PyValue rate = TRY(decimal_rate("rate", in[0]));
    const PyValue cash_flows = TRY(flow_list(in[1]));
    const PyValue investment = TRY(get_item(cash_flows, whole(0)));
    TRY(refuse_unless(TRY(op_lt(investment, whole(0))), first_flow_not_negative_message));
    // The later flows keep their periods: a 0.0 stands in for CF0.
    const PyValue later = TRY(op_add(make_list({real(0.0)}), TRY(get_slice(cash_flows, 1, std::nullopt))));
    const PyValue pv_future = TRY(npv_value(rate, later));
    return dict_of({{"profitability_index", TRY(op_truediv(pv_future, TRY(op_neg(investment))))},
                    {"pv_future", pv_future},
                    {"npv", TRY(op_add(pv_future, investment))}});
}

PyResult<PyValue> solve_payback_period(std::span<const PyValue> in) {
    const PyValue cash_flows = TRY(flow_list(in[0]));
    return dict_of({{"payback", TRY(payback_flows(cash_flows))}});
}

PyResult<PyValue> solve_mirr(std::span<const PyValue> in) {
    const PyValue cash_flows = TRY(flow_list(in[0]));
    const PyValue finance_rate = TRY(decimal_rate("finance_rate", in[1]));
    const PyValue reinvest_rate = TRY(decimal_rate("reinvest_rate", in[2]));
    const std::vector<PyValue> flows = TRY(value_iterate(cash_flows));

    bool inflow = false;
    for (const PyValue& cf : flows) {
        if ((inflow = TRY(op_lt(whole(0), cf)))) break;
    }
    bool outflow = false;
    if (inflow) {
        for (const PyValue& cf : flows) {
            if ((outflow = TRY(op_lt(cf, whole(0))))) break;
        }
    }
    TRY(refuse_unless(outflow, needs_inflow_and_outflow_message));

    // A zero flow enters neither sum but still counts in n.
    const PyValue n = TRY(op_sub(TRY(builtin_len(cash_flows)), whole(1)));
    std::vector<PyValue> compounded;
    std::vector<PyValue> discounted;
    for (std::size_t k = 0; k < flows.size(); ++k) {
        const PyValue t = whole(static_cast<std::int64_t>(k));
        if (TRY(op_lt(whole(0), flows[k]))) {
            const PyValue growth = TRY(op_pow(TRY(op_add(whole(1), reinvest_rate)), TRY(op_sub(n, t))));
            compounded.push_back(TRY(op_mul(flows[k], growth)));
        }
    }
    for (std::size_t k = 0; k < flows.size(); ++k) {
        const PyValue t = whole(static_cast<std::int64_t>(k));
        if (TRY(op_lt(flows[k], whole(0)))) {
            const PyValue growth = TRY(op_pow(TRY(op_add(whole(1), finance_rate)), t));
            discounted.push_back(TRY(op_truediv(flows[k], growth)));
        }
    }
    const PyValue terminal_value = TRY(builtin_sum(make_list(std::move(compounded))));
    const PyValue pv_outflows = TRY(op_neg(TRY(builtin_sum(make_list(std::move(discounted))))));
    const PyValue ratio = TRY(op_truediv(terminal_value, pv_outflows));
    const PyValue mirr = TRY(op_sub(TRY(op_pow(ratio, TRY(op_truediv(whole(1), n)))), whole(1)));
    return dict_of({{"mirr", mirr}, {"terminal_value", terminal_value}, {"pv_outflows", pv_outflows}});
}

PyResult<PyValue> solve_irr(std::span<const PyValue> in) {
    const PyValue flows = TRY(flow_list(in[0]));
    return dict_of({{"irr", TRY(irr_core(flows))}});
}

// The NPV at the reported rate relative to the discounted size of the flows, taken as they
// arrived; irr_core is not run a second time.
PyResult<PyValue> recheck_irr(const PyValue& first, const PyValue& fresh) {
    const PyValue key[] = {make_str("irr")};
    const PyValue rate = TRY(call_method(first, "get", key));
    if (!TRY(is_finite_number(rate))) return infinite_residual();
    if (TRY(op_le(rate, TRY(op_neg(whole(1)))))) return infinite_residual();
    const PyValue cash_flows = TRY(get_item(fresh, make_str("cash_flows")));
    return op_truediv(TRY(builtin_abs(TRY(npv_value(rate, cash_flows)))), TRY(npv_scale(rate, cash_flows)));
}

constexpr int subsystem = 6;

constexpr SolverInput rate_and_flows[] = {required("rate"), required("cash_flows")};
constexpr SolverInput flows_only[] = {required("cash_flows")};
constexpr SolverInput flows_and_two_rates[] = {required("cash_flows"), required("finance_rate"),
                                               required("reinvest_rate")};
constexpr SolverInput two_projects[] = {required("cash_flows_a"), required("cash_flows_b")};

constexpr ProcedureRow rows[] = {
    {"crossover_rate", subsystem, two_projects, solve_crossover_rate, recheck_crossover_rate},
    {"discounted_payback", subsystem, rate_and_flows, solve_discounted_payback},
    {"equivalent_annual_annuity", subsystem, rate_and_flows, solve_equivalent_annual_annuity},
    {"irr", subsystem, flows_only, solve_irr, recheck_irr},
    {"mirr", subsystem, flows_and_two_rates, solve_mirr},
    {"npv", subsystem, rate_and_flows, solve_npv, recheck_npv},
    {"payback_period", subsystem, flows_only, solve_payback_period},
    {"profitability_index", subsystem, rate_and_flows, solve_profitability_index},
};

}  // namespace

std::span<const ProcedureRow> capital_budgeting_rows() { return rows; }

}  // namespace valmora

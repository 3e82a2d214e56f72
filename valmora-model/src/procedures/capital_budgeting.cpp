// Capital budgeting of one project over its cash flows [CF0, CF1, ..., CFn]: its net
// present value, internal and modified internal rates of return, profitability index and
// payback period.

#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "procedures/groups.h"
#include "procedures/kernels/cash_flows.h"
#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/near_zero.h"
#include "procedures/kernels/sequence_items.h"
#include "procedures/kernels/summed_terms.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view needs_inflow_and_outflow_message = "the cash flows need at least one inflow and one outflow";

// A decimal rate per period strictly between -1.0 and 1.0, as a float.
PyResult<PyValue> decimal_rate(std::string_view name, const PyValue& x) {
    return require_rate(name, x, TRY(-real(1.0)), real(1.0));
}

// At least two finite cash flows, as a list of floats.
PyResult<PyValue> flow_list(const PyValue& x) { return floats_at_least("cash_flows", x, 2); }

PyResult<PyValue> solve_npv(std::span<const PyValue> in) {
    const PyValue rate = TRY(decimal_rate("rate", in[0]));
    const PyValue cash_flows = TRY(flow_list(in[1]));
    return outputs({{"npv", within_doubles("the net present value", TRY(npv_value(rate, cash_flows)))}});
}

// The direct sum of CFt (1 + rate)^-t with the runtime power, each flow first multiplied by
// `flow_scale` where one is given.
PyResult<PyValue> direct_npv(std::span<const PyValue> flows, const PyValue& rate, const PyValue* flow_scale) {
    SummedTerms terms(flows.size());
    for (std::size_t t = 0; t < flows.size(); ++t) {
        const PyValue discount = TRY(pow(1 + rate, -whole(t)));
        terms.add(TRY(flow_scale ? flows[t] * *flow_scale * discount : flows[t] * discount));
    }
    return terms.sum();
}

// The gap between an NPV among the subnormals and the direct sum, relative to the yardstick,
// both taken of the flows lifted by 2^lift, exactly. The NPV is rounded to the subnormals'
// fixed step of 2^-1074, so half that step is its own rounding, not disagreement.
PyResult<PyValue> lifted_npv_gap(double npv, const PyValue& rate, std::span<const PyValue> flows, int lift) {
    const PyValue lifted = lifted_flows(flows, lift);
    const PyValue direct = TRY(direct_npv(TRY(SequenceItems::of(lifted)).items(), rate, nullptr));
    const PyValue gap = TRY(abs(real(std::ldexp(npv, lift)) - direct) - std::ldexp(1.0, lift - 1075));
    return TRY(max_of(0.0, gap)) / npv_scale(rate, lifted);
}

// The NPV again as the direct sum of CFt (1 + rate)^-t with the runtime power, a second
// computation that differs from the nested one in its last bits. The difference is measured
// against the discounted size of the flows, not against the NPV: an NPV of zero or nearly
// zero (at the IRR, say) is a correct answer whose two computations differ relatively much.
// The discount factor is raised to -t rather than dividing by (1 + rate)^t, so a long list
// at a positive rate underflows harmlessly instead of overflowing the power.
PyResult<PyValue> recheck_npv(const PyValue& first, const PyValue& fresh) {
    const PyValue npv = TRY(item(first, "npv"));
    if (!TRY(qor::py::is_finite_number(npv))) return infinite_residual();
    const PyValue rate = TRY(item(fresh, "rate"));
    const PyValue cash_flows = TRY(item(fresh, "cash_flows"));
    const SequenceItems flows = TRY(SequenceItems::of(cash_flows));
    PyValue direct = TRY(direct_npv(flows.items(), rate, nullptr));
    PyValue scale = TRY(npv_scale(rate, cash_flows));
    PyValue seen = npv;
    // Flows near the largest double can carry the direct sum or the yardstick past it though
    // the NPV is in range: all three are then taken of the flows times 2^-e, exactly.
    if (!TRY(isfinite(direct)) || !TRY(isfinite(scale))) {
        const int shift = flows_exponent(flows.items());
        if (shift > 0 && npv.is(qor::py::Kind::Float)) {
            const PyValue flow_scale = real(std::ldexp(1.0, -shift));
            direct = TRY(direct_npv(flows.items(), rate, &flow_scale));
            scale = TRY(npv_scale(rate, cash_flows, &flow_scale));
            seen = real(std::ldexp(npv.as_float(), -shift));
        }
    }
    // Flows among the subnormals keep few digits in their products with the discount factor,
    // and the yardstick is as small as they are.
    if (scale.is(qor::py::Kind::Float) && below_normal(scale.as_float()) && npv.is(qor::py::Kind::Float)) {
        const int lift = tiny_flows_lift(flows.items());
        if (lift > 0) return lifted_npv_gap(npv.as_float(), rate, flows.items(), lift);
    }
    const PyValue residual = TRY(abs(seen - direct) / scale);
    // A direct sum that lost its value (NaN) is a failed check, not agreement.
    if (TRY(isnan(residual))) return infinite_residual();
    return residual;
}

// A value of flows lifted by 2^lift, put back: exact, rounding once where it lies among the
// subnormals. An int (a zero sum of int flows) is its own.
PyValue lowered(const PyValue& x, int lift) {
    return x.is(qor::py::Kind::Float) ? real(std::ldexp(x.as_float(), -lift)) : x;
}

// The profitability index with the present value of the later flows and the NPV it comes from.
struct ProfitabilityIndex {
    PyValue index;
    PyValue pv_future;
    PyValue npv;
};

PyResult<ProfitabilityIndex> profitability_of(const PyValue& rate, const PyValue& cash_flows, const PyValue& investment) {
    PyValue pv_future =
        TRY(within_doubles("the present value of the later flows", TRY(later_flows_npv(rate, cash_flows))));
    // Near a zero rate the NPV of a project near break-even would be little but the rounding
    // of the later flows' worth; the NPV of all the flows keeps its digits there.
    PyValue npv = TRY(is_near_zero(rate)) ? TRY(npv_value(rate, cash_flows)) : TRY(pv_future + investment);
    PyValue index = TRY(pv_future / -investment);
    return ProfitabilityIndex{std::move(index), std::move(pv_future), std::move(npv)};
}

// The index of flows so small that the later flows' worth falls below the normal doubles,
// where it and the investment keep few digits: the index, a ratio, is taken of the flows
// lifted by a power of two, and the two values are put back by it, rounding once.
PyResult<ProfitabilityIndex> lifted_profitability(const PyValue& rate, std::span<const PyValue> flows, int lift) {
    const PyValue lifted = lifted_flows(flows, lift);
    const ProfitabilityIndex at_lift = TRY(profitability_of(rate, lifted, TRY(qor::py::get_item(lifted, whole(0)))));
    return ProfitabilityIndex{at_lift.index, lowered(at_lift.pv_future, lift), lowered(at_lift.npv, lift)};
}

PyResult<PyValue> solve_profitability_index(std::span<const PyValue> in) {
    const PyValue rate = TRY(decimal_rate("rate", in[0]));
    const PyValue cash_flows = TRY(flow_list(in[1]));
    const PyValue investment = TRY(qor::py::get_item(cash_flows, whole(0)));
    TRY(refuse_unless(TRY(investment < 0), first_flow_not_negative_message));
    ProfitabilityIndex plain = TRY(profitability_of(rate, cash_flows, investment));
    if (below_normal(plain.pv_future)) {
        const SequenceItems flows = TRY(SequenceItems::of(cash_flows));
        const int lift = tiny_flows_lift(flows.items());
        if (lift > 0) plain = TRY(lifted_profitability(rate, flows.items(), lift));
    }
    const PyValue index = TRY(within_doubles("the profitability index", plain.index));
    return outputs({{"profitability_index", index}, {"pv_future", plain.pv_future}, {"npv", plain.npv}});
}

PyResult<PyValue> solve_payback_period(std::span<const PyValue> in) {
    const PyValue cash_flows = TRY(flow_list(in[0]));
    return outputs({{"payback", payback_flows(cash_flows)}});
}

// Whether any flow passes `test`, asking no further once one does.
template <class Test>
PyResult<bool> any_flow(std::span<const PyValue> flows, Test test) {
    for (const PyValue& cf : flows) {
        if (TRY(test(cf))) return true;
    }
    return false;
}

// The worth of the inflows compounded to the end at the reinvestment rate and of the outflows
// discounted to the start at the finance rate, over n periods.
struct MirrValues {
    PyValue terminal_value;
    PyValue pv_outflows;
};

PyResult<MirrValues> mirr_values(std::span<const PyValue> flows, const PyValue& finance_rate,
                                 const PyValue& reinvest_rate, const PyValue& n) {
    SummedTerms compounded(flows.size());
    for (std::size_t t = 0; t < flows.size(); ++t) {
        if (TRY(0 < flows[t])) compounded.add(TRY(flows[t] * compound_factor(reinvest_rate, TRY(n - whole(t)))));
    }
    // Every term is positive, so a terminal value beyond the largest double is truly that large.
    PyValue terminal_value = TRY(within_doubles("the terminal value", TRY(compounded.sum())));
    SummedTerms discounted(flows.size());
    for (std::size_t t = 0; t < flows.size(); ++t) {
        if (TRY(flows[t] < 0)) discounted.add(TRY(flows[t] / compound_factor(finance_rate, whole(t))));
    }
    PyValue pv_outflows = TRY(within_doubles("the present value of the outflows", TRY(-discounted.sum())));
    return MirrValues{std::move(terminal_value), std::move(pv_outflows)};
}

PyResult<PyValue> solve_mirr(std::span<const PyValue> in) {
    const PyValue cash_flows = TRY(flow_list(in[0]));
    const PyValue finance_rate = TRY(decimal_rate("finance_rate", in[1]));
    const PyValue reinvest_rate = TRY(decimal_rate("reinvest_rate", in[2]));
    const SequenceItems flows = TRY(SequenceItems::of(cash_flows));

    const bool inflow = TRY(any_flow(flows.items(), [](const PyValue& cf) { return 0 < cf; }));
    const bool outflow = inflow && TRY(any_flow(flows.items(), [](const PyValue& cf) { return cf < 0; }));
    TRY(refuse_unless(outflow, needs_inflow_and_outflow_message));

    // A zero flow enters neither sum but still counts in n.
    const PyValue n = TRY(len(cash_flows) - 1);
    MirrValues values = TRY(mirr_values(flows.items(), finance_rate, reinvest_rate, n));
    // Flows so small that either value falls below the normal doubles keep few digits in their
    // products with the rates' factors: the rate, which only the values' ratio decides, is
    // taken of the flows lifted by a power of two, and the values are put back by it.
    const int lift = below_normal(values.terminal_value) || below_normal(values.pv_outflows)
                         ? tiny_flows_lift(flows.items())
                         : 0;
    if (lift > 0) {
        const SequenceItems lifted = TRY(SequenceItems::of(lifted_flows(flows.items(), lift)));
        values = TRY(mirr_values(lifted.items(), finance_rate, reinvest_rate, n));
    }
    // The rate at which the outflows' worth grows into the terminal value, which keeps its
    // digits where the two are nearly equal, and its root where their ratio alone passes the
    // largest double.
    const GrowthBetween growth = TRY(growth_between(values.pv_outflows, values.terminal_value, n));
    const PyValue mirr = TRY(within_doubles("the modified internal rate of return", growth.per_period));
    return outputs({{"mirr", mirr},
                    {"terminal_value", lowered(values.terminal_value, lift)},
                    {"pv_outflows", lowered(values.pv_outflows, lift)}});
}

PyResult<PyValue> solve_irr(std::span<const PyValue> in) {
    const PyValue flows = TRY(flow_list(in[0]));
    return outputs({{"irr", irr_core(flows)}});
}

// The NPV at the reported rate relative to the discounted size of the flows, taken as they
// arrived; irr_core is not run a second time.
PyResult<PyValue> recheck_irr(const PyValue& first, const PyValue& fresh) {
    const PyValue rate = get(first, "irr");
    if (!TRY(qor::py::is_finite_number(rate))) return infinite_residual();
    if (TRY(rate <= -1)) return infinite_residual();
    const PyValue cash_flows = TRY(item(fresh, "cash_flows"));
    return npv_residual(rate, cash_flows);
}

constexpr SolverInput rate_and_flows[] = {required("rate"), required("cash_flows")};
constexpr SolverInput flows_only[] = {required("cash_flows")};
constexpr SolverInput flows_and_two_rates[] = {required("cash_flows"), required("finance_rate"),
                                               required("reinvest_rate")};

constexpr ProcedureRow rows[] = {
    {"irr", flows_only, solve_irr, recheck_irr, compounding_past_the_doubles},
    {"mirr", flows_and_two_rates, solve_mirr, nullptr,
     {"the compounding at the rates over the periods"}},
    {"npv", rate_and_flows, solve_npv, recheck_npv, compounding_past_the_doubles},
    {"payback_period", flows_only, solve_payback_period},
    {"profitability_index", rate_and_flows, solve_profitability_index, nullptr, compounding_past_the_doubles},
};

}  // namespace

std::span<const ProcedureRow> capital_budgeting_rows() { return rows; }

}  // namespace valmora

// Comparing projects over cash flows [CF0, CF1, ..., CFn]: the rate at which two projects
// are worth the same, the level payment equivalent to a project's NPV, and how long the
// discounted flows take to recover the investment.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/annuity_factors.h"
#include "procedures/kernels/cash_flows.h"
#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/near_zero.h"
#include "procedures/kernels/sequence_items.h"
#include "py/builtins.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view unequal_lengths_message =
    "the two projects need cash flows over the same periods (lists of equal length)";

// The rate and the flows that the discounting procedures start from: a decimal rate
// strictly between -1.0 and 1.0, then at least two finite flows, as floats.
PyResult<std::pair<PyValue, PyValue>> rate_and_flows(std::span<const PyValue> in) {
    PyValue rate = TRY(require_rate("rate", in[0], TRY(-real(1.0)), real(1.0)));
    PyValue cash_flows = TRY(floats_at_least("cash_flows", in[1], 2));
    return std::pair{std::move(rate), std::move(cash_flows)};
}

// [x - y for (x, y) in zip(a, b)]: project A's flow less project B's, period by period.
// Flows of opposite signs near the largest double can take a difference past it; every
// difference is then taken of halves, x / 2 - y / 2, which has the same rate of return and
// keeps the differences' digits.
PyResult<PyValue> differences(const PyValue& a, const PyValue& b) {
    const SequenceItems xs = TRY(SequenceItems::of(a));
    const SequenceItems ys = TRY(SequenceItems::of(b));
    const std::size_t pairs = std::min(xs.size(), ys.size());
    std::vector<PyValue> diff;
    diff.reserve(pairs);
    bool in_range = true;
    for (std::size_t t = 0; t < pairs; ++t) {
        diff.push_back(TRY(xs[t] - ys[t]));
        in_range = in_range && TRY(isfinite(diff.back()));
    }
    if (!in_range) {
        for (std::size_t t = 0; t < pairs; ++t) diff[t] = TRY(xs[t] / 2 - ys[t] / 2);
    }
    return qor::py::make_list(std::move(diff));
}

// The rate at which two projects have equal NPV: the IRR of the differences A - B, with
// the common NPV at that rate.
PyResult<PyValue> solve_crossover_rate(std::span<const PyValue> in) {
    const PyValue a = TRY(floats_at_least("cash_flows_a", in[0], 2));
    const PyValue b = TRY(floats_at_least("cash_flows_b", in[1], 2));
    TRY(refuse_unless(TRY(len(a)) == TRY(len(b)), unequal_lengths_message));
    const PyValue diff = TRY(differences(a, b));
    const PyValue crossover_rate = TRY(irr_core(diff));
    // The root is found afresh for the common NPV; it is the same rate. It is found before the
    // outputs are listed: leaving a braced initializer early would leave its built items
    // unreleased.
    const PyValue again = TRY(irr_core(diff));
    return outputs({{"crossover_rate", crossover_rate}, {"npv_at_crossover", npv_value(again, a)}});
}

// How far the reported rate and common NPV are from their definitions, relative to the
// discounted size of the flows; the root finder is not run again.
PyResult<PyValue> recheck_crossover_rate(const PyValue& first, const PyValue& fresh) {
    const PyValue r = get(first, "crossover_rate");
    if (!TRY(qor::py::is_finite_number(r))) return infinite_residual();
    if (TRY(r <= -1)) return infinite_residual();
    const PyValue a = TRY(item(fresh, "cash_flows_a"));
    const PyValue b = TRY(item(fresh, "cash_flows_b"));
    const PyValue diff = TRY(differences(a, b));
    const PyValue rate_gap = TRY(npv_residual(r, diff));
    const PyValue c = get(first, "npv_at_crossover", infinite_residual());
    // A common NPV beyond the float range is no answer: measured against an NPV that
    // overflowed alike, its gap would be NaN and drop out of the comparison below.
    if (!TRY(qor::py::is_finite_number(c))) return infinite_residual();
    const PyValue npv_gap = TRY(abs(c - npv_value(r, a)) / max_of(1.0, npv_scale(r, a)));
    return max_of(rate_gap, npv_gap);
}

// The level payment over the project's life whose present value is the project's NPV.
PyResult<PyValue> solve_equivalent_annual_annuity(std::span<const PyValue> in) {
    const auto [rate, cash_flows] = TRY(rate_and_flows(in));
    const PyValue n = TRY(len(cash_flows) - 1);
    const PyValue npv = TRY(npv_value(rate, cash_flows));
    if (past_largest(npv)) return beyond_largest({"the net present value"});
    if (rate == 0) return outputs({{"eaa", npv / n}, {"npv", npv}});
    const PyValue npv_at_rate = TRY(npv * rate);
    // A small NPV at a rate near zero puts NPV x rate among the subnormals, keeping few digits
    // or none, though the level payment, about NPV / n, is an ordinary double: the rate is then
    // divided first by the share that the payments repay, a ratio near 1 / n.
    if (below_normal(npv_at_rate) && !is_zero(npv)) {
        return outputs({{"eaa", npv * (rate / repaid_share(rate, n))}, {"npv", npv}});
    }
    return outputs({{"eaa", npv_at_rate / repaid_share(rate, n)}, {"npv", npv}});
}

// (1 + rate)^t rounded to zero: a rate near -100% compounded over many periods.
qor::py::Failure vanished_growth(const PyValue& rate, std::size_t t) {
    const std::string period = std::to_string(t);
    const double decade = static_cast<double>(t) * std::log1p(rate.as_float()) / std::numbers::ln10;
    return vanished("(1 + rate) ** " + period, decade, "the cash flow of period " + period + " divides by it");
}

// A discounted flow CFt / (1 + rate)^t as m 2^e, its significand and exponent apart, where
// the quotient passes the largest double or the power lies among the subnormals with few of
// its digits: the significands are divided, and a subnormal power is taken in two halves.
// Unlike a wide double's, the quotient of the significands is not brought back into
// [0.5, 1): the one power of two the flows are scaled by is read off these exponents, and
// flows far below the largest round among the subnormals at that scale.
struct SplitFlow {
    double significand;
    int exponent;
};

PyResult<SplitFlow> split_discounted(const PyValue& flow, const PyValue& rate, std::int64_t t, const PyValue& growth) {
    int exponent = 0;
    double significand = std::frexp(flow.as_float(), &exponent);
    const auto divide_by = [&](double factor) {
        int factor_exponent = 0;
        significand /= std::frexp(factor, &factor_exponent);
        exponent -= factor_exponent;
    };
    if (below_normal(growth)) {
        divide_by(TRY(compound_factor(rate, whole(t / 2))).as_float());
        divide_by(TRY(compound_factor(rate, whole(t - t / 2))).as_float());
    } else {
        divide_by(growth.as_float());
    }
    return SplitFlow{significand, exponent};
}

// Whether a flow divided by its growth kept its digits: it came out a normal double or zero,
// or is the flow itself, as at a growth of 1. Finite flows are floats.
bool kept_its_digits(const PyValue& discounted, const PyValue& flow) {
    if (!discounted.is(qor::py::Kind::Float)) return true;
    const double quotient = discounted.as_float();
    return normal_or_zero(quotient) || (flow.is(qor::py::Kind::Float) && quotient == flow.as_float());
}

// The payback period of the discounted flows CFt / (1 + rate)^t. Every flow is discounted
// before any is judged; since 1 + rate > 0, each keeps its sign. The payback depends only on
// the flows' ratios, so where a discounted flow passes the largest double or lies among the
// subnormals (from flows that small, keeping few of their digits), or a power of 1 + rate
// lies there, every discounted flow is taken times one power of two that brings the largest
// to about 1.
PyResult<PyValue> solve_discounted_payback(std::span<const PyValue> in) {
    const auto [rate, cash_flows] = TRY(rate_and_flows(in));
    const SequenceItems flows = TRY(SequenceItems::of(cash_flows));
    std::vector<PyValue> discounted;
    discounted.reserve(flows.size());
    bool in_range = true;
    for (std::size_t t = 0; t < flows.size(); ++t) {
        const PyValue growth = TRY(compound_factor(rate, whole(static_cast<std::int64_t>(t))));
        if (is_zero(growth)) return vanished_growth(rate, t);
        discounted.push_back(TRY(flows[t] / growth));
        in_range = in_range && !below_normal(growth) && kept_its_digits(discounted.back(), flows[t]);
    }
    if (!in_range) {
        std::vector<SplitFlow> split;
        split.reserve(flows.size());
        int largest = std::numeric_limits<int>::min();
        for (std::size_t t = 0; t < flows.size(); ++t) {
            const auto period = static_cast<std::int64_t>(t);
            split.push_back(TRY(split_discounted(flows[t], rate, period, TRY(compound_factor(rate, whole(period))))));
            if (split.back().significand != 0.0) largest = std::max(largest, split.back().exponent);
        }
        for (std::size_t t = 0; t < flows.size() && largest != std::numeric_limits<int>::min(); ++t) {
            discounted[t] = real(std::ldexp(split[t].significand, split[t].exponent - largest));
        }
    }
    return outputs({{"discounted_payback", payback_flows(qor::py::make_list(std::move(discounted)))}});
}

constexpr SolverInput rate_and_flows_inputs[] = {required("rate"), required("cash_flows")};
constexpr SolverInput two_projects[] = {required("cash_flows_a"), required("cash_flows_b")};

constexpr ProcedureRow rows[] = {
    {"crossover_rate", two_projects, solve_crossover_rate, recheck_crossover_rate, compounding_past_the_doubles},
    {"discounted_payback", rate_and_flows_inputs, solve_discounted_payback, nullptr, compounding_past_the_doubles},
    {"equivalent_annual_annuity", rate_and_flows_inputs, solve_equivalent_annual_annuity, nullptr,
     compounding_past_the_doubles},
};

}  // namespace

std::span<const ProcedureRow> project_comparison_rows() { return rows; }

}  // namespace valmora

/*
 * Charges each re-solve of a figure request against one EvaluationBudget record, and stops the
 * request at a count of evaluations, a total of work units or a span of clock time.
 * requested_evaluation_limit and requested_solve_ms read the request, start_budget makes the
 * record, and budgeted_solve alone advances its counters. The first budgeted_solve measures the
 * cost of one solve without a work limit. That cost enables work_allowance, from which
 * solve_work_step sizes the limit of each later solve. evaluation_allowed and
 * remaining_evaluations read the same three bounds to say whether, and how often, solving may go
 * on.
 */
#include "figures/budget.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/solve.h"
#include "figures/saturating.h"
#include "num/decimal_literal.h"
#include "py/work_limit.h"

namespace qor::figures {

namespace {

// With the requester's solve time known, a costly procedure keeps the full evaluation count.
constexpr std::uint64_t costly_solve = 20'000;
// With the solve time known, the allowance is this many milliseconds' worth of solves...
constexpr double allowance_ms = 450.0;
// ...but never more than this many solves.
constexpr double allowance_max_solves = 400.0;

// Stateless; steady_clock() hands out its one static instance to every budget.
class SteadyClock final : public MonotonicClock {
public:
    MonotonicInstant now() const override { return std::chrono::steady_clock::now(); }
};

// Runs one solve under a work limit and lifts the limit on every way out, so no later code
// of the thread runs under a stale limit.
class WorkLimitScope {
public:
    explicit WorkLimitScope(std::uint64_t step) { py::begin_work_budget(step); }
    WorkLimitScope(const WorkLimitScope&) = delete;
    WorkLimitScope& operator=(const WorkLimitScope&) = delete;
    // Lifting clears active_ first, so end_work_budget is called once per scope whether the scope
    // ends by lift, return or exception.
    ~WorkLimitScope() {
        if (active_) py::end_work_budget();
    }

    // Lifts the limit now; true when the solve ran into it.
    bool lift() {
        active_ = false;
        return py::end_work_budget();
    }

private:
    bool active_ = true;
};

// The view points into budget.target, which lives for the whole call.
engine::SolveAnswer solve_with(const EvaluationBudget& budget, std::span<const coerce::InputEntry> inputs) {
    std::optional<std::string_view> target;
    if (budget.target) target = *budget.target;
    return engine::solve(*budget.model, budget.key, inputs, target);
}

// An unsigned decimal integer, "+" allowed, saturating; none for any other text.
std::optional<std::uint64_t> unsigned_decimal(std::string_view text) {
    // "+12" gives 12; "", "+", "-3" and "1.5" give none; a very long digit string saturates at the
    // largest uint64 instead of wrapping.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = saturating_add(saturating_mul(value, 10), static_cast<std::uint64_t>(c - '0'));
    }
    return value;
}

}  // namespace

const MonotonicClock& steady_clock() noexcept {
    static const SteadyClock clock;
    return clock;
}

std::uint64_t requested_evaluation_limit(const json::JsonValue* budget_member) {
    std::optional<std::uint64_t> asked;
    if (budget_member && budget_member->is_number()) asked = unsigned_decimal(budget_member->number_text());
    // A budget of "1e3" or "-5" is not plain digits, so it counts as absent and gives 400; "999"
    // is cut to 400.
    const std::uint64_t limit = std::min(asked.value_or(max_evaluations), max_evaluations);
    return limit == 0 ? 1 : limit;
}

std::optional<double> requested_solve_ms(const json::JsonValue* ms_member) {
    if (!ms_member || !ms_member->is_number()) return std::nullopt;
    const std::optional<double> ms = num::read_decimal_literal(ms_member->number_text());
    // isfinite rejects NaN and infinities; the comparison then rejects 0 and negatives.
    if (!ms || !std::isfinite(*ms) || !(*ms > 0.0)) return std::nullopt;
    return ms;
}

EvaluationBudget start_budget(const pack::ModelPack& model, std::string key, std::optional<std::string> target,
                              std::uint64_t limit, std::optional<double> solve_ms, const MonotonicClock& clock) {
    EvaluationBudget budget;
    budget.solve_ms = solve_ms;
    // Both time bounds measure from this instant.
    budget.started_at = clock.now();
    budget.clock = &clock;
    budget.model = &model;
    budget.key = std::move(key);
    budget.target = std::move(target);
    budget.limit = limit;
    return budget;
}

std::uint64_t effective_limit(const EvaluationBudget& budget) noexcept {
    // With a known solve time and a costly solve, the work allowance is what limits the request,
    // so the count is lifted to 400.
    if (budget.solve_ms && budget.solve_cost && *budget.solve_cost >= costly_solve) return max_evaluations;
    return budget.limit;
}

std::optional<std::uint64_t> work_allowance(const EvaluationBudget& budget) noexcept {
    if (!budget.solve_cost) return std::nullopt;
    const std::uint64_t cost = *budget.solve_cost;
    if (budget.solve_ms) {
        // A 3 ms solve gives 450 / 3 = 150 solves; at a cost of 5000 that allows 750,000 units. A
        // 0.5 ms solve would give 900 and is capped at 400. Without a solve time, cost 2000 and
        // limit 400 give 2000 * 400 * 3 / 2 = 1,200,000.
        const double solves = std::min(allowance_ms / *budget.solve_ms, allowance_max_solves);
        return saturating_u64(solves * static_cast<double>(cost));
    }
    return saturating_mul(saturating_mul(cost, budget.limit), 3) / 2;
}

std::optional<std::uint64_t> solve_work_step(const EvaluationBudget& budget) noexcept {
    const std::optional<std::uint64_t> allowance = work_allowance(budget);
    if (!allowance) return std::nullopt;
    const std::uint64_t cost = *budget.solve_cost;
    const std::uint64_t remaining = saturating_sub(*allowance, budget.work_used);
    // Cost 2000, allowance 1,200,000 and 2000 used give max(3000, 150,000) = 150,000, within the
    // 1,198,000 left. The floor of 1 keeps the limit given to the runtime from ever being 0.
    const std::uint64_t step = std::min(std::max(saturating_add(cost, cost / 2), *allowance / 8), remaining);
    return step == 0 ? 1 : step;
}

std::uint64_t elapsed_microseconds(const EvaluationBudget& budget) {
    const auto elapsed = budget.clock->now() - budget.started_at;
    // A clock that reads earlier than the start gives a negative count, which must not be cast to
    // unsigned.
    if (elapsed.count() <= 0) return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

bool evaluation_allowed(const EvaluationBudget& budget) {
    if (budget.evaluations >= effective_limit(budget)) return false;
    if (const auto allowance = work_allowance(budget); allowance && *allowance <= budget.work_used) return false;
    return elapsed_microseconds(budget) < time_limit_microseconds;
}

std::optional<engine::SolveAnswer> budgeted_solve(EvaluationBudget& budget, std::span<const coerce::InputEntry> inputs) {
    // Every way out returns this one object, so the answer is never moved on its way out.
    std::optional<engine::SolveAnswer> answer;
    // Cleared first, so a refused evaluation never reports the previous solve's interruption.
    budget.interrupted = false;
    if (!evaluation_allowed(budget)) return answer;
    // Counted before the solve, so an evaluation that fails or is interrupted still uses up one of
    // the count.
    budget.evaluations = saturating_add(budget.evaluations, 1);

    if (!budget.solve_cost) {
        // The first evaluation measures what one solve costs, so it runs without a limit.
        const std::uint64_t before = py::solve_work_counter();
        answer.emplace(solve_with(budget, inputs));
        // Floored at min_solve_cost, so the allowance and the step derived from this cost are
        // never 0.
        const std::uint64_t cost = std::max(saturating_sub(py::solve_work_counter(), before), min_solve_cost);
        budget.solve_cost = cost;
        budget.work_used = cost;
    } else {
        // Present here because solve_cost is set and work_allowance therefore has a value.
        const std::uint64_t step = *solve_work_step(budget);
        const std::uint64_t before = py::solve_work_counter();
        {
            WorkLimitScope scope(step);
            answer.emplace(solve_with(budget, inputs));
            // Lifted inside the block, so the scope's destructor does nothing more and the counter
            // below is read with no limit in place.
            budget.interrupted = scope.lift();
        }
        // The work actually used is charged, not the step, so a solve that stops early leaves the
        // rest of the allowance for later ones.
        const std::uint64_t used = saturating_sub(py::solve_work_counter(), before);
        budget.work_used = saturating_add(budget.work_used, used);
        budget.limited_work = saturating_add(budget.limited_work, used);
        budget.limited_solves = saturating_add(budget.limited_solves, 1);
    }
    // The evaluation and its work stay charged even when the answer is thrown away.
    if (budget.interrupted || answer->outcome != engine::status::solved) answer.reset();
    return answer;
}

std::uint64_t remaining_evaluations(const EvaluationBudget& budget) {
    std::uint64_t left = saturating_sub(effective_limit(budget), budget.evaluations);
    if (const auto allowance = work_allowance(budget)) {
        // The mean of the limited solves is preferred; before any exists, the measured first cost
        // stands in. An allowance of 1,200,000 with 302,000 used and a mean of 150,000 leaves 5
        // more.
        const std::uint64_t average = std::max<std::uint64_t>(
            budget.limited_solves > 0 ? budget.limited_work / budget.limited_solves : *budget.solve_cost, 1);
        left = std::min(left, saturating_sub(*allowance, budget.work_used) / average);
    }
    const std::uint64_t elapsed = elapsed_microseconds(budget);
    if (elapsed >= time_limit_microseconds) return 0;
    // No pace is known before the first evaluation, so only the count and work bounds apply.
    if (budget.evaluations == 0) return left;
    // 10 evaluations in 50,000 µs give a pace of 5,000 µs; the 200,000 µs left then allow 40 more.
    const std::uint64_t pace = std::max<std::uint64_t>(elapsed / budget.evaluations, 1);
    return std::min(left, (time_limit_microseconds - elapsed) / pace);
}

}  // namespace qor::figures

#pragma once

// The evaluation budget of one figure request. Figures re-solve the procedure with one input
// changed, again and again; every such evaluation is charged here, and the request as a whole
// is bounded three ways: a count of evaluations, a total of runtime work units, and a span of
// wall-clock time read from a monotonic clock the budget is given. A single slow evaluation is
// cut off by the runtime's per-thread work limit, which the budget sets around each solve.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "coerce/input_value.h"
#include "engine/answer.h"
#include "json/json.h"
#include "pack/model_pack.h"

namespace qor::figures {

using MonotonicInstant = std::chrono::steady_clock::time_point;

// Where a budget reads the time. The program uses `steady_clock()`; tests use a clock they
// move by hand, so that no test depends on how fast the machine runs.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual MonotonicInstant now() const = 0;
};

// The system's steady clock; stateless, shared by every budget.
const MonotonicClock& steady_clock() noexcept;

// Most evaluations one request may start.
inline constexpr std::uint64_t max_evaluations = 400;
// No evaluation starts once this much time has passed since the request began.
inline constexpr std::uint64_t time_limit_microseconds = 250'000;
// A solve that does less work than this is charged as this much.
inline constexpr std::uint64_t min_solve_cost = 2000;

// One figure request's budget. The fields are the record the planner and the renderers
// share; `budgeted_solve` is the only thing that advances the counters.
struct EvaluationBudget {
    std::optional<double> solve_ms;            // the requester's time of one solve, when given
    std::optional<std::uint64_t> solve_cost;   // work units of one solve, at least 2000 once known
    MonotonicInstant started_at;
    const MonotonicClock* clock = nullptr;     // not owned; outlives the budget
    const pack::ModelPack* model = nullptr;    // not owned; outlives the budget
    std::string key;
    std::optional<std::string> target;
    std::uint64_t evaluations = 0;     // evaluations started so far
    std::uint64_t limit = max_evaluations;
    std::uint64_t limited_work = 0;    // work of the solves that ran under a work limit
    std::uint64_t limited_solves = 0;
    std::uint64_t work_used = 0;       // work charged against the allowance
    bool interrupted = false;          // the last limited solve ran into its work limit
};

// The evaluation limit a request asks for with its "budget" member (null when absent): a
// number written as an unsigned decimal integer, "+" allowed, counts; anything else is
// absent and gives 400. At most 400; 0 gives 1.
std::uint64_t requested_evaluation_limit(const json::JsonValue* budget_member);

// The requester's solve time from its "ms" member (null when absent): present only for a
// number that reads as a finite value above 0.
std::optional<double> requested_solve_ms(const json::JsonValue* ms_member);

// A fresh budget that starts now by `clock`, with no evaluations and the cost not yet known.
EvaluationBudget start_budget(const pack::ModelPack& model, std::string key, std::optional<std::string> target,
                              std::uint64_t limit, std::optional<double> solve_ms, const MonotonicClock& clock);

// 400 when the requester's solve time is known and a solve costs at least 20000 units;
// otherwise the request's limit.
std::uint64_t effective_limit(const EvaluationBudget& budget) noexcept;

// The work units all evaluations of the request may use; none while the cost is unknown.
std::optional<std::uint64_t> work_allowance(const EvaluationBudget& budget) noexcept;

// The work limit the next evaluation runs under: about one and a half solves, or an eighth
// of the allowance when that is more, never more than what is left (and at least 1). None
// while the cost is unknown (the first evaluation measures it without a limit).
std::optional<std::uint64_t> solve_work_step(const EvaluationBudget& budget) noexcept;

// Whole microseconds since the budget started; 0 when the clock reads earlier.
std::uint64_t elapsed_microseconds(const EvaluationBudget& budget);

// True when `budgeted_solve` would start an evaluation now: fewer evaluations than the
// effective limit, work left in the allowance once the cost is known, and time left.
bool evaluation_allowed(const EvaluationBudget& budget);

// One evaluation charged to the budget. Present only when the budget allowed it, it finished
// within its work limit and its outcome is "SOLVED". The thread's work limit is lifted again
// on every way out.
std::optional<engine::SolveAnswer> budgeted_solve(EvaluationBudget& budget, std::span<const coerce::InputEntry> inputs);

// How many more evaluations the budget allows at the pace, and the work per solve, seen so far.
std::uint64_t remaining_evaluations(const EvaluationBudget& budget);

}  // namespace qor::figures

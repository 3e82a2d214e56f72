#pragma once

// The figures of one solved answer: up to four, chosen and drawn in a fixed order of
// priority (the headline swept over its strongest input, the headline for every choice of a
// choice input, diagrams of structured inputs and answers, the grid of two inputs, further
// sweeps, prefixes of texts, and the computed values themselves). Every re-evaluation of the
// procedure is charged to one budget of at most 400 evaluations and 250 ms; whatever cannot
// be drawn within it is simply absent, so an empty list is a normal result.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/answer_cache.h"
#include "figures/budget.h"
#include "figures/figure.h"
#include "figures/figure_request.h"
#include "pack/model_pack.h"

namespace qor::figures {

struct FigurePlan {
    std::vector<Figure> figures;  // 0 to 4, in the order of priority
    std::uint64_t evaluations = 0;  // evaluations the budget started
    std::uint64_t limit = 0;        // the request's evaluation limit
};

// Plans the figures of `request`. `cached` is the answer the caller has just computed for
// this very request, with the work it took: when it is "SOLVED" it is used as is and its
// work seeds the cost of a solve; otherwise the request is solved once more. The budget's
// time runs on `clock`.
FigurePlan plan_figures(const pack::ModelPack& model, const FigureRequest& request,
                        std::optional<engine::CachedAnswerHit> cached, const MonotonicClock& clock);

}  // namespace qor::figures

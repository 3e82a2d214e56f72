#pragma once

// One request of the fixture pack as the planner holds it when its figures run: the entered
// inputs, the answer solved once through the real `solve`, the declared inputs, the plotted
// headline and a fresh budget on a clock that moves only when a test moves it.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/solve.h"
#include "figures/budget.h"
#include "figures/figure.h"
#include "figures/figure_context.h"
#include "figures/outputs.h"
#include "figures/records.h"
#include "figures/testing/fixture_pack.h"
#include "figures/testing/manual_clock.h"
#include "figures/support/request_entries.h"

namespace qor::figures::testing {

class SolvedRequest {
public:
    // Solves `inputs` once; the headline is the first output and the summary a placeholder.
    SolvedRequest(std::string_view key, std::vector<coerce::InputEntry> inputs,
                  std::uint64_t limit = max_evaluations)
        : inputs_(std::move(inputs)) {
        const engine::SolveAnswer answer = engine::solve(fixture_pack(), key, inputs_, std::nullopt);
        EXPECT_EQ(answer.outcome, "SOLVED") << answer.message;
        context.outputs = output_value(fixture_pack(), key, answer);
        if (!context.outputs.empty()) context.selectors = {{context.outputs.front().symbol, std::nullopt}};
        context.summary = "the headline";
        context.specs = input_specs(fixture_pack(), key);
        context.inputs = inputs_;
        budget = start_budget(fixture_pack(), std::string(key), std::nullopt, limit, std::nullopt, clock);
    }
    SolvedRequest(const SolvedRequest&) = delete;
    SolvedRequest& operator=(const SolvedRequest&) = delete;

    const coerce::InputEntry& input(std::string_view name) const {
        for (const coerce::InputEntry& entry : inputs_) {
            if (entry.name == name) return entry;
        }
        ADD_FAILURE() << "no input " << name;
        return inputs_.front();
    }

    ManualClock clock;
    FigureContext context;
    EvaluationBudget budget;

private:
    std::vector<coerce::InputEntry> inputs_;
};

}  // namespace qor::figures::testing

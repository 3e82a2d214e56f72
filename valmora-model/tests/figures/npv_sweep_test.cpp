#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "figures/budget.h"
#include "figures/outputs.h"
#include "figures/sweep_plot.h"
#include "lib/model.h"

namespace valmora {
namespace {

using qor::coerce::InputEntry;
using qor::coerce::InputValue;
using namespace qor::figures;

// A clock that never moves, so the sweep is never cut short by time.
class FrozenClock final : public MonotonicClock {
public:
    MonotonicInstant now() const override { return {}; }
};

// The worked example of npv swept over its rate, with the context and candidate built as the
// planner builds them for the first sweep of the request (41 samples).
TEST(NpvSweep, TheWorkedExampleSweptOverItsRate) {
    const qor::pack::ModelPack& pack = pack_model();
    const std::vector<InputEntry> inputs = {{"rate", InputValue::text("0.1")},
                                            {"cash_flows", InputValue::text("-1000, 300, 400, 500")}};
    const qor::engine::SolveAnswer answer = qor::engine::solve(pack, "npv", inputs, std::nullopt);
    ASSERT_EQ(answer.outcome, "SOLVED");

    FigureContext context;
    context.primary = "npv";
    context.outputs = output_value(pack, "npv", answer);
    context.selectors = {{"npv", std::nullopt}};
    context.summary = "npv = -21.04";
    context.inputs = inputs;

    Variation rate;
    rate.input_name = "rate";
    rate.label = "discount rate per period (decimal)";
    rate.value = 0.1;
    rate.selectors = context.selectors;

    const FrozenClock clock;
    EvaluationBudget budget = start_budget(pack, "npv", std::nullopt, max_evaluations, std::nullopt, clock);
    const std::optional<FigureContent> figure = sweep_plot(budget, context, rate, 41);
    ASSERT_TRUE(figure);
    EXPECT_EQ(budget.evaluations, 40u);
    EXPECT_EQ(figure->title, "Net present value as discount rate per period (decimal) varies");
    EXPECT_NE(figure->body.find(">npv = -21.04 at rate = 0.1</text>"), std::string::npos) << figure->body;
    EXPECT_EQ(figure->caption,
              "Net present value as rate runs from 0.025 to 0.175, every other input as you entered it (41 "
              "solutions). Marked: your rate = 0.1 gives npv = -21.04.");
}

}  // namespace
}  // namespace valmora

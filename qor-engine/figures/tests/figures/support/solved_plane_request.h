#pragma once

// A request of the fixture pack solved through the real solve and laid out as the planner
// hands it to the plane diagram: the inputs as given, the answer's outputs, and one
// declared input record per input of the procedure.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coerce/input_value.h"
#include "engine/solve.h"
#include "figures/figure.h"
#include "figures/figure_context.h"
#include "figures/outputs.h"
#include "figures/records.h"
#include "figures/testing/fixture_pack.h"
#include "json/json.h"
#include "figures/testing/document_check.h"
#include "figures/support/request_entries.h"

namespace qor::figures::testing {

class SolvedPlaneRequest {
public:
    // Solved: the outputs are the answer's.
    SolvedPlaneRequest(std::string_view key, std::vector<coerce::InputEntry> inputs) : inputs_(std::move(inputs)) {
        const engine::SolveAnswer answer = engine::solve(fixture_pack(), key, inputs_, std::nullopt);
        EXPECT_EQ(answer.outcome, "SOLVED") << key << ": " << answer.message;
        declare(key, output_value(fixture_pack(), key, answer));
    }

    // Not solved: outputs that no solve of the pack gives, set by hand.
    SolvedPlaneRequest(std::string_view key, std::vector<coerce::InputEntry> inputs, std::vector<OutputValue> outputs)
        : inputs_(std::move(inputs)) {
        declare(key, std::move(outputs));
    }

    SolvedPlaneRequest(const SolvedPlaneRequest&) = delete;
    SolvedPlaneRequest& operator=(const SolvedPlaneRequest&) = delete;

    FigureContext context;

private:
    // The declared inputs as the planner lays them out: the pack's record of each, its type
    // ("number" when none) and its kind's unit (none for a plain number).
    void declare(std::string_view key, std::vector<OutputValue> outputs) {
        const pack::ModelPack& model = fixture_pack();
        context.outputs = std::move(outputs);
        context.summary = "the answer";
        context.inputs = inputs_;
        ASSERT_NE(pack::find_capability(model.procedures, key), nullptr) << key;
        context.specs = input_specs(model, key);
    }

    std::vector<coerce::InputEntry> inputs_;
};

// The content written into its figure document, as the planner writes it; empty when the
// document reads and renders, else what the checking tools said.
inline std::string figure_document_problems(const FigureContent& content) {
    std::vector<Figure> figures;
    write_svg(" Your inputs: as entered.", "plane", figures, content);
    if (figures.size() != 1) return "no document was written";
    return document_problems(figures.front().svg);
}

}  // namespace qor::figures::testing

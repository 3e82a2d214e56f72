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
#include "figures/outputs.h"
#include "figures/records.h"
#include "figures/testing/fixture_pack.h"
#include "json/json.h"
#include "figures/testing/document_check.h"

namespace qor::figures::testing {

// A request input written as JSON text, read the way a request's JSON is read.
inline coerce::InputEntry json_entry(std::string name, std::string_view json_text) {
    const json::ParseResult value = json::parse_json(json_text);
    EXPECT_TRUE(value.has_value()) << json_text;
    return {std::move(name), coerce::json_to_input(value.value_or(json::JsonValue()))};
}

inline coerce::InputEntry text_entry(std::string name, std::string text) {
    return {std::move(name), coerce::InputValue::text(std::move(text))};
}

// A JSON value from its text, for outputs a test sets by hand.
inline json::JsonValue json_value(std::string_view json_text) {
    const json::ParseResult value = json::parse_json(json_text);
    EXPECT_TRUE(value.has_value()) << json_text;
    return value.value_or(json::JsonValue());
}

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
        const pack::Procedure* procedure = pack::find_capability(model.procedures, key);
        ASSERT_NE(procedure, nullptr) << key;
        for (const pack::ProcedureInput& input : procedure->inputs) {
            InputSpec spec;
            spec.declared = &input;
            spec.symbol = input.symbol;
            spec.meaning = input.meaning;
            spec.type = input.type.empty() ? "number" : input.type;
            const auto kind = model.kinds.find(input.kind);
            if (input.kind != "number" && kind != model.kinds.end()) spec.unit = kind->second.unit;
            context.specs.push_back(std::move(spec));
        }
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

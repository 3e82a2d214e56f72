/*
 * Plans figures for the worked example of every procedure and checks that they stay within the
 * planner's limits and render. It also pins the first figure for npv and the timing comparison for
 * an annuity due. worked_examples reads each example from the embedded model descriptor in two
 * forms: the texts a form sends, and numbers where a text reads as one. planned solves each
 * example, wraps the answer and the work it cost as a cached hit, and plans figures with a manual
 * clock so that no figure depends on machine speed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "figures/figure_request.h"
#include "figures/plan_figures.h"
#include "figures/testing/document_check.h"
#include "figures/testing/manual_clock.h"
#include "json/json.h"
#include "lib/embedded_documents.h"
#include "lib/model.h"
#include "num/decimal_literal.h"
#include "py/work_limit.h"

namespace valmora {
namespace {

using qor::coerce::InputEntry;
using qor::coerce::InputValue;
using qor::json::JsonValue;
using namespace qor::figures;

// Holds one procedure's worked example in both forms, so that each form is planned separately and
// both must yield figures that render.
struct WorkedExample {
    std::string key;
    std::vector<InputEntry> as_texts;    // as the form sends them
    std::vector<InputEntry> as_numbers;  // every value that reads as a number sent as one
};

// The worked example of every procedure, from the model descriptor.
std::vector<WorkedExample> worked_examples() {
    const auto descriptor = qor::json::parse_json(embedded_model_descriptor());
    // An unparsable descriptor gives no examples, and the count check of 96 then reports it.
    if (!descriptor) return {};
    std::vector<WorkedExample> examples;
    for (const auto& [key, cap] : descriptor->find("caps")->members()) {
        WorkedExample example{key, {}, {}};
        for (const auto& [name, value] : cap.find("example")->members()) {
            // Each example value is a pair of text and unit. A non-empty unit is appended after a
            // space, as it would be typed into the form.
            std::string text(value.items()[0].as_string());
            if (const std::string_view unit = value.items()[1].as_string(); !unit.empty()) text += " " + std::string(unit);
            example.as_texts.push_back({name, InputValue::text(text)});
            // The whole text, unit included, must read as a decimal literal to be sent as a JSON
            // number. Otherwise the number form carries the same text as the text form.
            const std::optional<double> number = qor::num::read_decimal_literal(text);
            example.as_numbers.push_back(
                {name, number ? qor::coerce::json_to_input(JsonValue::number_text(text)) : InputValue::text(text)});
        }
        examples.push_back(std::move(example));
    }
    return examples;
}

// Solves as the compute worker does, then plans from the cached answer with a clock that never
// moves, so that no figure depends on how fast the machine runs.
FigurePlan planned(const std::string& key, const std::vector<InputEntry>& inputs) {
    FigureRequest request;
    request.key = key;
    request.inputs = inputs;
    // The work counter's difference across the solve records what this solve cost, and the cached
    // hit carries that into planning alongside the answer.
    const std::uint64_t before = qor::py::solve_work_counter();
    qor::engine::SolveAnswer answer = qor::engine::solve(pack_model(), key, inputs, std::nullopt);
    // This is EXPECT, not ASSERT, so planning still runs on an unsolved answer and its figures are
    // still checked.
    EXPECT_EQ(answer.outcome, "SOLVED") << key;
    const qor::engine::CachedAnswerHit cached{std::move(answer), qor::py::solve_work_counter() - before};
    const qor::figures::testing::ManualClock frozen;
    return plan_figures(pack_model(), request, cached, frozen);
}

TEST(WorkedExampleFigures, EveryExampleAsTextsOrNumbersGivesFiguresThatRender) {
    const std::vector<WorkedExample> examples = worked_examples();
    ASSERT_EQ(examples.size(), 96u);
    std::vector<std::string> documents;
    for (const WorkedExample& example : examples) {
        for (const auto* inputs : {&example.as_texts, &example.as_numbers}) {
            const FigurePlan plan = planned(example.key, *inputs);
            EXPECT_LE(plan.figures.size(), max_figures) << example.key;
            EXPECT_LE(plan.evaluations, max_evaluations) << example.key;
            for (const Figure& figure : plan.figures) {
                documents.push_back(figure.svg);
                EXPECT_FALSE(figure.title.empty()) << figure.slug;
                EXPECT_FALSE(figure.caption.empty()) << figure.slug;
            }
        }
    }
    // All collected SVG documents are checked together; an empty result means none of them had a
    // problem.
    EXPECT_EQ(qor::figures::testing::documents_problems(documents), "");
}

TEST(WorkedExampleFigures, NpvIsFirstSweptOverItsRate) {
    const FigurePlan plan = planned("npv", {{"rate", InputValue::text("0.1")},
                                            {"cash_flows", InputValue::text("-1000, 300, 400, 500")}});
    ASSERT_FALSE(plan.figures.empty());
    const Figure& first = plan.figures.front();
    EXPECT_EQ(first.slug, "npv-live-1");
    EXPECT_EQ(first.title, "Net present value as discount rate per period (decimal) varies");
    EXPECT_NE(first.svg.find(">npv = -21.04</text>"), std::string::npos) << first.svg;
    // The sweep centres on the entered rate, with 0.1 midway between 0.025 and 0.175, and the
    // caption ends by echoing the inputs as entered.
    EXPECT_EQ(first.caption,
              "Net present value as rate runs from 0.025 to 0.175, every other input as you entered it (41 "
              "solutions). Marked: your rate = 0.1 gives npv = -21.04. Your inputs: rate = 0.1, cash_flows = "
              "-1000, 300, 400, 500.");
}

TEST(WorkedExampleFigures, AnAnnuityDueIsComparedWithTheOrdinaryOne) {
    const FigurePlan plan = planned("present_value_annuity", {{"payment", InputValue::text("100")},
                                                              {"rate", InputValue::text("0.05")},
                                                              {"periods", InputValue::text("10")},
                                                              {"timing", InputValue::text("due")}});
    const auto choice = std::ranges::find_if(plan.figures, [](const Figure& figure) {
        return figure.caption.starts_with("Value today of the payments for every choice of timing");
    });
    ASSERT_NE(choice, plan.figures.end());
    // Due payments each arrive one period earlier, so the due value is the ordinary one times
    // 1.05: 772.17 x 1.05 = 810.78, shown as 810.8.
    EXPECT_EQ(choice->caption,
              "Value today of the payments for every choice of timing, every other input as you entered it "
              "(highlighted: your choice). ordinary: 772.2; due: 810.8. Your inputs: payment = 100, rate = 0.05, "
              "periods = 10, timing = due.");
}

}  // namespace
}  // namespace valmora

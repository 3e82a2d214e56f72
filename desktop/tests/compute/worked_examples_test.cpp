// Each procedure's worked example and documented question, as the desktop uses them: the
// example computes and explains itself, and the question reads as its own procedure.

#include <gtest/gtest.h>

#include <string>

#include "ask/read_question.h"
#include "compute/worked_example.h"
#include "data/model_descriptor.h"
#include "explain/fill_explanation.h"
#include "json/json.h"
#include "lib/model.h"

namespace {

using qor::json::JsonValue;

std::string text_of(const JsonValue& object, std::string_view member) {
    const JsonValue* value = object.find(member);
    return value && value->is_string() ? std::string(value->as_string()) : std::string("(none)");
}

TEST(WorkedExamples, SolveAndFillTheStandardTemplateElseTheShortOne) {
    const auto& descriptor = torvik::data::model_descriptor(0);
    for (const auto& [key, cap] : descriptor.caps) {
        SCOPED_TRACE(key);
        const auto* templates = descriptor.find_explain(key);
        const auto computed = torvik::compute::compute_worked_example(valmora::pack_model(), key, cap, templates);
        ASSERT_EQ(text_of(computed.answer, "outcome"), "SOLVED") << text_of(computed.answer, "message");
        if (key == "bs_greeks" || key == "per_unit_tax") {
            // The records without templates are solved and left unexplained.
            EXPECT_EQ(templates, nullptr);
            EXPECT_FALSE(computed.explanation.has_value());
            continue;
        }
        ASSERT_NE(templates, nullptr);
        ASSERT_TRUE(computed.explanation.has_value());

        // Only a template that names an input the example leaves at its default falls back:
        // the annuity's timing, the historical VaR's portfolio value, the monopoly's fixed cost,
        // the Solow model's technology growth.
        const auto standard = qor::explain::fill_explanation(*templates->standard, computed.context);
        if (key == "future_value_annuity" || key == "historical_var" || key == "monopoly" ||
            key == "solow_steady_state") {
            EXPECT_FALSE(standard.has_value());
            EXPECT_EQ(computed.explanation, qor::explain::fill_explanation(*templates->short_text, computed.context));
        } else {
            EXPECT_EQ(computed.explanation, standard);
        }
    }
}

TEST(WorkedExamples, EachQuestionReadsAsItsOwnProcedure) {
    for (const auto& [key, cap] : torvik::data::model_descriptor(0).caps) {
        const JsonValue outcome = qor::ask::read_question(valmora::pack_model(), cap.question);
        EXPECT_EQ(text_of(outcome, "capability"), key) << cap.question;
        EXPECT_EQ(text_of(outcome, "outcome"), "SOLVED") << cap.question << ": " << text_of(outcome, "message");
    }
}

}  // namespace

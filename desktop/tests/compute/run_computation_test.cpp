/*
 * Tests run_computation on the valmora model with forms from capability_form. The tests check the
 * request JSON it builds, the outcome, rows, headline and explanation it returns, and what it
 * leaves in the engine's answer cache. form_of fetches a capability's prefilled form; for an
 * unknown key it records a failure and returns an empty form instead of stopping.
 * answer_cached_for parses the request text back into JSON and asks find_cached_answer, so a test
 * can see whether the solve left an answer cached.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "compute/capability_form.h"
#include "compute/desktop_services.h"
#include "engine/answer_cache.h"
#include "json/json.h"
#include "lib/model.h"

namespace torvik::compute {
namespace {

CapabilityForm form_of(std::string_view key) {
    std::optional<CapabilityForm> form = capability_form(key);
    EXPECT_TRUE(form) << key;
    return form ? std::move(*form) : CapabilityForm{};
}

bool answer_cached_for(const std::string& request_text) {
    const auto request = qor::json::parse_json(request_text);
    // Text that does not parse counts as not cached.
    return request && qor::engine::find_cached_answer(*request).has_value();
}

TEST(RunComputation, TheWorkedExampleOfNpvIsSolvedShownAndExplained) {
    const ComputeResult result = run_computation(valmora::model_entry, form_of("npv"));
    EXPECT_EQ(result.request, R"({"key":"npv","inputs":{"rate":"0.1","cash_flows":"-1000, 300, 400, 500"},"target":null})");
    EXPECT_EQ(result.outcome, "SOLVED");
    EXPECT_TRUE(result.solved);
    EXPECT_EQ(result.message, "");
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].symbol, "npv");
    EXPECT_EQ(result.rows[0].meaning, "net present value");
    EXPECT_EQ(result.rows[0].full, "-21.036814425244188");
    EXPECT_FALSE(result.rows[0].shown.empty());
    EXPECT_EQ(result.rows[0].unit, "");
    EXPECT_TRUE(result.headline.starts_with("Net present value")) << result.headline;
    ASSERT_TRUE(result.explanation);
    EXPECT_NE(result.explanation->find("0.1"), std::string::npos) << *result.explanation;
    EXPECT_GE(result.elapsed_ms, 0.0);
    // The figures that follow on this thread find the answer without solving again.
    EXPECT_TRUE(answer_cached_for(result.request));
}

TEST(RunComputation, BlankFieldsAndUnitsOfPureNumbersAreNotSent) {
    CapabilityForm form = form_of("npv");
    // The rate is trimmed, and its unit is dropped because its base unit is "1". The blank cash
    // flows are left out, so npv lacks an input and cannot be solved.
    form.fields[0].value_entry = "  0.1  ";
    form.fields[0].unit_entry = "m";  // a pure number takes no unit, whatever was typed
    form.fields[1].value_entry = " \t ";
    const ComputeResult result = run_computation(valmora::model_entry, form);
    EXPECT_EQ(result.request, R"({"key":"npv","inputs":{"rate":"0.1"},"target":null})");
    EXPECT_NE(result.outcome, "SOLVED");
    EXPECT_FALSE(result.solved);
    EXPECT_FALSE(result.message.empty());
    EXPECT_TRUE(result.rows.empty());
    // An unsolved result carries no rows, an empty headline and no explanation, only an outcome
    // and a message.
    EXPECT_EQ(result.headline, "");
    EXPECT_FALSE(result.explanation);
    // An unsolved answer empties this thread's cache: the figures would solve again.
    EXPECT_FALSE(answer_cached_for(result.request));
}

TEST(RunComputation, AnInvalidValueComesBackWithItsOutcomeAndMessage) {
    CapabilityForm form = form_of("present_value_annuity");
    // Index 3 is the field the message names as "timing" in this form's field order; a word it
    // cannot read makes the outcome INVALID_INPUT.
    form.fields[3].value_entry = "sometimes";
    const ComputeResult result = run_computation(valmora::model_entry, form);
    EXPECT_EQ(result.outcome, "INVALID_INPUT");
    EXPECT_NE(result.message.find("timing"), std::string::npos) << result.message;
    EXPECT_TRUE(result.rows.empty());
}

}  // namespace
}  // namespace torvik::compute

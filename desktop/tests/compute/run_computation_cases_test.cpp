// The compute bridge over the real model: every worked example, the exact rows of two of
// them, and how a form's texts become the request.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "compute/capability_form.h"
#include "compute/desktop_services.h"
#include "data/model_descriptor.h"
#include "lib/model.h"

namespace torvik::compute {
namespace {

// Every capability with explanation templates explains its answer; the Greeks and the
// per-unit tax have none.
TEST(RunComputationOfTheModel, EveryWorkedExampleIsSolvedAndExplained) {
    // capability_form(key) fills each field with the capability's worked example, so the form is
    // passed to run_computation unchanged.
    const auto& descriptor = data::model_descriptor(0);
    for (const auto& [key, cap] : descriptor.caps) {
        const std::optional<CapabilityForm> form = capability_form(key);
        ASSERT_TRUE(form) << key;
        const ComputeResult result = run_computation(valmora::model_entry, *form);
        EXPECT_EQ(result.outcome, "SOLVED") << key << ": " << result.message;
        EXPECT_FALSE(result.rows.empty()) << key;
        // An explanation is present exactly when the descriptor has explain templates for the key;
        // the next check also requires that only bs_greeks and per_unit_tax lack them.
        EXPECT_EQ(result.explanation.has_value(), descriptor.find_explain(key) != nullptr) << key;
        EXPECT_TRUE(result.explanation.has_value() || key == "bs_greeks" || key == "per_unit_tax") << key;
    }
}

TEST(RunComputationOfTheModel, NpvAndLoanPaymentShowTheirValuesExactly) {
    const ComputeResult npv = run_computation(valmora::model_entry, *capability_form("npv"));
    // The worked NPV is -1000 + 300 / 1.1 + 400 / 1.21 + 500 / 1.331 = -21.0368. `shown` holds it
    // to six significant digits, and `full` keeps -21.036814425244188.
    EXPECT_EQ(npv.rows, (std::vector<ResultRow>{{"npv", "net present value", "-21.0368", "-21.036814425244188", ""}}));
    EXPECT_EQ(npv.headline, "Net present value: NPV = sum CFt / (1 + r)^t, t = 0..n");
    ASSERT_TRUE(npv.explanation);
    EXPECT_NE(npv.explanation->find("value of -21.0368"), std::string::npos) << *npv.explanation;
    EXPECT_NE(npv.explanation->find("discount rate of 0.1."), std::string::npos) << *npv.explanation;

    const ComputeResult loan = run_computation(valmora::model_entry, *capability_form("loan_payment"));
    std::vector<std::string> shown;
    for (const ResultRow& row : loan.rows) shown.push_back(row.shown);
    // Payment, periods, total paid and interest. 1199.1 * 360 = 431676, and 431676 - 231676 leaves
    // a principal of 200000.
    EXPECT_EQ(shown, (std::vector<std::string>{"1199.1", "360", "431676", "231676"}));
}

// The defaults describe a typed number with a base unit of "1" (a pure number) and no unit
// entered; the cases override them one by one.
FormField field(std::string name, std::string value, std::string base_unit = "1", std::string unit = "",
                std::string type = "number") {
    FormField made;
    made.name = std::move(name);
    made.value_entry = std::move(value);
    made.base_unit = std::move(base_unit);
    made.unit_entry = std::move(unit);
    made.type = std::move(type);
    return made;
}

// Each case is checked only by the JSON request it produces: trimmed values, left-out blanks and
// targets, units kept only for kinds that have one, and escaped text.
TEST(RunComputationOfTheModel, TheRequestCarriesEachFieldsTrimmedTextAndItsUnit) {
    const struct {
        const char* what;
        std::vector<FormField> fields;
        std::optional<std::string> target;
        const char* request;
    } cases[] = {
        {"Unicode white space is trimmed",
         {field("rate", "\u00a0\u3000 0.1\u2003\n"), field("cash_flows", "\t-1000, 300\u2009")},
         std::nullopt,
         R"({"key":"npv","inputs":{"rate":"0.1","cash_flows":"-1000, 300"},"target":null})"},
        {"a blank field is left out", {field("rate", "\u3000\u00a0 "), field("cash_flows", "1, 2")}, std::nullopt,
         R"({"key":"npv","inputs":{"cash_flows":"1, 2"},"target":null})"},
        {"the target's field is left out whatever it holds", {field("rate", "0.1"), field("cash_flows", "1, 2")}, "rate",
         R"({"key":"npv","inputs":{"cash_flows":"1, 2"},"target":"rate"})"},
        {"a pure number takes no unit", {field("rate", "0.1", "1", "m")}, std::nullopt,
         R"({"key":"npv","inputs":{"rate":"0.1"},"target":null})"},
        {"a kind without a unit takes none", {field("rate", "0.1", "", "m")}, std::nullopt,
         R"({"key":"npv","inputs":{"rate":"0.1"},"target":null})"},
        {"a unit is joined by one space", {field("price", "5", "USD", " EUR "), field("cost", "4", "USD", " ")},
         std::nullopt, R"({"key":"npv","inputs":{"price":"5 EUR","cost":"4"},"target":null})"},
        {"a boolean travels as typed", {field("flag", "TRUE", "1", "", "boolean")}, std::nullopt,
         R"({"key":"npv","inputs":{"flag":"TRUE"},"target":null})"},
        {"quotes, backslashes and control characters are escaped", {field("note", "a\"b\\c\x01")}, std::nullopt,
         R"({"key":"npv","inputs":{"note":"a\"b\\c\u0001"},"target":null})"},
    };
    // The form is built by hand with only the listed fields, so the request shows just how fields
    // become inputs. Whether it solves is not checked.
    for (const auto& c : cases) {
        CapabilityForm form;
        form.key = "npv";
        form.model = valmora::model_entry.id;
        form.fields = c.fields;
        form.target = c.target;
        EXPECT_EQ(run_computation(valmora::model_entry, form).request, c.request) << c.what;
    }
}

}  // namespace
}  // namespace torvik::compute

/*
 * Checks how the values behind an explanation are prepared and filled into text. shown_input_value
 * converts one typed input into the JSON value the explanation shows, according to the input's
 * type. explanation_context collects entered inputs and computed outputs into one object of
 * {value, unit} entries keyed by symbol. fill_descriptor_explanation fills a descriptor's standard
 * template from that context and falls back to its short template. The last test chains the steps,
 * from entered inputs to finished sentences.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/explanation_context.h"
#include "json/json.h"
#include "support/json_text.h"

namespace torvik::compute {
namespace {

using qor::json::JsonValue;

using torvik::testing::parsed_json;

// Quoting keeps an empty string apart from no result in failure messages, since both would
// otherwise print as nothing.
std::string shown(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "nothing"; }

TEST(ShownInputValue, ReadsTheTypedTextAsTheExplanationShowsIt) {
    // The outcome turns on the input's type and on whether the text reads as a finite number. For
    // example, "1e3" becomes 1000.0 and "1e-400" underflows to 0.0, while "1e400" overflows and so
    // stays quoted text.
    const struct {
        std::string_view value;
        std::string_view type;
        std::string_view json;  // the shown value, written compactly
    } cases[] = {
        // Booleans only for a boolean input, in any ASCII case.
        {"TRUE", "boolean", "true"},
        {"fAlSe", "boolean", "false"},
        {"true", "number", R"("true")"},
        {"yes", "boolean", R"("yes")"},
        {"1", "boolean", "1"},
        // Integer texts keep every digit, without leading zeros; a minus stays, even on zero.
        {"007", "number", "7"},
        {"+007", "number", "7"},
        {"-0", "number", "-0"},
        {"-000", "number", "-0"},
        {"000", "integer", "0"},
        {"-12", "number", "-12"},
        {"123456789012345678901234567890", "number", "123456789012345678901234567890"},
        // Decimal texts that read as finite doubles become their shortest text.
        {"1e3", "number", "1000.0"},
        {".5", "number", "0.5"},
        {"5.", "number", "5.0"},
        {"+.5", "number", "0.5"},
        {"-2.50", "number", "-2.5"},
        {"0.1", "number", "0.1"},
        {"1E-7", "number", "1e-7"},
        {"2.5e+20", "number", "2.5e+20"},
        {"0.30000000000000004", "number", "0.30000000000000004"},
        {"-0.0", "number", "-0.0"},
        {"1e-400", "number", "0.0"},
        // Everything else stays the text as typed.
        {"1,000", "number", R"("1,000")"},
        {"0x10", "number", R"("0x10")"},
        {"inf", "number", R"("inf")"},
        {"-inf", "number", R"("-inf")"},
        {"nan", "number", R"("nan")"},
        {"1e400", "number", R"("1e400")"},
        {"1_000", "number", R"("1_000")"},
        {"1.2.3", "number", R"("1.2.3")"},
        {"1e", "number", R"("1e")"},
        {".", "number", R"(".")"},
        {"e5", "number", R"("e5")"},
        {"+-5", "number", R"("+-5")"},
        {"-", "number", R"("-")"},
        {"", "number", R"("")"},
        {"0.75, 0.75", "vector", R"("0.75, 0.75")"},
    };
    // write_json writes compactly, so each expected text is the exact output, and text kept as
    // typed appears as a quoted JSON string.
    for (const auto& c : cases) {
        EXPECT_EQ(qor::json::write_json(shown_input_value(c.value, c.type)), c.json) << c.value << " as " << c.type;
    }
}

TEST(ExplanationContext, HoldsTheEnteredInputsAndTheComputedValues) {
    const JsonValue payment = parsed_json("1199.1010503055");
    const JsonValue first_total = parsed_json("1");
    const JsonValue last_total = parsed_json("[1, 2]");
    const JsonValue flag = parsed_json("true");
    // Each input is name, typed text, unit and type. Read through the same conversion, "6.0e-2"
    // becomes 0.06, and "True" becomes true because the type is boolean.
    const std::vector<EnteredInput> inputs = {
        {"principal", "200000", "USD", "number"},
        {"rate", "6.0e-2", "", "number"},
        {"monthly", "True", "", "boolean"},
    };
    // "total" appears twice. The later [1,2] in USD replaces the earlier value but keeps the
    // second place, where the symbol first appeared.
    const std::vector<ComputedValue> outputs = {
        {"payment", payment, "USD"},
        {"total", first_total, "1"},
        {"paid", flag, ""},
        {"total", last_total, "USD"},
    };
    // A later value of a symbol takes the earlier one's place.
    EXPECT_EQ(qor::json::write_json(explanation_context(inputs, outputs)),
              R"({"inputs":{"principal":{"value":200000,"unit":"USD"},"rate":{"value":0.06,"unit":""},)"
              R"("monthly":{"value":true,"unit":""}},"outputs":{"payment":{"value":1199.1010503055,"unit":"USD"},)"
              R"("total":{"value":[1,2],"unit":"USD"},"paid":{"value":true,"unit":""}}})");
    // With nothing entered and nothing computed, both keys are still written, as empty objects.
    EXPECT_EQ(qor::json::write_json(explanation_context({}, {})), R"({"inputs":{},"outputs":{}})");
}

TEST(FillDescriptorExplanation, TriesTheStandardTemplateThenTheShortOne) {
    const JsonValue context = parsed_json(R"({"inputs":{"rate":{"value":0.1,"unit":""}},"outputs":{"npv":{"value":170.6,"unit":""}}})");
    const std::optional<std::string> none;
    // The standard template is used only if every placeholder fills; otherwise the short one is
    // tried; if neither fills, there is no result. An empty template counts as absent. {in:} looks
    // only at inputs, so "Rate {in:npv}" fails although npv is an output. Text with no
    // placeholders fills as it stands.
    const struct {
        std::string_view name;
        std::optional<std::string> standard;
        std::optional<std::string> short_text;
        std::optional<std::string> explanation;
    } cases[] = {
        {"standard fills", "NPV {out:npv} at {in:rate}.", "Short {out:npv}.", "NPV 170.6 at 0.1."},
        {"unfillable standard", "NPV {out:missing}.", "Short {out:npv}.", "Short 170.6."},
        {"standard names an input left out", "Paid {in:payments_per_year} times.", "Short {in:rate}.", "Short 0.1."},
        {"both unfillable", "NPV {out:missing}.", "Rate {in:npv}.", none},
        {"empty standard skipped", "", "Short {out:npv}.", "Short 170.6."},
        {"absent standard", none, "Short {out:npv}.", "Short 170.6."},
        {"empty short skipped", "NPV {out:missing}.", "", none},
        {"nothing to try", none, none, none},
        {"short not needed", "Plain text.", none, "Plain text."},
    };
    for (const auto& c : cases) {
        // The standard template comes first and the short one second.
        const data::Explain templates{c.standard, c.short_text};
        EXPECT_EQ(shown(fill_descriptor_explanation(templates, context)), shown(c.explanation)) << c.name;
    }
}

TEST(FillDescriptorExplanation, FillsTheLoanPaymentTemplatesFromItsWorkedExample) {
    const data::Explain templates{
        "This calculation determines the fixed periodic payment required to fully amortize a loan. Using the "
        "principal of {in:principal} and an annual interest rate of {in:annual_rate}, the model computes that each "
        "payment must be {out:payment}. This ensures the balance reaches zero after {val:number_of_payments} "
        "payments, resulting in a total paid amount of {out:total_paid} and total interest costs of "
        "{out:total_interest}.",
        "The level payment is {out:payment}, repaying the principal of {in:principal} over "
        "{val:number_of_payments} periods.",
    };
    const JsonValue payment = parsed_json("1199.1010503055069");
    const JsonValue count = parsed_json("360");
    const JsonValue paid = parsed_json("431676.3781099825");
    const JsonValue interest = parsed_json("231676.37810998247");
    // The years input is named by neither template, so it does not appear in the result.
    const std::vector<EnteredInput> inputs = {
        {"principal", "200000", "", "number"},
        {"annual_rate", "0.06", "", "number"},
        {"years", "30", "", "integer"},
    };
    const std::vector<ComputedValue> outputs = {
        {"payment", payment, ""},
        {"number_of_payments", count, ""},
        {"total_paid", paid, ""},
        {"total_interest", interest, ""},
    };
    // Computed numbers are shortened in the text: 1199.1010503055069 appears as 1199.1 and
    // 431676.3781099825 as 431676. {val:number_of_payments} fills from the outputs, since that
    // symbol appears only there. The standard template fills completely, so the short one is never
    // used.
    EXPECT_EQ(shown(fill_descriptor_explanation(templates, explanation_context(inputs, outputs))),
              shown("This calculation determines the fixed periodic payment required to fully amortize a loan. "
                    "Using the principal of 200000 and an annual interest rate of 0.06, the model computes that "
                    "each payment must be 1199.1. This ensures the balance reaches zero after 360 payments, "
                    "resulting in a total paid amount of 431676 and total interest costs of 231676."));
}

}  // namespace
}  // namespace torvik::compute

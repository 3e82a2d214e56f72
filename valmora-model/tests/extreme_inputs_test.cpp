#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ask/read_question.h"
#include "json/json.h"
#include "support/procedure_tests.h"
#include "support/structured_example.h"

// Every worked example pushed toward the edges of what doubles hold, one input at a time and
// all together: whatever the arithmetic makes of it, the answer is the question's, never a
// defect of the engine. Where a result leaves the range of doubles the answer says so.

namespace valmora {
namespace {

using namespace procedure_tests;

constexpr std::string_view engine_defect_message =
    "Internal error: this is a defect in the engine, not a property of your question. Please report it with the "
    "question.";

struct Change {
    std::string_view name;
    double factor;  // every number of the changed input is multiplied by it
};

constexpr Change changes[] = {
    {"x 1e3", 1e3},     {"x 1e-3", 1e-3},     {"x 1e8", 1e8},     {"x 1e-8", 1e-8},     {"x 1e20", 1e20},
    {"x 1e-20", 1e-20}, {"x 1e100", 1e100},   {"x 1e-100", 1e-100}, {"x 1e300", 1e300}, {"x 1e-300", 1e-300},
    {"negated", -1.0},  {"set to 0", 0.0},
};

bool starts_number(std::string_view text, std::size_t at) {
    const auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    if (digit(at)) return true;
    const bool point_next = at + 1 < text.size() && text[at + 1] == '.';
    return (text[at] == '-' || text[at] == '.') && (digit(at + 1) || (point_next && digit(at + 2)));
}

// The text with every number in it multiplied by `factor`: a number, or a list or matrix of
// them as a request writes it. A text without numbers (a choice) is left as it is.
std::string scaled_text(const std::string& text, double factor) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (!starts_number(text, at)) {
            out += text[at++];
            continue;
        }
        char* end = nullptr;
        const double x = std::strtod(text.c_str() + at, &end);
        char digits[32];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, x * factor).ptr);
        at = static_cast<std::size_t>(end - text.c_str());
    }
    return out;
}

bool has_digit(const std::string& text) { return text.find_first_of("0123456789") != std::string::npos; }

InputEntry changed(const InputEntry& input, double factor) {
    return {input.name, InputValue::text(scaled_text(input.value.as_text(), factor))};
}

// The worked examples' variants that blame the engine, one line each.
std::vector<std::string> defect_answers() {
    std::vector<std::string> defects;
    const auto ask_variant = [&](const std::string& key, const std::vector<InputEntry>& inputs, std::string_view how) {
        const SolveAnswer answer = ask(key, inputs);
        if (answer.message == engine_defect_message) {
            defects.push_back(request_text(key, inputs) + "  (" + std::string(how) + ")");
        }
    };
    for (const qor::pack::Procedure& procedure : pack_model().procedures) {
        const auto example = read_structured_example(procedure.structured_example);
        if (!example) {
            defects.push_back(procedure.key + ": unreadable example");
            continue;
        }
        for (const Change& change : changes) {
            std::vector<InputEntry> all = example->inputs;
            for (std::size_t k = 0; k < all.size(); ++k) {
                if (!has_digit(all[k].value.as_text())) continue;
                std::vector<InputEntry> one = example->inputs;
                one[k] = changed(one[k], change.factor);
                all[k] = one[k];
                ask_variant(example->key, one, std::string(change.name) + " " + one[k].name);
            }
            ask_variant(example->key, all, std::string(change.name) + " all");
        }
    }
    return defects;
}

TEST(ExtremeInputs, NoWorkedExamplePushedToTheEdgesIsCalledAnEngineDefect) {
    const std::vector<std::string> defects = defect_answers();
    std::string listed;
    for (const std::string& line : defects) listed += "\n  " + line;
    EXPECT_TRUE(defects.empty()) << defects.size() << " answers blame the engine:" << listed;
}

// The sentences the answers give where a result leaves the doubles or a divisor vanishes below
// them, and a question that reaches one of them gets the same refusal.
const RefusalCase range_refusals[] = {
    {"compound_interest",
     {num("principal", 1000), num("rate", 0.05), num("years", 100000)},
     "Compound interest: with these inputs, the amount comes out larger than the largest number this program can "
     "represent (about 1e308): it grows with the rate over the years."},
    {"bond_price",
     {num("face", 1000), num("coupon_rate", 0), num("ytm", 0.9), num("years", 1000), count("frequency", 12)},
     "Bond price from its yield: with these inputs, the price comes out at about 1e-374, smaller than the smallest "
     "number this program can represent (about 1e-308): it is effectively zero, and the current yield divides by it."},
    {"binomial_option",
     {num("spot", 100), num("strike", 100), num("time", 1), num("rate", 0.05), num("volatility", 2e-21), count("steps", 3)},
     "Binomial option price (Cox-Ross-Rubinstein): volatility times the square root of time / steps is too small for "
     "the tree: its up and down steps come out equal in double precision."},
    {"cobb_douglas_demand",
     {num("alpha", 300), num("beta", 0.7), num("income", 1000), num("price_x", 10), num("price_y", 20)},
     "Utility-maximising demand (Cobb-Douglas): with these inputs, the utility comes out larger than the largest "
     "number this program can represent (about 1e308)."},
    {"bs_greeks",
     {num("spot", 1e-150), num("strike", 1e-150), num("time", 1e-150), num("rate", 1e-150), num("volatility", 1e-150)},
     "Black-Scholes Greeks: with these inputs, spot times volatility times the square root of time comes out at about "
     "1e-375, smaller than the smallest number this program can represent (about 1e-308): it is effectively zero, and "
     "gamma divides by it."},
};

TEST(ExtremeInputs, TheAnswerSaysWhatLeavesTheDoubles) {
    for (const RefusalCase& c : range_refusals) expect_refused(c);
    const qor::json::JsonValue read = qor::ask::read_question(
        pack_model(), "Find the compound interest with principal = 1000, rate = 5%, years = 100000.");
    const qor::json::JsonValue* outcome = read.find("outcome");
    const qor::json::JsonValue* message = read.find("message");
    ASSERT_TRUE(outcome && message) << qor::json::write_json(read);
    EXPECT_EQ(outcome->as_string(), "INVALID_INPUT");
    EXPECT_EQ(message->as_string(), range_refusals[0].message);
}

}  // namespace
}  // namespace valmora

// The question bridge: how the reader's outcome object becomes a reading or the reason there
// is none. The model's own reader covers the worked question and the refusals; a reader handed
// in covers the outcomes that the model's questions do not easily produce.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "compute/question_bridge.h"
#include "compute/read_input_values.h"
#include "compute/search_box.h"
#include "data/model_descriptor.h"
#include "json/json.h"

namespace torvik::compute {

// Failures show the values rather than their bytes.
void PrintTo(const ReadInput& input, std::ostream* out) {
    *out << '{' << input.name << ": \"" << input.value << "\" \"" << input.unit << "\"}";
}
// gtest finds PrintTo by argument-dependent lookup in the namespace of the printed type, so both
// overloads sit in torvik::compute and not in the unnamed namespace below. A failing hit prints as
// model/key followed by its score.
void PrintTo(const SearchHit& hit, std::ostream* out) { *out << hit.model << '/' << hit.key << ' ' << hit.score; }

namespace {

using qor::json::JsonValue;

// The bridge's wording for a question that is empty or only white space, compared with EXPECT_EQ,
// so any change to that text must be made here too.
constexpr std::string_view blank_message = "Type a question, e.g. one of the worked examples.";
// The message for every outcome that gives neither a reading nor a reader's message worth keeping,
// as the cases further down show.
constexpr std::string_view no_reading_message =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";

// A parse failure counts as a test failure that names the text, and it yields a default JsonValue
// so that the test carries on rather than dereferencing an empty result.
JsonValue json(std::string_view text) {
    auto parsed = qor::json::parse_json(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : JsonValue();
}

// A reader that answers every question with the same outcome object and counts its calls.
struct FixedReader {
    // Returned by value on every call, whatever the question.
    JsonValue outcome;
    // Points at a counter owned by the test. When it is left null, operator() skips the increment,
    // so a test that does not count needs no variable.
    int* calls = nullptr;
    JsonValue operator()(std::string_view) const {
        if (calls) ++*calls;
        return outcome;
    }
};

// Drives the bridge with a reader that always gives the parsed outcome. This lets any outcome
// object be tried without the model's own reader having to produce it.
QuestionOutcome read_with(std::string_view question, std::string_view outcome_text) {
    return read_question_in_words(question, FixedReader{json(outcome_text)});
}

// Records a failure if the outcome is not a reading, and then returns an empty reading. The test's
// later checks then fail visibly instead of touching an absent alternative.
QuestionReading reading_of(QuestionOutcome outcome) {
    EXPECT_TRUE(std::holds_alternative<QuestionReading>(outcome));
    auto* reading = std::get_if<QuestionReading>(&outcome);
    return reading ? std::move(*reading) : QuestionReading();
}

// The counterpart of reading_of for outcomes that carry the reason no reading was made.
QuestionNotRead not_read_of(QuestionOutcome outcome) {
    EXPECT_TRUE(std::holds_alternative<QuestionNotRead>(outcome));
    auto* not_read = std::get_if<QuestionNotRead>(&outcome);
    return not_read ? std::move(*not_read) : QuestionNotRead();
}

// Keeps order and repeats, so the comparisons check both which hits came back and in what
// sequence.
std::vector<std::string> keys_of(const std::vector<SearchHit>& hits) {
    std::vector<std::string> keys;
    for (const SearchHit& hit : hits) keys.push_back(hit.key);
    return keys;
}

// The rule the cases pin down: an optional sign touching the digits, a run of digits and points,
// and an optional exponent that has digits must end at white space. The rest, trimmed, is the
// unit. For example, "  +.5\t years  " gives "+.5" and "years". When no such number leads, the
// whole trimmed text is the value and the unit is empty.
TEST(QuestionValues, ALeadingNumberFollowedByBlanksAndWordsIsSplitFromItsUnit) {
    const struct {
        const char* text;
        const char* value;
        const char* unit;
    } cases[] = {
        {"1000 USD", "1000", "USD"},
        {"-2.5e3 kg m", "-2.5e3", "kg m"},
        {"250 000", "250", "000"},
        {"  +.5\t years  ", "+.5", "years"},
        {"2E+3\nkg", "2E+3", "kg"},
        {"10\u00a0USD", "10", "USD"},      // a no-break space is white space too
        {"1.2.3 m", "1.2.3", "m"},         // the run of digits and points is taken as it is
        {"5%", "5%", ""},
        {"12", "12", ""},
        {"0.05", "0.05", ""},
        {"e5 m", "e5 m", ""},              // no digits before the letter: no number
        {". m", ". m", ""},
        {"- 5 m", "- 5 m", ""},            // the sign must touch the digits
        {"3e m", "3e m", ""},              // an exponent without digits is no exponent
        {"1e5x y", "1e5x y", ""},          // the number must end at white space
        {"7   ", "7", ""},                 // nothing after the blanks
        {"", "", ""},
    };
    // The quotes around the text in the failure message make leading and trailing blanks visible.
    for (const auto& c : cases) {
        EXPECT_EQ(split_number_and_unit(c.text), (NumberAndUnit{c.value, c.unit})) << '"' << c.text << '"';
    }
}

// The cases show these rules. null gives an empty text. Numbers keep their digits as written, so
// "1.10" stays as it is and "1e400" does not overflow. Strings are split into number and unit. A
// flat list joins its items with ", " and is not split. A list holding lists or objects is written
// as compact JSON, with object members in their given order.
TEST(QuestionValues, EachKindOfJsonValueHasItsText) {
    const struct {
        const char* json;
        const char* value;
        const char* unit;
    } cases[] = {
        {"null", "", ""},
        {"true", "true", ""},
        {"false", "false", ""},
        {"1.10", "1.10", ""},            // the digits as written
        {"1e400", "1e400", ""},
        {"-0", "-0", ""},
        {R"("1000 USD")", "1000", "USD"},
        {R"("  5%  ")", "5%", ""},
        {R"([1, "2", null])", "1, 2, null", ""},
        {R"([true, 2.50, "3 m"])", "true, 2.50, 3 m", ""},  // list texts are not split
        {"[]", "", ""},
        {"[[1, 2], [3, 4]]", "[[1,2],[3,4]]", ""},
        {R"([1, {"a": 2}])", R"([1,{"a":2}])", ""},
        {R"({"b": [1, 2], "a": "x"})", R"({"b":[1,2],"a":"x"})", ""},
    };
    for (const auto& c : cases) {
        // The name is passed through untouched, so only the value and the unit depend on the JSON.
        const ReadInput input = read_input("x", json(c.json));
        EXPECT_EQ(input, (ReadInput{"x", c.value, c.unit})) << c.json;
    }
}

TEST(QuestionBridge, TheNpvWorkedQuestionReadsAsNpvWithItsValuesAndIsAnswered) {
    // find_cap returns null when the descriptor has no such capability, and the ASSERT then stops
    // the test before the dereference below.
    const data::CapData* npv = data::model_descriptor(0).find_cap("npv");
    ASSERT_NE(npv, nullptr);
    // The second question wraps the worked one in ASCII blanks and an ideographic space (U+3000),
    // showing that the bridge trims both kinds before reading.
    for (const std::string& question : {npv->question, " \t" + npv->question + "\u3000\n"}) {
        const QuestionReading reading = reading_of(read_question_in_words(question));
        EXPECT_EQ(reading.hit.key, "npv");
        EXPECT_EQ(reading.hit.model, "valmora");
        EXPECT_GT(reading.hit.score, 0.0F) << "npv's own question finds npv";
        EXPECT_EQ(reading.outcome, "SOLVED");
        EXPECT_TRUE(reading.answered);
        // Exactly these two inputs, in this order, and nothing the test did not expect.
        EXPECT_EQ(reading.inputs, (std::vector<ReadInput>{{"rate", "0.1", ""},
                                                          {"cash_flows", "[-1000, 300, 400, 500]", ""}}));
        EXPECT_TRUE(reading.needs.empty());
        // The chosen capability is never offered again among its own alternatives.
        EXPECT_EQ(std::ranges::count(keys_of(reading.alternatives), "npv"), 0);
    }
}

TEST(QuestionBridge, ABlankQuestionAsksForOneWithoutReadingIt) {
    // The third blank mixes a tab, a newline, a no-break space, an em space and an ideographic
    // space, all of which count as white space.
    for (const std::string_view blank : {"", "   ", "\t\n\u00a0\u2003\u3000"}) {
        int calls = 0;
        const QuestionOutcome outcome =
            read_question_in_words(blank, FixedReader{json(R"({"capability":"npv","answer":{}})"), &calls});
        const QuestionNotRead not_read = not_read_of(outcome);
        EXPECT_EQ(not_read.message, blank_message);
        EXPECT_TRUE(not_read.closest.empty());
        EXPECT_EQ(calls, 0);
    }
}

TEST(QuestionBridge, AQuestionNoCapabilityReadsOffersTheSearchBoxsMatches) {
    // Over the reader's length limit: its refusal message is not passed on.
    const std::string over_long = "net present value " + std::string(2000, 'x');
    // One question whose words match nothing, and one past the reader's length limit. Both get the
    // generic message and the search box's matches.
    for (const std::string& question : {std::string("qqzx wvvk"), over_long}) {
        const QuestionNotRead not_read = not_read_of(read_question_in_words(question));
        EXPECT_EQ(not_read.message, no_reading_message);
        // The offered list equals search_box's own result for a limit of six, in the same order
        // and with the same scores.
        EXPECT_EQ(not_read.closest, search_box(question, 6));
        EXPECT_LE(not_read.closest.size(), 6U);
    }
    // Guards the over-long case against passing only because both lists are empty.
    EXPECT_FALSE(search_box(over_long, 6).empty()) << "the over-long question's words find capabilities";
}

// The message survives only when the outcome is AMBIGUOUS and the message is a non-empty string.
// An empty or non-string message, any other outcome, a non-string capability, or an outcome that
// is not an object all fall back to the generic message.
TEST(QuestionBridge, OnlyARequestToChooseKeepsTheReadersMessage) {
    const struct {
        const char* outcome;
        std::string_view message;
    } cases[] = {
        {R"({"outcome":"AMBIGUOUS","capability":null,"message":"Which one?"})", "Which one?"},
        {R"({"outcome":"AMBIGUOUS","capability":null,"message":""})", no_reading_message},
        {R"({"outcome":"AMBIGUOUS","capability":null,"message":7})", no_reading_message},
        {R"({"outcome":"TOO_LONG","capability":null,"message":"question too long"})", no_reading_message},
        {R"({"outcome":"NO_MATCH","message":"nothing"})", no_reading_message},
        {R"({"capability":7,"outcome":"SOLVED","answer":{}})", no_reading_message},  // a key must be a text
        {R"([])", no_reading_message},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(not_read_of(read_with("net present value", c.outcome)).message, c.message) << c.outcome;
    }
}

TEST(QuestionBridge, ARequestToChooseWithoutAChoiceOffersTheAlternativesRepeatsAndAll) {
    // Alternatives keep their order and repeats. Entries without a string capability, or that are
    // not objects, are dropped, and the list is then cut to six. Here the nine entries lose "no
    // key" and 5, leaving seven, and the cut removes alt_f.
    const QuestionNotRead not_read = not_read_of(read_with("net present value", R"({
        "outcome": "AMBIGUOUS", "capability": null, "message": "Which one?",
        "alternatives": [{"capability": "alt_a", "name": "A"}, {"capability": "alt_b"}, {"capability": "alt_a"},
                         {"name": "no key"}, 5, {"capability": "alt_c"}, {"capability": "alt_d"},
                         {"capability": "alt_e"}, {"capability": "alt_f"}]})"));
    // The reader's own question is kept because the outcome asks to choose.
    EXPECT_EQ(not_read.message, "Which one?");
    EXPECT_EQ(keys_of(not_read.closest), (std::vector<std::string>{"alt_a", "alt_b", "alt_a", "alt_c", "alt_d", "alt_e"}));
    // Offered alternatives carry no search score and are tagged with the model's name.
    for (const SearchHit& hit : not_read.closest) {
        EXPECT_EQ(hit.model, "valmora");
        EXPECT_EQ(hit.score, 0.0F);
    }
    // A name given in an alternative is carried onto its hit.
    EXPECT_EQ(not_read.closest.front().name, "A");
}

TEST(QuestionBridge, AReadingsAlternativesLeaveOutTheChoiceAndRepeatsBeforeTheCut) {
    // For a reading, the chosen key and repeats are removed before the cut. The ten entries lose
    // both alt_x entries and the second alt_a, leaving alt_a to alt_g (seven), and the cut to six
    // drops alt_g.
    const QuestionReading reading = reading_of(read_with("qqzx wvvk", R"({
        "capability": "alt_x", "name": "X", "outcome": "NEEDS_INPUT",
        "alternatives": [{"capability": "alt_x"}, {"capability": "alt_a"}, {"capability": "alt_a"},
                         {"capability": "alt_b"}, {"capability": "alt_c"}, {"capability": "alt_x"},
                         {"capability": "alt_d"}, {"capability": "alt_e"}, {"capability": "alt_f"},
                         {"capability": "alt_g"}]})"));
    EXPECT_EQ(reading.hit.key, "alt_x");
    EXPECT_EQ(reading.hit.name, "X");
    EXPECT_EQ(reading.hit.score, 0.0F) << "the search does not find it";
    EXPECT_EQ(keys_of(reading.alternatives),
              (std::vector<std::string>{"alt_a", "alt_b", "alt_c", "alt_d", "alt_e", "alt_f"}));
    for (const SearchHit& hit : reading.alternatives) EXPECT_EQ(hit.score, 0.0F);
}

TEST(QuestionBridge, AChosenReadingThatAsksToChooseIsNotAnsweredAndKeepsItsMessage) {
    // An AMBIGUOUS outcome is not answered even though it carries an answer member. Inputs and
    // target come from the request. Needs keeps only string entries, and the alternatives drop
    // npv, the chosen key.
    const QuestionReading reading = reading_of(read_with("net present value", R"({
        "capability": "npv", "name": "Net present value", "outcome": "AMBIGUOUS",
        "message": "Did you mean npv or irr?", "request": {"key": "npv", "inputs": {"rate": "10%"}, "target": "npv"},
        "alternatives": [{"capability": "irr", "name": "Internal rate of return"}, {"capability": "npv"}],
        "needs": ["cash_flows", 3, null], "answer": {"outcome": "SOLVED"}})"));
    EXPECT_EQ(reading.hit.key, "npv");
    EXPECT_GT(reading.hit.score, 0.0F) << "the search finds npv for its name";
    EXPECT_EQ(reading.outcome, "AMBIGUOUS");
    EXPECT_FALSE(reading.answered);
    EXPECT_EQ(reading.message, "Did you mean npv or irr?");
    EXPECT_EQ(keys_of(reading.alternatives), std::vector<std::string>{"irr"});
    EXPECT_EQ(reading.inputs, (std::vector<ReadInput>{{"rate", "10%", ""}}));
    EXPECT_EQ(reading.target, "npv");
    EXPECT_EQ(reading.needs, std::vector<std::string>{"cash_flows"});
}

// Any non-null answer counts, even 0, while null and an absent member do not.
TEST(QuestionBridge, AReadingIsAnsweredExactlyWhenItCarriesAnAnswer) {
    const struct {
        const char* answer_member;
        bool answered;
    } cases[] = {
        {R"(,"answer":{"outcome":"SOLVED"})", true},
        {R"(,"answer":0)", true},
        {R"(,"answer":null)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const std::string outcome = std::string(R"({"capability":"npv","outcome":"SOLVED")") + c.answer_member + "}";
        EXPECT_EQ(reading_of(read_with("npv", outcome)).answered, c.answered) << outcome;
    }
}

TEST(QuestionBridge, MembersOfAnotherKindCountAsAbsent) {
    const struct {
        const char* outcome;
        std::vector<ReadInput> inputs;
        std::optional<std::string> target;
    } cases[] = {
        // The request's inputs win over the outcome's own; a request without them falls back.
        {R"({"capability":"npv","inputs":{"a":1},"request":{"inputs":{"b":"2 m"},"target":"npv"}})",
         {{"b", "2", "m"}}, "npv"},
        {R"({"capability":"npv","inputs":{"a":1},"request":{"inputs":[1],"target":5}})", {{"a", "1", ""}}, {}},
        {R"({"capability":"npv","inputs":{"a":1},"request":"npv"})", {{"a", "1", ""}}, {}},
        {R"({"capability":"npv","inputs":[["a",1]],"target":"npv"})", {}, {}},  // only the request names a target
    };
    for (const auto& c : cases) {
        const QuestionReading reading = reading_of(read_with("npv", c.outcome));
        EXPECT_EQ(reading.inputs, c.inputs) << c.outcome;
        EXPECT_EQ(reading.target, c.target) << c.outcome;
    }

    // Members of the wrong JSON kind come out empty rather than refusing the reading.
    const QuestionReading odd = reading_of(
        read_with("npv", R"({"capability":"npv","outcome":3,"message":[],"needs":"rate","alternatives":{}})"));
    EXPECT_EQ(odd.outcome, "");
    EXPECT_EQ(odd.message, "");
    EXPECT_TRUE(odd.needs.empty());
    EXPECT_TRUE(odd.alternatives.empty());
}

}  // namespace
}  // namespace torvik::compute

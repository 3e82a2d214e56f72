/*
 * Runs the pack's question reader from raw question text to its outcome JSON object, then tests
 * its stages one at a time: choosing among scored readings, the outcome when nothing reads, and
 * the decision taken on documented-form matches. Small helpers pull string members, member keys
 * and alternative capabilities out of outcome objects so that cases can compare them. Readings and
 * indexed forms are built by hand with chosen keys, scores, completeness and targets, and their
 * procedures are looked up in the shared pack model. Two tests watch side effects: one sets the
 * QOR_ASK_DEBUG environment variable around a call and captures stderr, and one reads the global
 * solve work counter before and after each choice.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ask/documented_path.h"
#include "ask/question_forms.h"
#include "ask/read_question.h"
#include "ask/reading_choice.h"
#include "ask/readings.h"
#include "json/json.h"
#include "lib/model.h"
#include "py/work_limit.h"
#include "support/documented_checks.h"

namespace valmora {
namespace {

using qor::ask::Reading;
using qor::json::JsonValue;
using ::testing::HasSubstr;

// Every question is read against the same shared pack model; the outcome object is returned by
// value.
JsonValue ask(std::string_view question) { return qor::ask::read_question(pack_model(), question); }

// A missing member and a non-string member both give the empty string, so an absent field compares
// equal to an empty one; the checks that an outcome or message is "not empty" rely on this.
std::string text_at(const JsonValue& object, std::string_view key) {
    const JsonValue* member = object.find(key);
    return member && member->is_string() ? std::string(member->as_string()) : std::string();
}

// Keys come back in stored order, so an ElementsAre check on them fixes both the set of outcome
// fields and their order.
std::vector<std::string> keys_of(const JsonValue& object) {
    std::vector<std::string> keys;
    for (const auto& member : object.members()) keys.push_back(member.first);
    return keys;
}

// Gives the capability of each alternative, in order. It gives an empty list when there is no
// "alternatives" member, and an empty string for an alternative without a string capability.
std::vector<std::string> alternative_keys(const JsonValue& outcome) {
    std::vector<std::string> keys;
    if (const JsonValue* alternatives = outcome.find("alternatives")) {
        for (const JsonValue& alternative : alternatives->items()) keys.push_back(text_at(alternative, "capability"));
    }
    return keys;
}

// Compares the inputs an outcome read with the inputs a documented question states: the
// same names, each value agreeing as the documented checks compare them.
::testing::AssertionResult reads_inputs(const JsonValue& outcome, const JsonValue& stated) {
    const JsonValue* read = outcome.find("inputs");
    if (read == nullptr || !read->is_object()) return ::testing::AssertionFailure() << "no inputs object";
    // The counts are compared first, so an extra read input fails even when every stated one
    // agrees.
    if (read->members().size() != stated.members().size()) {
        return ::testing::AssertionFailure() << "read " << qor::json::write_json(*read);
    }
    // Values are looked up by name, so the order of the read inputs does not matter here; only the
    // stated names and their values do.
    for (const auto& [name, value] : stated.members()) {
        const JsonValue* got = read->find(name);
        if (got == nullptr || !qor::ask::values_agree(*got, value, false)) {
            return ::testing::AssertionFailure() << name << " read " << qor::json::write_json(*read);
        }
    }
    return ::testing::AssertionSuccess();
}

// Every documented question of the pack gives its documented outcome through the whole
// reader; one that names a capability is read as that capability, and a solved one reads the
// stated inputs. Each of its checks (the same question with one value changed) that matches
// its form is read the same way, with the outcome that solving the check's inputs gives; a
// check that cannot match its form is listed.
TEST(QuestionReader, EveryDocumentedQuestionGivesItsDocumentedOutcome) {
    const qor::pack::ModelPack& pack = pack_model();
    int questions = 0;
    int passed = 0;
    std::vector<std::string> unmatched;
    for (const JsonValue& form : pack.forms) {
        const std::string key = text_at(form, "key");
        // The key is taken from the form, so each of its checks must also be read as that same
        // capability. A form with an empty key skips the capability comparison.
        const auto check = [&](const JsonValue& asked, const std::string& expected) {
            const std::string question = text_at(asked, "q");
            const JsonValue outcome = ask(question);
            ++questions;
            bool ok = true;
            ok &= text_at(outcome, "outcome") == expected;
            if (!key.empty()) ok &= text_at(outcome, "capability") == key;
            // Inputs are compared only when the expected outcome is SOLVED; other outcomes are
            // judged by their outcome string and capability alone.
            if (expected == "SOLVED") ok &= static_cast<bool>(reads_inputs(outcome, *asked.find("inputs")));
            if (ok) ++passed;
            EXPECT_TRUE(ok) << question << "\n  expected " << expected << "\n  " << qor::json::write_json(outcome);
        };
        // The documented question itself is expected to give the outcome stored on its form.
        check(form, text_at(form, "outcome"));
        const JsonValue* checks = form.find("checks");
        if (!checks) continue;
        // The form is indexed only when it has checks, because it is needed only to test whether
        // each check matches it; a failed index ends the test.
        const std::optional<qor::ask::IndexedForm> own = qor::ask::index_documented_forms(pack, form);
        ASSERT_TRUE(own) << text_at(form, "q");
        for (const JsonValue& changed : checks->items()) {
            // A check that cannot match its form is not asked. It must change a value the form
            // keeps fixed, and it is listed in the report instead.
            if (!documented::matches_own_form(*own, changed)) {
                EXPECT_TRUE(documented::changes_a_fixed_value(form, changed))
                    << "a check does not match its form: " << text_at(changed, "q");
                unmatched.push_back(text_at(changed, "q"));
                continue;
            }
            // Changing one value can change the outcome, so the expected outcome is found by
            // solving the check's own stated inputs under the form's key rather than copied from
            // the form.
            check(changed, documented::solve_stated(pack, *form.find("key"), *changed.find("inputs")).outcome);
        }
    }
    // The counts and the unmatched checks go into the test report, so coverage can be seen even
    // when every expectation passes.
    RecordProperty("questions", questions);
    RecordProperty("passed", passed);
    RecordProperty("unmatched_checks", documented::joined_lines(unmatched));
}

TEST(QuestionReader, SolvesTheNpvQuestionAsDocumented) {
    // At 10% the flows discount to -1000 + 300/1.1 + 400/1.21 + 500/1.331, which is about -1000 +
    // 272.727 + 330.579 + 375.657 = -21.037, matching the answer checked below.
    const JsonValue outcome = ask("Find the net present value with rate = 10%, cash flows = [-1000, 300, 400, 500].");
    // A solved outcome carries exactly these ten members in this order.
    EXPECT_THAT(keys_of(outcome), ::testing::ElementsAre("capability", "name", "kind", "inputs", "target", "request",
                                                         "reading", "outcome", "message", "answer"));
    EXPECT_EQ(text_at(outcome, "capability"), "npv");
    EXPECT_EQ(text_at(outcome, "name"), "Net present value");
    EXPECT_EQ(text_at(outcome, "target"), "npv");
    EXPECT_EQ(text_at(outcome, "reading"), "form");
    EXPECT_EQ(text_at(outcome, "outcome"), "SOLVED");
    EXPECT_EQ(text_at(outcome, "message"), "Net present value.");
    // number_text compares the written digits, not a parsed double, so the way the answer is
    // formatted is pinned as well as its value.
    EXPECT_EQ(outcome.find("answer")->find("value")->number_text(), "-21.036814425244188");
}

TEST(QuestionReader, ReadsAnUndocumentedWordingOfAProcedure) {
    // No documented form has this wording, so the question is read by the capability reader, as
    // the reading member "reader" shows, rather than by a form.
    const JsonValue outcome = ask("What is the net present value of cash flows -1000, 300, 400 and 500 at a rate of 10%?");
    EXPECT_EQ(text_at(outcome, "capability"), "npv") << qor::json::write_json(outcome);
    EXPECT_EQ(text_at(outcome, "reading"), "reader");
}

TEST(QuestionReader, RefusesWhatItCannotRead) {
    const std::string two_byte_characters(2 * 1999, 'x');
    std::string accented;
    // Holds 2000 characters in 4000 bytes, so the limit is counted in characters; adding "e" makes
    // 2001 characters and triggers the length message.
    for (int i = 0; i < 2000; ++i) accented += "\xC3\xA9";  // é, two bytes, one character
    std::string words_399;
    std::string words_400;
    // Gives 399 words in 798 characters; words_400 adds one "a", for 400 words and 799 characters.
    // That stays far under the character limit, so only the word count can refuse it.
    for (int i = 0; i < 399; ++i) words_399 += "a ";
    words_400 = words_399 + "a";

    struct Case {
        std::string question;
        std::string outcome;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
        {" \t\n ", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
        {accented + "e", "INVALID_INPUT", "The question is longer than 2000 characters."},
        {words_400, "INVALID_INPUT", "The question is too long to read."},
        {words_399, "UNRECOGNIZED_FORMAT",
         "No capability of this model matches these words. Search the capabilities or use one of the documented "
         "examples."},
    };
    for (const Case& c : cases) {
        const JsonValue outcome = ask(c.question);
        EXPECT_EQ(text_at(outcome, "outcome"), c.outcome) << c.question.substr(0, 40);
        EXPECT_EQ(text_at(outcome, "message"), c.message) << c.question.substr(0, 40);
        // Refused outcomes have this fixed five-member shape, with no name, kind, request, reading
        // or answer.
        EXPECT_THAT(keys_of(outcome), ::testing::ElementsAre("outcome", "capability", "inputs", "target", "message"));
    }
    // Exactly 2000 characters is read, however many bytes they take.
    EXPECT_NE(text_at(ask(accented), "message"), "The question is longer than 2000 characters.");
}

// Hostile questions end in an outcome object with a message, never a crash or a hang.
TEST(QuestionReader, AnswersHostileQuestionsWithAMessage) {
    // This is 2000 characters, exactly at the length limit, so the deep nesting reaches the reader
    // instead of being refused for length.
    std::string brackets(1000, '[');
    brackets += std::string(1000, ']');
    std::string numbers;
    // Multiplying by 7919 and taking the remainder modulo 1000 spreads the numbers (i = 1 gives
    // 919, i = 2 gives 838). The 390 of them stay under the 400-word limit, so they are read
    // rather than refused for length.
    for (int i = 0; i < 390; ++i) numbers += std::to_string(i * 7919 % 1000) + " ";
    const std::vector<std::string> questions = {
        brackets,
        std::string(1000, '(') + "1, 2" + std::string(1000, ')'),
        numbers,
        "the of and to with for in is what which",
        "npv \xFF\xFE rate = 10% \xC3",
        "Find the NPV with rate = 1e999%, cash flows = [-1e308, 1e308, 1e308].",
        "rate = = = : : cash_flows = [[[1]]] ((1, 2), (3, 4))",
        std::string("find\0the npv\x01\x02\x7F", 15),  // a NUL and control characters
        std::string(2001, 'x'),
    };
    for (const std::string& question : questions) {
        const JsonValue outcome = ask(question);
        // Only the presence of an outcome and a message is required; which outcome each hostile
        // question gets is left open.
        EXPECT_FALSE(text_at(outcome, "outcome").empty()) << question.substr(0, 60);
        EXPECT_FALSE(text_at(outcome, "message").empty()) << question.substr(0, 60);
    }
}

TEST(QuestionReader, NegationWordsKeepAReadingFromBeingSolved) {
    const std::string rest = " use a rate = 10% for the net present value of cash flows = [-1000, 300, 400, 500]?";
    struct Case {
        std::string opening;
        std::string named;  // empty: no negation
    };
    const std::vector<Case> cases = {
        {"Why don't we", "dont"}, {"Why dont we", "dont"}, {"Counter-clockwise, do we", "clockwise"},
        {"Nothing stops us: do we", ""},
    };
    for (const Case& c : cases) {
        const JsonValue outcome = ask(c.opening + rest);
        const std::string message = text_at(outcome, "message");
        if (c.named.empty()) {
            EXPECT_THAT(message, ::testing::Not(HasSubstr("changes the meaning"))) << c.opening;
        } else {
            // A named negation keeps the reading from being solved, and the outcome asks for input
            // instead.
            EXPECT_EQ(text_at(outcome, "outcome"), "NEEDS_INPUT") << c.opening;
            EXPECT_THAT(message, HasSubstr("the word '" + c.named +
                                           "' changes the meaning in a way this reader does not read"))
                << c.opening;
        }
    }
}

TEST(QuestionReader, ListsTheReadingsWhenAskedByTheEnvironment) {
    const std::string question = "What is the present value of 1000 in 5 years at a rate of 6%?";
    struct Case {
        const char* value;
        bool lines;
    };
    // Only the value "1" turns the listing on; "true" and an empty value must write nothing at
    // all.
    for (const Case c : {Case{"1", true}, Case{"true", false}, Case{"", false}}) {
        ::setenv("QOR_ASK_DEBUG", c.value, 1);
        ::testing::internal::CaptureStderr();
        ask(question);
        const std::string written = ::testing::internal::GetCapturedStderr();
        ::unsetenv("QOR_ASK_DEBUG");
        const auto lines = std::count(written.begin(), written.end(), '\n');
        // Expects one to eight written lines, and at least one of them must show a score.
        if (c.lines) {
            EXPECT_GE(lines, 1) << c.value;
            EXPECT_LE(lines, 8) << c.value;
            EXPECT_THAT(written, HasSubstr(" score ")) << c.value;
        } else {
            EXPECT_EQ(written, "") << c.value;
        }
    }
}

// Runs the same two steps the reader takes once its readings are collected: choose a reading, then
// build that choice's outcome.
JsonValue answer_choice(std::span<const Reading> readings) {
    return qor::ask::chosen_reading_outcome(pack_model(), qor::ask::choose_reading(pack_model(), readings));
}

// The procedure is looked up by key in the pack. An incomplete reading gets "rate" as its one need
// and no bindings, so complete() can distinguish the two.
Reading reading(std::string key, float score, bool complete, std::optional<std::string> target = std::nullopt) {
    Reading r;
    r.key = std::move(key);
    r.procedure = qor::pack::find_capability(pack_model().procedures, r.key);
    r.score = score;
    r.target = std::move(target);
    if (!complete) r.needs.push_back("rate");
    return r;
}

TEST(ReadingChoice, RivalsAndLeadsFollowTheirFactors) {
    struct Case {
        std::string name;
        std::vector<Reading> readings;
        std::string outcome;  // empty: whatever the solve gives, but not AMBIGUOUS
        std::string capability;
        std::string message;  // checked when not empty
    };
    // By the scores here, a complete reading scoring 1.7 against a leader's 2.0 is a rival and 1.6
    // is not, unless both ask for the same target. An incomplete leader asks to choose at 3.0
    // against 2.0 (1.5 times) but is passed over at 2.9.
    const std::vector<Case> cases = {
        {"close complete readings are rivals",
         {reading("npv", 2.0f, true), reading("irr", 1.7f, true)},
         "AMBIGUOUS", "npv", "This question can be read by several capabilities (npv, irr): choose one."},
        {"a clearly weaker reading is no rival", {reading("npv", 2.0f, true), reading("irr", 1.6f, true)}, "",
         "npv", ""},
        {"the same asked output widens the margin",
         {reading("npv", 2.0f, true, "npv"), reading("irr", 1.6f, true, "npv")},
         "AMBIGUOUS", "npv", "This question can be read by several capabilities (npv, irr): choose one."},
        {"an incomplete reading leading by 1.5 asks to choose",
         {reading("irr", 3.0f, false), reading("npv", 2.0f, true)},
         "AMBIGUOUS", "irr", "This could be Internal rate of return or Net present value: choose one."},
        {"an incomplete reading leading by less is passed over",
         {reading("irr", 2.9f, false), reading("npv", 2.0f, true)}, "", "npv", ""},
    };
    for (const Case& c : cases) {
        const JsonValue outcome = answer_choice(c.readings);
        if (c.outcome.empty()) {
            EXPECT_NE(text_at(outcome, "outcome"), "AMBIGUOUS") << c.name;
        } else {
            EXPECT_EQ(text_at(outcome, "outcome"), c.outcome) << c.name;
            // An outcome that asks to choose carries no answer member.
            EXPECT_EQ(outcome.find("answer"), nullptr) << c.name;
        }
        EXPECT_EQ(text_at(outcome, "capability"), c.capability) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(text_at(outcome, "message"), c.message) << c.name;
        }
    }
}

TEST(ReadingChoice, AnIncompleteBestReadingNeedsInputWithAtMostFourAlternatives) {
    std::vector<Reading> readings;
    // Seven incomplete readings tie at 1.0. npv comes first and is chosen; its repeat is skipped,
    // and the alternatives stop after four, so cagr is left out.
    for (const char* key : {"npv", "irr", "npv", "mirr", "payback_period", "profitability_index", "cagr"}) {
        readings.push_back(reading(key, 1.0f, false));
    }
    const JsonValue outcome = answer_choice(readings);
    EXPECT_EQ(text_at(outcome, "outcome"), "NEEDS_INPUT");
    EXPECT_EQ(text_at(outcome, "capability"), "npv");
    EXPECT_THAT(alternative_keys(outcome), ::testing::ElementsAre("irr", "mirr", "payback_period", "profitability_index"));
}

// The choice comes before the solve: readings too close to call are shown unsolved, so no
// solving work is done for an answer that would be thrown away; a clear choice is solved.
TEST(ReadingChoice, OnlyAClearChoiceIsSolved) {
    // Binds rate 0.1 and the NPV cash flows, so a chosen reading can actually be solved.
    const auto solvable = [](std::string key, float score) {
        Reading r = reading(std::move(key), score, true);
        r.bindings.push_back({"rate", qor::coerce::InputValue::floating(0.1)});
        const JsonValue flows = *qor::json::parse_json("[-1000, 300, 400, 500]");
        r.bindings.push_back({"cash_flows", qor::coerce::InputValue::json(flows)});
        return r;
    };
    struct Case {
        std::string name;
        std::vector<Reading> readings;
        std::string outcome;
        bool solved;
    };
    const std::vector<Case> cases = {
        {"rivals", {solvable("npv", 2.0f), solvable("profitability_index", 1.7f)}, "AMBIGUOUS", false},
        {"an incomplete reading far ahead",
         {reading("irr", 3.0f, false), solvable("npv", 2.0f)},
         "AMBIGUOUS", false},
        {"a clear reading", {solvable("npv", 2.0f), solvable("profitability_index", 1.6f)}, "SOLVED", true},
    };
    for (const Case& c : cases) {
        // The work counter changes only when a solve runs, so comparing it before and after shows
        // whether the choice was solved.
        const std::uint64_t before = qor::py::solve_work_counter();
        const JsonValue outcome = answer_choice(c.readings);
        EXPECT_EQ(text_at(outcome, "outcome"), c.outcome) << c.name;
        EXPECT_EQ(outcome.find("answer") != nullptr, c.solved) << c.name;
        EXPECT_EQ(qor::py::solve_work_counter() != before, c.solved) << c.name;
    }
}

TEST(ReadingChoice, NoReadingIsOutOfScope) {
    const std::vector<std::string> notes = {"the wording is odd", "a second note"};
    const std::vector<std::string> keys = {"npv", "irr"};
    // The notes are joined with "; " inside the message, and the keys become the alternatives in
    // the order given.
    const JsonValue outcome = qor::ask::no_reading_outcome(pack_model(), notes, keys);
    EXPECT_EQ(text_at(outcome, "outcome"), "OUT_OF_SCOPE");
    EXPECT_EQ(text_at(outcome, "message"),
              "No capability of this model reads this question (the wording is odd; a second note). Search the "
              "capabilities, or use a documented example.");
    EXPECT_THAT(alternative_keys(outcome), ::testing::ElementsAre("npv", "irr"));
}

// Sets only the key and the outcome; every other field of the form keeps its default.
qor::ask::IndexedForm documented(std::string key, std::string outcome) {
    qor::ask::IndexedForm form;
    form.key = std::move(key);
    form.outcome = std::move(outcome);
    return form;
}

// The documented path decides before anything is solved: disagreeing matches and keyless
// documented questions are settled outcomes, agreeing matches give the reading to answer.
TEST(DocumentedPath, AgreeingMatchesAnswerDisagreeingOnesAskToChoose) {
    const qor::ask::IndexedForm npv = documented("npv", "SOLVED");
    const qor::ask::IndexedForm irr = documented("irr", "SOLVED");
    const qor::ask::IndexedForm keyless = documented("", "INVALID_INPUT");
    const qor::coerce::InputEntry rate{"rate", qor::coerce::InputValue::floating(0.1)};
    const qor::coerce::InputEntry other_rate{"rate", qor::coerce::InputValue::floating(0.2)};
    const std::vector<qor::ask::QuestionToken> no_tokens;
    // An empty token list is passed, so each decision below rests on the matches alone.
    const auto decide = [&](std::span<const qor::ask::DocumentedMatch> matches) {
        return qor::ask::documented_decision(pack_model(), no_tokens, matches);
    };
    // A decision that is a Reading gives an empty JsonValue here, so text_at on it yields empty
    // strings.
    const auto settled = [](const qor::ask::DocumentedDecision& decision) {
        const JsonValue* outcome = std::get_if<JsonValue>(&decision);
        return outcome ? *outcome : JsonValue();
    };

    const std::vector<qor::ask::DocumentedMatch> two_capabilities = {{&npv, {rate}}, {&irr, {rate}}};
    JsonValue outcome = settled(decide(two_capabilities));
    EXPECT_EQ(text_at(outcome, "outcome"), "AMBIGUOUS");
    // The alternatives come out as irr, npv although the matches list npv first.
    EXPECT_THAT(alternative_keys(outcome), ::testing::ElementsAre("irr", "npv"));
    EXPECT_EQ(text_at(outcome, "reading"), "form");

    // One capability whose matches read different values is also ambiguous.
    const std::vector<qor::ask::DocumentedMatch> two_readings = {{&npv, {rate}}, {&npv, {other_rate}}};
    EXPECT_EQ(text_at(settled(decide(two_readings)), "outcome"), "AMBIGUOUS");

    // Twenty matches of one capability reading the same values: its reading, holding its
    // procedure, the values read and no target (the question names none).
    const std::vector<qor::ask::DocumentedMatch> alike(20, qor::ask::DocumentedMatch{&npv, {rate}});
    // Twenty agreeing matches collapse into a single reading.
    const qor::ask::DocumentedDecision agreed = decide(alike);
    const Reading* chosen = std::get_if<Reading>(&agreed);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->key, "npv");
    EXPECT_EQ(chosen->procedure, qor::pack::find_capability(pack_model().procedures, "npv"));
    ASSERT_EQ(chosen->bindings.size(), 1u);
    EXPECT_EQ(chosen->bindings[0].name, "rate");
    EXPECT_FALSE(chosen->target.has_value());

    // A keyless documented question worded like a capability's question gives way to it:
    // the capability reads the values and gives its own reason.
    const std::vector<qor::ask::DocumentedMatch> keyless_and_keyed = {{&npv, {rate}}, {&keyless, {}}};
    const qor::ask::DocumentedDecision given_way = decide(keyless_and_keyed);
    ASSERT_TRUE(std::holds_alternative<Reading>(given_way));
    EXPECT_EQ(std::get<Reading>(given_way).key, "npv");

    // With only a keyless match left, the outcome is settled: the form's stored outcome, with a
    // fixed message, and no reading is returned.
    const std::vector<qor::ask::DocumentedMatch> unanswered = {{&keyless, {}}};
    outcome = settled(decide(unanswered));
    EXPECT_EQ(text_at(outcome, "outcome"), "INVALID_INPUT");
    EXPECT_EQ(text_at(outcome, "message"),
              "This documented question is not answered by the package: see the capability's guide for what it "
              "computes.");
    EXPECT_EQ(text_at(outcome, "reading"), "form");
}

}  // namespace
}  // namespace valmora

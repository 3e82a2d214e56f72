/*
 * Reads questions end to end with read_question against the relation fixture pack and checks the
 * fields of the JSON outcome it returns. The helpers load the fixture text, splice procedures into
 * its empty procedure list, and pull single fields out of an outcome as text so that whole objects
 * and arrays compare as strings. The tests cover solved readings, readings that still need input
 * or carry a refused wording, out-of-scope questions, the preference for a complete relation
 * reading over a procedure, hostile input, and an implied value that is not a number.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ask/read_question.h"
#include "json/json.h"
#include "num/decimal_literal.h"
#include "pack/model_pack.h"
#include "support/relation_pack.h"

// Questions read end to end against the relation fixture: a model whose capabilities are
// relations, read through its labels and term tables, and solved for the asked quantity.

namespace qor::ask {
namespace {

using json::JsonValue;

std::string fixture_text() { return testing::relation_pack_text(); }

// A failed load is reported as a test failure and an empty ModelPack is returned, so the test goes
// on and its later expectations fail instead of the test stopping here.
pack::ModelPack load(const std::string& text) {
    auto loaded = pack::load_pack_text(text);
    EXPECT_TRUE(loaded.has_value()) << (loaded ? "" : loaded.error());
    return loaded ? std::move(*loaded) : pack::ModelPack{};
}

// The function-local static parses the fixture once, on first use, and every test that calls
// relation_pack shares that one const pack.
const pack::ModelPack& relation_pack() {
    static const pack::ModelPack pack = load(fixture_text());
    return pack;
}

// The fixture with procedures beside its relations.
pack::ModelPack with_procedures(std::string_view procedures) {
    std::string text = fixture_text();
    // Only the first occurrence of this exact text is replaced; if the fixture spelled its empty
    // list differently, the expectation below fails and the fixture is loaded without the
    // procedures.
    const std::string empty = "\"procedures\": []";
    const std::size_t at = text.find(empty);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, empty.size(), "\"procedures\": " + std::string(procedures));
    return load(text);
}

// Strings come back unquoted and other values as written JSON, so an array of needs compares as
// text such as ["v"]; a missing key gives "<absent>", which keeps a missing field apart from an
// empty string.
std::string text_at(const JsonValue& object, std::string_view key) {
    const JsonValue* value = object.find(key);
    if (value == nullptr) return "<absent>";
    return value->is_string() ? std::string(value->as_string()) : json::write_json(*value);
}

// The answer is read from its number text with read_decimal_literal; -1.0 stands for an absent or
// non-numeric value or unreadable text, which none of the expected values equals.
double answer_value(const JsonValue& outcome) {
    const JsonValue* answer = outcome.find("answer");
    const JsonValue* value = answer ? answer->find("value") : nullptr;
    if (value == nullptr || !value->is_number()) return -1.0;
    return num::read_decimal_literal(value->number_text()).value_or(-1.0);
}

struct SolvedCase {
    std::string_view question;
    std::string capability;
    std::string inputs;
    std::string target;
    double value;
};

TEST(ReadQuestionByTerms, StatedAndImpliedQuantitiesAreSolvedForTheAskedOne) {
    // Worked through: 20 m/s over 2 h, that is 7200 s, gives 144000 m; "walking pace" is an
    // implied value, which the fixture gives as 1.5 m/s, so 1.5 × 7200 = 10800; a square of side 3
    // m has area 9.
    const std::vector<SolvedCase> cases = {
        {"What distance is travelled at a speed of 20 m/s in 2 h?", "distance", R"({"v":"20 m/s","t":"2 h"})", "d",
         144000.0},
        {"What distance is travelled at walking pace in 2 h?", "distance", R"({"v":"1.5 m/s","t":"2 h"})", "d", 10800.0},
        {"What is the area of a flat square with side 3 m?", "square_side", R"({"s":"3 m"})", "A", 9.0},
    };
    for (const SolvedCase& c : cases) {
        const JsonValue outcome = read_question(relation_pack(), c.question);
        EXPECT_EQ(text_at(outcome, "outcome"), "SOLVED") << c.question << "\n" << json::write_json(outcome);
        EXPECT_EQ(text_at(outcome, "capability"), c.capability) << c.question;
        EXPECT_EQ(text_at(outcome, "kind"), "formula") << c.question;
        EXPECT_EQ(text_at(outcome, "inputs"), c.inputs) << c.question;
        EXPECT_EQ(text_at(outcome, "target"), c.target) << c.question;
        EXPECT_EQ(text_at(outcome, "reading"), "reader") << c.question;
        // The tolerance scales with the expected value, so for 144000 the answer may be off by at
        // most 1.44e-7.
        EXPECT_NEAR(answer_value(outcome), c.value, c.value * 1e-12) << c.question;
    }
}

TEST(ReadQuestionByTerms, IncompleteReadingsSayWhatIsMissingOrDoubtful) {
    struct Case {
        std::string_view question;
        std::string needs;
        std::string_view reason;
    };
    // A reading can need nothing and still be incomplete: the refused wording 'negative' and the
    // unstated situation each keep the outcome at NEEDS_INPUT with empty needs.
    const std::vector<Case> cases = {
        {"What distance is travelled in 2 h?", R"(["v"])", "it needs: v"},
        {"What distance is travelled at a negative speed of 20 m/s in 2 h?", "[]",
         "the wording 'negative' is not read by this reader"},
        {"What distance is travelled at a negative speed in 2 h?", R"(["v"])",
         "the wording 'negative' is not read by this reader"},
        {"What is the area of a square with side 3 m?", "[]", "the situation 'flat surface' is not stated"},
    };
    for (const Case& c : cases) {
        const JsonValue outcome = read_question(relation_pack(), c.question);
        EXPECT_EQ(text_at(outcome, "outcome"), "NEEDS_INPUT") << c.question << "\n" << json::write_json(outcome);
        EXPECT_EQ(text_at(outcome, "needs"), c.needs) << c.question;
        // Only a part of the message is checked, so other notes may stand beside the reason.
        EXPECT_NE(text_at(outcome, "message").find(c.reason), std::string::npos) << text_at(outcome, "message");
        // An incomplete reading carries no answer field at all.
        EXPECT_EQ(outcome.find("answer"), nullptr) << c.question;
    }
}

TEST(ReadQuestionByTerms, ExcludedSituationsAndUnnamedQuantitiesAreOutOfScope) {
    struct Case {
        std::string_view question;
        std::string message;
    };
    // Both messages are compared whole; the second adds the reason in parentheses when the
    // question asks for no quantity.
    const std::vector<Case> cases = {
        {"What distance is travelled while accelerating at a speed of 20 m/s in 2 h?",
         "No capability of this model reads this question. Search the capabilities, or use a documented example."},
        {"Given a speed of 20 m/s and a time of 2 h.",
         "No capability of this model reads this question (the asked quantity is not named). Search the "
         "capabilities, or use a documented example."},
    };
    for (const Case& c : cases) {
        const JsonValue outcome = read_question(relation_pack(), c.question);
        EXPECT_EQ(text_at(outcome, "outcome"), "OUT_OF_SCOPE") << c.question << "\n" << json::write_json(outcome);
        EXPECT_EQ(text_at(outcome, "message"), c.message) << c.question;
    }
}

TEST(ReadQuestionByTerms, RefusedWordingsAlsoStopTheReadingsOfProcedures) {
    // A procedure that reads "double of 4" completely; the refused wording keeps it unsolved.
    const pack::ModelPack pack = with_procedures(R"([
      {"key": "double_it", "name": "Double of a number", "method": "y = 2 x", "primary": "y", "native": false,
       "keywords": ["double"],
       "inputs": [{"symbol": "x", "kind": "number", "meaning": "the number", "type": "number"}],
       "outputs": [{"symbol": "y", "kind": "number", "meaning": "double of the number",
                    "expr": {"*": [{"n": 2}, {"s": "x"}]}}]}])");
    const JsonValue plain = read_question(pack, "What is the double of the number 4?");
    EXPECT_EQ(text_at(plain, "outcome"), "SOLVED") << json::write_json(plain);
    // The refused wording does not move the question to another capability: double_it is still
    // chosen, but its reading stops at NEEDS_INPUT.
    const JsonValue refused = read_question(pack, "What is the double of the number 4 per lap?");
    EXPECT_EQ(text_at(refused, "capability"), "double_it") << json::write_json(refused);
    EXPECT_EQ(text_at(refused, "outcome"), "NEEDS_INPUT");
    EXPECT_NE(text_at(refused, "message").find("the wording 'per lap' is not read by this reader"), std::string::npos);
    // A note that is not about a wording stays with the readings by terms.
    EXPECT_EQ(text_at(plain, "message").find("asked quantity"), std::string::npos);
}

TEST(ReadQuestionByTerms, ACompleteRelationReadingSetsTheProceduresAside) {
    // A procedure whose name spells the question outscores the relation by far but cannot
    // read the question; without the preference its lead would turn the answer into a
    // request to choose.
    const pack::ModelPack pack = with_procedures(R"([
      {"key": "trip", "name": "Distance travelled at a speed in m/s and h", "method": "d = v * t", "primary": "d",
       "native": false,
       "keywords": ["distance", "travelled", "speed"],
       "inputs": [{"symbol": "v", "kind": "velocity", "meaning": "speed", "type": "number"},
                  {"symbol": "t", "kind": "time", "meaning": "travel time", "type": "number"}],
       "outputs": [{"symbol": "d", "kind": "length", "meaning": "distance travelled",
                    "expr": {"*": [{"s": "v"}, {"s": "t"}]}}]}])");
    const JsonValue outcome = read_question(pack, "What distance is travelled at a speed of 20 m/s in 2 h?");
    EXPECT_EQ(text_at(outcome, "capability"), "distance") << json::write_json(outcome);
    EXPECT_EQ(text_at(outcome, "outcome"), "SOLVED");
    // No alternatives field means the answer is not turned into a request to choose between
    // capabilities.
    EXPECT_EQ(outcome.find("alternatives"), nullptr);
    // Without a complete relation reading the procedure is read as before.
    const JsonValue by_procedure = read_question(pack, "What distance is travelled while accelerating at 20 m/s in 2 h?");
    EXPECT_EQ(text_at(by_procedure, "capability"), "trip") << json::write_json(by_procedure);
}

// These only check that some outcome and message come back; no particular outcome is expected for
// them.
TEST(ReadQuestionByTerms, HostileQuestionsGiveAnOutcome) {
    std::string repeated = "What distance";
    // Each repetition adds 22 characters, so the question grows to 3313 characters with 150
    // repeated values.
    for (int i = 0; i < 150; ++i) repeated += " at walking pace 2 m/s";
    const std::vector<std::string> questions = {
        "What distance is travelled at 1e999 m/s in -2 h?",
        "What distance is travelled at walking pace in 2 km^400?",
        "What distance is travelled at 0 m/s in 0 s?",
        "What area of a flat square with side -3 m?",
        "What distance [1, 2] (3, 4) is ^ 2 ^ 3 travelled negative average per lap at the start?",
        "How far? What distance? What area? What time?",
        repeated,
        std::string(1990, 'a') + " distance 2 m",
    };
    for (const std::string& question : questions) {
        const JsonValue outcome = read_question(relation_pack(), question);
        EXPECT_NE(text_at(outcome, "outcome"), "<absent>") << question;
        EXPECT_NE(text_at(outcome, "message"), "") << question;
    }
}

// The walking pace's value is replaced with the string "fast" and its unit with an empty one.
TEST(ReadQuestionByTerms, AnImpliedValueThatIsNoNumberIsRefusedBySolve) {
    std::string text = fixture_text();
    const std::string value = "\"value\": 1.5, \"unit\": \"m/s\"";
    const std::size_t at = text.find(value);
    // ASSERT stops the test here, since replacing at npos would be invalid if the fixture no
    // longer holds this text.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, value.size(), "\"value\": \"fast\", \"unit\": \"\"");
    const JsonValue outcome = read_question(load(text), "What distance is travelled at walking pace in 2 h?");
    // The reading still places v, shown as "nan " (not a number followed by the empty unit), and
    // it is the solving step that refuses it with INVALID_INPUT.
    EXPECT_EQ(text_at(outcome, "inputs"), R"({"v":"nan ","t":"2 h"})") << json::write_json(outcome);
    EXPECT_EQ(text_at(outcome, "outcome"), "INVALID_INPUT");
}

}  // namespace
}  // namespace qor::ask

/*
 * Tests how qor::ask builds the JSON objects that report a question's outcome. The objects covered
 * are the plain outcome form, the name and kind found for a capability key, the list of
 * alternatives, the solved-reading object and the ambiguous-reading object. Every test builds a
 * Reading against one shared pack, parsed from the inline fixture with a relation added in code.
 * Each test then checks the written JSON and the exact member order, so these tests pin the
 * object's shape as well as its contents.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/outcome_object.h"
#include "ask/readings.h"
#include "json/json.h"
#include "pack/model_pack.h"

namespace {

using qor::ask::Reading;
using qor::json::JsonValue;
using qor::coerce::InputEntry;
using qor::coerce::InputValue;

// One procedure answered by its output expression, refusing a negative x; a relation
// "ohm" is added in code, and a procedure of the same key that the relation hides.
constexpr std::string_view fixture = R"json({
  "kinds": {"number": {"dim": [], "unit": "1"}},
  "relations": [],
  "procedures": [
    {"key": "half", "name": "Half of a value", "method": "y = x / 2", "primary": "y", "native": false,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "the value", "type": "number"},
                {"symbol": "z", "kind": "number", "meaning": "an optional value", "type": "number", "required": false}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "half the value",
                  "expr": {"*": [{"s": "x"}, {"q": [1, 2]}]}}],
     "conditions": [{"text": "x >= 0", "diff": {"s": "x"}, "op": ">="}]},
    {"key": "ohm", "name": "Ohm procedure", "method": "v = i * r", "primary": "v", "native": false,
     "inputs": [{"symbol": "i", "kind": "number", "meaning": "current", "type": "number"}],
     "outputs": [{"symbol": "v", "kind": "number", "meaning": "voltage", "expr": {"s": "i"}}]}
  ]
})json";

const qor::pack::ModelPack& fixture_pack() {
    // Built once on first call and kept for the rest of the run. The relation is pushed after
    // loading, so the key "ohm" names both a relation and a procedure, which the name lookup tests
    // rely on.
    static const qor::pack::ModelPack pack = [] {
        auto loaded = qor::pack::load_pack_text(fixture);
        EXPECT_TRUE(loaded) << loaded.error();
        qor::pack::ModelPack pack = std::move(*loaded);
        qor::pack::Relation ohm;
        ohm.key = "ohm";
        ohm.name = "Ohm's law";
        pack.relations.push_back(std::move(ohm));
        return pack;
    }();
    return pack;
}

// A reading as the readers make it: it holds the procedure of its key, when there is one.
Reading reading(std::string key, std::vector<InputEntry> bindings) {
    Reading r;
    r.key = std::move(key);
    // Binds the procedure of the key, if the fixture has one, as the readers do. For "nothing" the
    // later solve reports the key as unknown.
    r.procedure = qor::pack::find_capability(fixture_pack().procedures, r.key);
    r.bindings = std::move(bindings);
    return r;
}

// Binds a floating value, which is why inputs are written as 3.0 and not 3.
InputEntry number(const char* name, double value) { return {name, InputValue::floating(value)}; }

std::vector<std::string> keys_of(const JsonValue& object) {
    std::vector<std::string> keys;
    for (const auto& member : object.members()) keys.push_back(member.first);
    return keys;
}

using Keys = std::vector<std::string>;

// A missing member becomes "<absent>", so a failed lookup shows up as a string mismatch instead of
// a null dereference.
std::string written(const JsonValue* value) { return value ? qor::json::write_json(*value) : "<absent>"; }

// Defaults to the readings reader and no alternatives. A test passes another reader to see its
// name in the "reading" member.
JsonValue solved(const Reading& r, std::string_view reader = qor::ask::reader_of_readings,
                 std::vector<JsonValue> alternatives = {}) {
    return qor::ask::solved_answer_object(fixture_pack(), r, reader, std::move(alternatives));
}

TEST(OutcomeObject, PlainFormInFixedOrder) {
    // In the plain form written here, capability and target are null and inputs is empty, before
    // the message.
    EXPECT_EQ(qor::json::write_json(qor::ask::outcome_object("OUT_OF_SCOPE", "No capability reads this question.")),
              R"({"outcome":"OUT_OF_SCOPE","capability":null,"inputs":{},"target":null,)"
              R"("message":"No capability reads this question."})");
}

// For "ohm" the relation wins, with kind "formula". A key found only among procedures gets kind
// "procedure". The lookup is case-sensitive, so "Half" finds nothing and both fields come back
// empty.
TEST(OutcomeObject, NameAndKindPreferTheRelation) {
    const auto& pack = fixture_pack();
    const qor::ask::NameAndKind relation = qor::ask::capability_name_and_kind(pack, "ohm");
    EXPECT_EQ(relation.name, "Ohm's law");
    EXPECT_EQ(relation.kind, "formula");
    const qor::ask::NameAndKind procedure = qor::ask::capability_name_and_kind(pack, "half");
    EXPECT_EQ(procedure.name, "Half of a value");
    EXPECT_EQ(procedure.kind, "procedure");
    const qor::ask::NameAndKind none = qor::ask::capability_name_and_kind(pack, "Half");
    EXPECT_EQ(none.name, "");
    EXPECT_EQ(none.kind, "");

    const std::vector<std::string> keys = {"ohm", "nothing", "half"};
    // The list keeps the order of the keys, and an unknown key still gets an entry with an empty
    // name.
    const std::vector<JsonValue> alternatives = qor::ask::alternative_objects(pack, keys);
    ASSERT_EQ(alternatives.size(), 3u);
    EXPECT_EQ(qor::json::write_json(alternatives[0]), R"({"capability":"ohm","name":"Ohm's law"})");
    EXPECT_EQ(qor::json::write_json(alternatives[1]), R"({"capability":"nothing","name":""})");
    EXPECT_EQ(qor::json::write_json(alternatives[2]), R"({"capability":"half","name":"Half of a value"})");
}

TEST(OutcomeObject, CompleteReadingIsSolved) {
    Reading half = reading("half", {number("x", 3), number("z", 1)});
    half.target = "y";
    const JsonValue object = solved(half);
    EXPECT_EQ(keys_of(object),
              (Keys{"capability", "name", "kind", "inputs", "target", "request", "reading", "outcome", "message", "answer"}));
    EXPECT_EQ(written(object.find("capability")), R"("half")");
    EXPECT_EQ(written(object.find("kind")), R"("procedure")");
    // Inputs are written in binding order, with the optional z included even though y's expression
    // ignores it.
    EXPECT_EQ(written(object.find("inputs")), R"({"x":3.0,"z":1.0})");
    // A procedure computes all its outputs: the target is shown but not requested.
    EXPECT_EQ(written(object.find("target")), R"("y")");
    EXPECT_EQ(written(object.find("request")), R"({"key":"half","inputs":{"x":3.0,"z":1.0},"target":null})");
    // The default reader writes "reader" here; the documented reader in the next test writes
    // "form".
    EXPECT_EQ(written(object.find("reading")), R"("reader")");
    EXPECT_EQ(written(object.find("outcome")), R"("SOLVED")");
    // For this solved reading the message is the capability name followed by a period.
    EXPECT_EQ(written(object.find("message")), R"("Half of a value.")");
    const JsonValue* answer = object.find("answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(written(answer->find("outcome")), R"("SOLVED")");
    // x = 3 through y = x * (1/2) gives 1.5, which is both "value" and the only entry of "values".
    EXPECT_EQ(written(answer->find("value")), "1.5");
    const JsonValue* values = answer->find("values");
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->items().size(), 1u);
    // Each item of "values" is a [symbol, value] pair.
    EXPECT_EQ(written(&values->items()[0].items()[0]), R"("y")");
    EXPECT_EQ(written(&values->items()[0].items()[1]), "1.5");
    const Keys answer_keys = keys_of(*answer);
    ASSERT_GE(answer_keys.size(), 4u);
    // Only the first four answer members are pinned; others may follow.
    EXPECT_EQ(Keys(answer_keys.begin(), answer_keys.begin() + 4), (Keys{"outcome", "message", "value", "unit"}));
}

TEST(OutcomeObject, FailedSolveReportsItsOwnOutcomeAndMessage) {
    // x = -2 fails the condition x >= 0, so the solve refuses. The top-level outcome and message
    // are copied from the answer's own.
    const JsonValue refused = solved(reading("half", {number("x", -2)}), qor::ask::reader_of_documented);
    ASSERT_NE(refused.find("answer"), nullptr);
    EXPECT_NE(written(refused.find("outcome")), R"("SOLVED")");
    EXPECT_EQ(*refused.find("outcome"), *refused.find("answer")->find("outcome"));
    EXPECT_EQ(*refused.find("message"), *refused.find("answer")->find("message"));
    EXPECT_EQ(written(refused.find("reading")), R"("form")");
    // No value: "value" and "unit" are still written, as null.
    EXPECT_EQ(written(refused.find("answer")->find("value")), "null");
    EXPECT_EQ(written(refused.find("answer")->find("unit")), "null");

    // A key that names no capability still gives the reading form, with the solve's verdict.
    const JsonValue unknown = solved(reading("nothing", {}));
    EXPECT_EQ(written(unknown.find("name")), R"("")");
    EXPECT_EQ(written(unknown.find("kind")), R"("")");
    EXPECT_EQ(written(unknown.find("outcome")), R"("INVALID_INPUT")");
    EXPECT_EQ(written(unknown.find("message")), R"("unknown capability 'nothing'")");
}

// An incomplete reading gets NEEDS_INPUT, a "needs" member and no answer. Its reasons are joined
// by "; " in a fixed order: "it needs: " with the names separated by commas, then the count of
// unread values, then each doubt. A part that is empty or zero is left out.
TEST(OutcomeObject, IncompleteReadingNeedsInputWithItsReasons) {
    struct Case {
        std::string_view name;
        std::vector<std::string> needs;
        std::uint64_t unread;
        std::vector<std::string> doubt;
        std::string needs_json;
        std::string reasons;
    };
    const Case cases[] = {
        {"needs and unread", {"cash_flows"}, 2, {}, R"(["cash_flows"])",
         "it needs: cash_flows; 2 stated value(s) could not be placed"},
        {"only a doubt", {}, 0, {"the result is the 'y' one"}, "[]", "the result is the 'y' one"},
        {"all of them", {"x", "z"}, 1, {"first doubt", "second doubt"}, R"(["x","z"])",
         "it needs: x, z; 1 stated value(s) could not be placed; first doubt; second doubt"},
    };
    for (const Case& c : cases) {
        Reading half = reading("half", {});
        half.needs = c.needs;
        half.unread = c.unread;
        half.doubt = c.doubt;
        const JsonValue object = solved(half);
        EXPECT_EQ(keys_of(object), (Keys{"capability", "name", "kind", "inputs", "target", "request", "reading", "outcome",
                                         "needs", "message"}))
            << c.name;
        EXPECT_EQ(written(object.find("outcome")), R"("NEEDS_INPUT")") << c.name;
        // "needs" is written even when empty, as "[]" in the doubt-only case.
        EXPECT_EQ(written(object.find("needs")), c.needs_json) << c.name;
        EXPECT_EQ(object.find("message")->as_string(),
                  "This looks like Half of a value, but the question could not be read completely (" + c.reasons +
                      "). Check the inputs and solve it from the form.")
            << c.name;
    }
}

TEST(OutcomeObject, AlternativesComeBeforeTheOutcome) {
    // "alternatives" sits between "reading" and "outcome". The answer still follows, because the
    // reading has no needs and so is solved.
    const JsonValue object = solved(reading("half", {}), qor::ask::reader_of_readings,
                                    qor::ask::alternative_objects(fixture_pack(), std::vector<std::string>{"ohm"}));
    EXPECT_EQ(keys_of(object), (Keys{"capability", "name", "kind", "inputs", "target", "request", "reading",
                                     "alternatives", "outcome", "message", "answer"}));
    EXPECT_EQ(written(object.find("alternatives")), R"([{"capability":"ohm","name":"Ohm's law"}])");
}

TEST(OutcomeObject, BindingsWrittenOnceInFirstPlaceWithTheLastValue) {
    // x is bound twice. It is written once, in its first place, with the last value "8" kept as
    // text. The integer z is written as 4 with no decimal. The needs member keeps the reading
    // unsolved, and no target was set, so the target is null.
    Reading twice = reading("half", {number("x", 3), {"z", InputValue::integer(4)}, {"x", InputValue::text("8")}});
    twice.needs = {"w"};  // not solved
    const JsonValue object = solved(twice);
    EXPECT_EQ(written(object.find("inputs")), R"({"x":"8","z":4})");
    EXPECT_EQ(written(object.find("request")->find("inputs")), R"({"x":"8","z":4})");
    EXPECT_EQ(written(object.find("target")), "null");
}

TEST(OutcomeObject, FormulaReadingRequestsItsTarget) {
    // For a relation the request carries the reading's target "v", unlike the procedure case,
    // where it stays null. After reset() it is written as null.
    Reading ohm = reading("ohm", {number("i", 2)});
    ohm.needs = {"r"};
    ohm.target = "v";
    const JsonValue object = solved(ohm);
    EXPECT_EQ(written(object.find("name")), R"("Ohm's law")");
    EXPECT_EQ(written(object.find("kind")), R"("formula")");
    EXPECT_EQ(written(object.find("request")), R"({"key":"ohm","inputs":{"i":2.0},"target":"v"})");
    ohm.target.reset();
    EXPECT_EQ(written(solved(ohm).find("request")->find("target")), "null");
}

// A reading shown with a request to choose is not solved: a complete one has no answer (even
// one whose solve would refuse it), an incomplete one keeps its needs; the message is the
// request's own.
TEST(OutcomeObject, AmbiguousReadingIsShownUnsolved) {
    // Every case uses the same alternatives and the message "Choose one.".
    const auto ambiguous = [](const Reading& r) {
        return qor::ask::ambiguous_reading_object(
            fixture_pack(), r, qor::ask::reader_of_readings,
            qor::ask::alternative_objects(fixture_pack(), std::vector<std::string>{"ohm"}), "Choose one.");
    };
    // x = -3 would fail the condition, but the ambiguous object has no answer member, so the
    // refusal never appears.
    const JsonValue refused_if_solved = ambiguous(reading("half", {number("x", -3)}));
    EXPECT_EQ(keys_of(refused_if_solved), (Keys{"capability", "name", "kind", "inputs", "target", "request", "reading",
                                                "alternatives", "outcome", "message"}));
    EXPECT_EQ(written(refused_if_solved.find("outcome")), R"("AMBIGUOUS")");
    EXPECT_EQ(written(refused_if_solved.find("message")), R"("Choose one.")");
    EXPECT_EQ(written(refused_if_solved.find("request")), R"({"key":"half","inputs":{"x":-3.0},"target":null})");

    Reading needing = reading("half", {});
    needing.needs = {"x"};
    const JsonValue incomplete = ambiguous(needing);
    // With needs, the "needs" member comes between outcome and message, as in the NEEDS_INPUT
    // layout.
    EXPECT_EQ(keys_of(incomplete), (Keys{"capability", "name", "kind", "inputs", "target", "request", "reading",
                                         "alternatives", "outcome", "needs", "message"}));
    EXPECT_EQ(written(incomplete.find("needs")), R"(["x"])");
    EXPECT_EQ(written(incomplete.find("message")), R"("Choose one.")");
}

}  // namespace

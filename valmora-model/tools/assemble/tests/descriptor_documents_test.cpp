// The descriptor and the index built from small sources: what they hold, and each fault of a
// procedure's descriptor entry that stops the build with the file's name.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "descriptor_documents.h"
#include "json/json.h"

namespace assemble {
namespace {

using qor::json::JsonValue;

// Parses test text; a parse failure is recorded as a test failure that names the text, and a
// default JsonValue comes back so the remaining checks still run.
JsonValue json(std::string_view text) {
    auto parsed = qor::json::parse_json(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed ? *parsed : JsonValue();
}

// Document-level model values, passed to the assembly as if they had been read from "model.json".
const JsonValue model = json(R"({"model": "valmora", "distribution": "valmora-dist", "version": "1.0.3"})");

// Three topics, but only the caps of "Capital budgeting" (irr, npv) are among the landed
// procedures, so the expectations below show only that topic surviving in the descriptor and the
// index.
const JsonValue descriptor_source = json(R"({
    "display": "Valmora", "field": "Valmora Studies", "summary": "Time value of money.",
    "topics": [{"name": "Bonds", "caps": ["bond_price"]},
               {"name": "Capital budgeting", "caps": ["irr", "npv"]},
               {"name": "Time value of money", "caps": ["perpetuity"]}]})");

// Builds a procedure whose descriptor entry agrees with its record: the same output symbol and
// meaning, an example that names an input, two cond_math trees for two conditions, and
// placeholders that name a real input or output. Each fault case below breaks exactly one of
// these.
ProcedureSource procedure(std::string key, std::string name) {
    ProcedureSource source;
    // Messages are expected to begin with this path, for example "procedures/npv.json: ".
    source.path = "procedures/" + key + ".json";
    source.record = json(R"({"key": ")" + key + R"(", "name": ")" + name + R"(",
        "inputs": [{"symbol": "rate"}, {"symbol": "cash_flows"}],
        "outputs": [{"symbol": "npv", "meaning": "net present value"}]})");
    source.descriptor = json(R"({
        "purpose": "Discounts the flows.", "eq": [["NPV", 0]], "conditions": ["-1 < rate < 1", "two flows"],
        "outputs": [{"symbol": "npv", "meaning": "net present value", "unit": ""}],
        "question": "Find the NPV.", "math": ["g", [["i", "N"]]], "cond_math": [["g", [["i", "r"]]], null],
        "example": {"rate": ["0.1", ""]},
        "explain": {"standard": "The NPV is {out:npv} at {in:rate}.", "short": "NPV {val:npv}."}})");
    // The key is moved only after its last use in the path and the record text.
    source.key = std::move(key);
    return source;
}

// npv is passed before irr, but the expectations show irr first, so the build orders procedures by
// key rather than by argument order.
std::vector<ProcedureSource> landed() { return {procedure("npv", "Net present value"), procedure("irr", "Internal rate")}; }

// Every fault is expected to surface as a SourceError thrown from this call.
DescriptorDocuments assembled(const std::vector<ProcedureSource>& procedures) {
    return assemble_descriptor_documents(model, "model.json", descriptor_source, "descriptor.json", procedures);
}

TEST(DescriptorDocuments, ListLandedProceduresInTopicOrderUnderTheirTopics) {
    const DescriptorDocuments documents = assembled(landed());
    const JsonValue& descriptor = documents.descriptor;
    std::vector<std::string> members;
    // members() runs in insertion order, so this checks the order of the descriptor's members and
    // not only which members are present.
    for (const auto& [name, value] : descriptor.members()) members.push_back(name);
    EXPECT_EQ(members, (std::vector<std::string>{"id", "dist", "display", "field", "summary", "version", "topics",
                                                 "caps", "explain"}));
    // Topics with no landed procedure drop out, and the remaining topic keeps its own cap order.
    EXPECT_EQ(qor::json::write_json(*descriptor.find("topics")), R"([{"name":"Capital budgeting","caps":["irr","npv"]}])");

    const JsonValue& caps = *descriptor.find("caps");
    // irr comes first even though npv was passed first.
    ASSERT_EQ(caps.members().size(), 2u);
    EXPECT_EQ(caps.members()[0].first, "irr");
    std::vector<std::string> record_members;
    for (const auto& [name, value] : caps.members()[1].second.members()) record_members.push_back(name);
    // name and kind lead the record, and "explain" is absent here because the templates are
    // expected under the descriptor's top-level "explain", keyed by procedure.
    EXPECT_EQ(record_members, (std::vector<std::string>{"name", "kind", "purpose", "eq", "conditions", "outputs",
                                                        "question", "math", "cond_math", "example"}));
    // The source entry has no "kind"; the built record is expected to carry "procedure".
    EXPECT_EQ(*caps.find("npv")->find("kind"), JsonValue::from_string("procedure"));
    EXPECT_EQ(qor::json::write_json(*descriptor.find("explain")->find("npv")),
              R"({"standard":"The NPV is {out:npv} at {in:rate}.","short":"NPV {val:npv}."})");

    // The index has one entry per model, and each of its caps is written as [key, name from the
    // pack record, kind].
    EXPECT_EQ(qor::json::write_json(documents.index),
              R"([{"id":"valmora","display":"Valmora","field":"Valmora Studies","summary":"Time value of money.",)"
              R"("version":"1.0.3","topics":[{"name":"Capital budgeting","caps":)"
              R"([["irr","Internal rate","procedure"],["npv","Net present value","procedure"]]}]}])");
}

TEST(DescriptorDocuments, AnEntryThatDisagreesWithItsRecordStopsTheBuild) {
    // Each case has a fault name, a change made to npv's source, and a fragment the message must
    // contain. The "no topic" case renames the key but keeps npv's path, so even that message
    // names procedures/npv.json.
    const struct {
        const char* fault;
        std::function<void(ProcedureSource&)> make;
        const char* message;
    } cases[] = {
        {"no entry", [](ProcedureSource& p) { p.descriptor.reset(); }, "procedures/npv.json: no \"descriptor\" entry"},
        {"no topic", [](ProcedureSource& p) { p.key = "cagr"; }, "procedures/npv.json: the procedure is in no topic"},
        {"a member missing", [](ProcedureSource& p) { p.descriptor = json(R"({"purpose": "x"})"); }, "no \"eq\""},
        {"an unknown member", [](ProcedureSource& p) { p.descriptor->set("target", JsonValue()); },
         "unknown descriptor member \"target\""},
        {"another meaning", [](ProcedureSource& p) {
             // The symbol is the same but the meaning is different, and that alone is expected to
             // count as a mismatch.
             p.descriptor->set("outputs", json(R"([{"symbol": "npv", "meaning": "NPV", "unit": ""}])"));
         }, "the descriptor's outputs differ from the pack record's"},
        {"an output too few", [](ProcedureSource& p) { p.descriptor->set("outputs", json("[]")); },
         "the descriptor's outputs differ"},
        {"an example of no input", [](ProcedureSource& p) { p.descriptor->set("example", json(R"({"r": ["1", ""]})")); },
         "the example's \"r\" is no input"},
        {"a tree too few", [](ProcedureSource& p) { p.descriptor->set("cond_math", json("[null]")); },
         "\"cond_math\" and \"conditions\" differ in length"},
        {"in names an output", [](ProcedureSource& p) {
             // {in:...} has to name an input; npv is only an output.
             p.descriptor->set("explain", json(R"({"standard": "{in:npv}", "short": ""})"));
         }, "{in:npv} names no input"},
        {"out names an input", [](ProcedureSource& p) {
             // {out:...} has to name an output; rate is only an input.
             p.descriptor->set("explain", json(R"({"standard": "", "short": "{out:rate}"})"));
         }, "{out:rate} names no output"},
        {"val names neither", [](ProcedureSource& p) {
             p.descriptor->set("explain", json(R"({"standard": "{val:x}", "short": ""})"));
         }, "{val:x} names neither an input nor an output"},
        {"a stray brace", [](ProcedureSource& p) {
             // "{b}" has none of the in:, out: or val: prefixes, so its brace is rejected.
             p.descriptor->set("explain", json(R"({"standard": "a {b} c", "short": ""})"));
         }, "a brace in a template opens no placeholder"},
        {"a template missing", [](ProcedureSource& p) { p.descriptor->set("explain", json(R"({"standard": ""})")); },
         "the explanation needs a \"short\" text"},
    };
    // Every case starts from fresh landed sources, so each build holds only one fault.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::vector<ProcedureSource> procedures = landed();
        // procedures[0] is npv, the file that every expected message names.
        c.make(procedures[0]);
        try {
            assembled(procedures);
            // Reaching this line means the faulty sources were accepted.
            ADD_FAILURE() << "built";
        } catch (const SourceError& error) {
            EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
            EXPECT_TRUE(error.message.starts_with("procedures/npv.json: ")) << error.message;
        }
    }
}

}  // namespace
}  // namespace assemble

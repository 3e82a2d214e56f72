/*
 * Tests `load_model_descriptor`, which reads one JSON document into a `ModelDescriptor`: top-level
 * identity, capability records keyed by name, and explanation templates. `find_cap`,
 * `find_explain` and `example_value` serve as lookups. Reading is all or nothing, so any broken
 * rule yields the empty descriptor rather than an error. `is_empty` detects that case, and each
 * accepted case asserts non-emptiness before checking fields. Records may be objects or positional
 * arrays, and repeated keys follow the fixed rules that the cases spell out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/model_descriptor.h"
#include "json/json.h"
#include "support/json_text.h"

namespace torvik::data {
namespace {

using qor::json::JsonValue;

// A descriptor whose "caps" holds `record` under the key "k".
std::string with_cap(const std::string& record) {
    // The record text is spliced in verbatim under "k", with id "m" and display "M". A bad record
    // therefore makes the whole document fail, and a good one always gives a non-empty descriptor.
    return R"({"id":"m","display":"M","caps":{"k":)" + record + "}}";
}

// With n=2 this gives "[[]]". Inside `with_cap`, the descriptor object, the caps object and the
// record object add three levels. So 124 arrays reach a depth of 127 and are accepted, while 125
// reach 128 and are rejected.
std::string nested_arrays(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// The empty descriptor is the only failure signal, so a failed read is told apart solely by all
// six members being empty.
bool is_empty(const ModelDescriptor& d) {
    return d.id.empty() && d.dist.empty() && d.display.empty() && d.version.empty() &&
           d.caps.empty() && d.explain.empty();
}

using torvik::testing::parsed_json;

TEST(ModelDescriptorReading, ReadsTheTopLevelAndRecords) {
    const ModelDescriptor d = load_model_descriptor(R"({
        "id": "valmora", "dist": "valmora-dist", "display": "Valmora", "field": "Studies",
        "summary": "x", "version": "1.0.3", "topics": [{"name": "T", "caps": ["npv"]}],
        "caps": {"npv": {
            "name": "Net present value", "kind": "procedure", "purpose": "NPV of flows.",
            "eq": [["NPV = ", 0], ["t", 2], ["n", 1]],
            "conditions": ["-1 < rate < 1", "at least two cash flows"],
            "outputs": [{"symbol": "npv", "meaning": "net present value", "unit": ""}],
            "question": "Find the NPV.",
            "math": ["g", [["i", "N"], ["s", 0.17]]],
            "cond_math": [["g", [["n", "1"]]], null],
            "example": {"rate": ["0.1", ""], "cash_flows": ["-1000, 300", ""]}}},
        "explain": {"npv": {"short": "It is {out:npv}.", "standard": "Long {in:rate}."}}
    })");
    EXPECT_EQ(d.id, "valmora");
    EXPECT_EQ(d.dist, "valmora-dist");
    EXPECT_EQ(d.display, "Valmora");
    EXPECT_EQ(d.version, "1.0.3");
    ASSERT_EQ(d.caps.size(), 1u);
    const CapData* npv = d.find_cap("npv");
    ASSERT_NE(npv, nullptr);
    EXPECT_EQ(npv->name, "Net present value");
    EXPECT_EQ(npv->kind, "procedure");
    EXPECT_EQ(npv->purpose, "NPV of flows.");
    // Style 2 reads as `EquationRun::subscript` and style 1 as `EquationRun::superscript`.
    EXPECT_EQ(npv->eq, (std::vector<EquationRun>{{"NPV = ", 0}, {"t", EquationRun::subscript},
                                                 {"n", EquationRun::superscript}}));
    // Conditions are held as parsed JSON values, not as plain strings, so non-string conditions
    // survive, as a later case shows.
    EXPECT_EQ(npv->conditions, (std::vector<JsonValue>{parsed_json(R"("-1 < rate < 1")"),
                                                       parsed_json(R"("at least two cash flows")")}));
    ASSERT_EQ(npv->cond_math.size(), 2u);
    EXPECT_EQ(npv->cond_math[0], parsed_json(R"(["g",[["n","1"]]])"));
    // A null in cond_math becomes an empty optional that keeps its slot, so cond_math stays
    // index-aligned with conditions.
    EXPECT_FALSE(npv->cond_math[1]);
    EXPECT_EQ(npv->outputs, (std::vector<Output>{{"npv", "net present value", ""}}));
    EXPECT_EQ(npv->question, "Find the NPV.");
    ASSERT_TRUE(npv->math);
    // Math is held as JSON and written back compactly, with the number 0.17 kept as written.
    EXPECT_EQ(qor::json::write_json(*npv->math), R"(["g",[["i","N"],["s",0.17]]])");
    EXPECT_FALSE(npv->target);
    // The example keeps document order, rate before cash_flows. Each input holds a value text and
    // a unit text.
    EXPECT_EQ(npv->example, (ExampleInputs{{"rate", {"0.1", ""}}, {"cash_flows", {"-1000, 300", ""}}}));
    ASSERT_NE(npv->example_value("cash_flows"), nullptr);
    EXPECT_EQ(npv->example_value("cash_flows")->value, "-1000, 300");
    // `example_value` gives null for an input the example does not name.
    EXPECT_EQ(npv->example_value("years"), nullptr);
    const Explain* explain = d.find_explain("npv");
    ASSERT_NE(explain, nullptr);
    EXPECT_EQ(explain->short_text, "It is {out:npv}.");
    EXPECT_EQ(explain->standard, "Long {in:rate}.");
    EXPECT_EQ(d.find_cap("irr"), nullptr);
    EXPECT_EQ(d.find_explain("irr"), nullptr);
}

// Documents that break a rule of the reading: each gives the empty descriptor.
TEST(ModelDescriptorReading, AnyBrokenRuleGivesTheEmptyDescriptor) {
    struct Case {
        const char* rule;
        std::string text;
    };
    // Each document must give the empty descriptor. Required string fields fail on null, while
    // target, math, short and standard accept null. A style must be an integer literal from 0 to
    // 255 without fraction, exponent or sign, so -0, 1.0 and 1e0 fail. Record arrays hold 1 to 11
    // values, output arrays at most 3, and explain arrays at most 2. An example value is exactly
    // two strings. A repeated known key fails, but a repeated caps key fails only when its later
    // record is itself invalid.
    const std::vector<Case> cases = {
        // The text is one JSON document, nested at most 127 deep.
        {"not JSON", R"({"id":"m",)"},
        {"empty text", ""},
        {"a comment", R"({"id":"m","display":"M","caps":{}} // x)"},
        {"nested 128 deep", with_cap(R"({"name":"n","math":)" + nested_arrays(125) + "}")},
        {"text after the document", R"({"id":"m","display":"M","caps":{}} x)"},
        {"a second document", R"({"id":"m","display":"M","caps":{}}{})"},
        // The top level.
        {"an array at the top", R"([{"id":"m","display":"M","caps":{}}])"},
        {"no id", R"({"display":"M","caps":{}})"},
        {"no display", R"({"id":"m","caps":{}})"},
        {"no caps", R"({"id":"m","display":"M"})"},
        {"id twice", R"({"id":"m","display":"M","caps":{},"id":"m"})"},
        {"explain twice", R"({"id":"m","display":"M","caps":{},"explain":{},"explain":{}})"},
        {"id null", R"({"id":null,"display":"M","caps":{}})"},
        {"dist null", R"({"id":"m","dist":null,"display":"M","caps":{}})"},
        {"version a number", R"({"id":"m","version":1,"display":"M","caps":{}})"},
        {"caps an array", R"({"id":"m","display":"M","caps":[]})"},
        {"caps null", R"({"id":"m","display":"M","caps":null})"},
        {"explain null", R"({"id":"m","display":"M","caps":{},"explain":null})"},
        // Records.
        {"a record without name", with_cap(R"({"kind":"procedure"})")},
        {"a record that is text", with_cap(R"("Net present value")")},
        {"an empty record array", with_cap("[]")},
        {"a record array of 12 values", with_cap(R"(["n","","",[],null,[],[],[],"",null,{},"extra"])")},
        {"name twice", with_cap(R"({"name":"a","name":"b"})")},
        {"a later record of a repeated key without name",
         R"({"id":"m","display":"M","caps":{"k":{"name":"a"},"k":{}}})"},
        {"an output field twice", with_cap(R"({"name":"n","outputs":[{"unit":"","unit":""}]})")},
        {"an output array of 4 values", with_cap(R"({"name":"n","outputs":[["a","b","c","d"]]})")},
        {"an explain array of 3 values",
         R"({"id":"m","display":"M","caps":{},"explain":{"k":["a","b","c"]}})"},
        {"an explain record that is null",
         R"({"id":"m","display":"M","caps":{},"explain":{"k":null}})"},
        // Value types.
        {"name null", with_cap(R"({"name":null})")},
        {"kind null", with_cap(R"({"name":"n","kind":null})")},
        {"purpose a number", with_cap(R"({"name":"n","purpose":3})")},
        {"question null", with_cap(R"({"name":"n","question":null})")},
        {"target a number", with_cap(R"({"name":"n","target":1})")},
        {"an output symbol null", with_cap(R"({"name":"n","outputs":[{"symbol":null}]})")},
        {"short a number", R"({"id":"m","display":"M","caps":{},"explain":{"k":{"short":1}}})"},
        {"conditions null", with_cap(R"({"name":"n","conditions":null})")},
        {"conditions an object", with_cap(R"({"name":"n","conditions":{"a":1}})")},
        {"cond_math null", with_cap(R"({"name":"n","cond_math":null})")},
        {"eq null", with_cap(R"({"name":"n","eq":null})")},
        {"an eq run of one item", with_cap(R"({"name":"n","eq":[["a"]]})")},
        {"an eq run of three items", with_cap(R"({"name":"n","eq":[["a",0,0]]})")},
        {"an eq run as an object", with_cap(R"({"name":"n","eq":[{"text":"a","style":0}]})")},
        {"an eq text that is a number", with_cap(R"({"name":"n","eq":[[1,0]]})")},
        {"style 256", with_cap(R"({"name":"n","eq":[["a",256]]})")},
        {"style -1", with_cap(R"({"name":"n","eq":[["a",-1]]})")},
        {"style -0", with_cap(R"({"name":"n","eq":[["a",-0]]})")},
        {"style 1.5", with_cap(R"({"name":"n","eq":[["a",1.5]]})")},
        {"style 1.0", with_cap(R"({"name":"n","eq":[["a",1.0]]})")},
        {"style 1e0", with_cap(R"({"name":"n","eq":[["a",1e0]]})")},
        {"style as text", with_cap(R"({"name":"n","eq":[["a","1"]]})")},
        {"style huge", with_cap(R"({"name":"n","eq":[["a",100000000000000000000001]]})")},
        {"an example value of one text", with_cap(R"({"name":"n","example":{"r":["0.1"]}})")},
        {"an example value of three texts", with_cap(R"({"name":"n","example":{"r":["0.1","","x"]}})")},
        {"an example unit null", with_cap(R"({"name":"n","example":{"r":["0.1",null]}})")},
        {"an example value as an object", with_cap(R"({"name":"n","example":{"r":{"value":"0.1"}}})")},
        {"example an array", with_cap(R"({"name":"n","example":[["0.1",""]]})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The rule text only labels the trace; what each case checks is the document itself.
        EXPECT_TRUE(is_empty(load_model_descriptor(c.text)));
    }
}

// Documents that bend without breaking: what each reading keeps.
TEST(ModelDescriptorReading, AcceptedShapesAndWhatTheyGive) {
    struct Case {
        const char* rule;
        std::string text;
        void (*check)(const ModelDescriptor&);
    };
    // Each case pairs a document with a check that runs on the result once it is known to be
    // non-empty.
    const std::vector<Case> cases = {
        {"top-level keys in any order, unknown ones skipped even when repeated",
         R"(  {"topics":[1,{"a":2}],"caps":{},"field":"x","field":null,"display":"M","id":"m"} )"
         "\r\n\t",
         [](const ModelDescriptor& d) {
             // Unknown top-level keys are skipped whatever their value, even when repeated, unlike
             // repeated known keys. An absent dist or version reads as an empty string.
             EXPECT_EQ(d.id, "m");
             EXPECT_EQ(d.display, "M");
             EXPECT_EQ(d.dist, "");
             EXPECT_EQ(d.version, "");
             EXPECT_TRUE(d.caps.empty());
             EXPECT_TRUE(d.explain.empty());
         }},
        {"nested 127 deep", with_cap(R"({"name":"n","math":)" + nested_arrays(124) + "}"),
         [](const ModelDescriptor& d) { EXPECT_TRUE(d.find_cap("k")->math); }},
        {"a record as the array of its name only", with_cap(R"(["Net present value"])"),
         [](const ModelDescriptor& d) {
             // A one-element array is a record holding only its name, with every other field empty
             // or absent.
             const CapData& cap = *d.find_cap("k");
             EXPECT_EQ(cap.name, "Net present value");
             EXPECT_TRUE(cap.kind.empty() && cap.purpose.empty() && cap.question.empty());
             EXPECT_TRUE(cap.eq.empty() && cap.conditions.empty() && cap.cond_math.empty());
             EXPECT_TRUE(cap.outputs.empty() && cap.example.empty());
             EXPECT_FALSE(cap.math);
             EXPECT_FALSE(cap.target);
         }},
        {"a record array of all 11 values",
         with_cap(R"(["n","k","p",[["a",2]],null,[1],[null],[["s"]],"q",null,{"x":["1","u"]}])"),
         [](const ModelDescriptor& d) {
             // In the positional form, the name comes first. The third value is purpose, the
             // fourth eq, the fifth math, the sixth conditions, the seventh cond_math, the eighth
             // outputs, the ninth question and the eleventh example. A null fifth value gives no
             // math, and ["s"] as an output fills only the symbol.
             const CapData& cap = *d.find_cap("k");
             EXPECT_EQ(cap.purpose, "p");
             EXPECT_EQ(cap.eq, (std::vector<EquationRun>{{"a", 2}}));
             EXPECT_FALSE(cap.math);
             EXPECT_EQ(cap.conditions, std::vector<JsonValue>{parsed_json("1")});
             EXPECT_EQ(cap.cond_math, std::vector<std::optional<JsonValue>>{std::nullopt});
             EXPECT_EQ(cap.outputs, (std::vector<Output>{{"s", "", ""}}));
             EXPECT_EQ(cap.question, "q");
             EXPECT_EQ(cap.example, (ExampleInputs{{"x", {"1", "u"}}}));
         }},
        {"a record without purpose, keys in any order, unknown ones skipped",
         with_cap(R"({"extra":{"name":1},"kind":"procedure","name":"n","extra":[]})"),
         [](const ModelDescriptor& d) {
             // Record object keys may come in any order, unknown keys are skipped, and an absent
             // purpose reads as empty.
             EXPECT_EQ(d.find_cap("k")->name, "n");
             EXPECT_EQ(d.find_cap("k")->kind, "procedure");
             EXPECT_EQ(d.find_cap("k")->purpose, "");
         }},
        {"a repeated capability key gives the later record",
         R"({"id":"m","display":"M","caps":{"k":{"name":"first"},"j":["j"],"k":{"name":"later"}}})",
         [](const ModelDescriptor& d) {
             // A repeated caps key replaces the earlier record in place, so the count stays at
             // two, k and j, and "later" wins.
             EXPECT_EQ(d.caps.size(), 2u);
             EXPECT_EQ(d.find_cap("k")->name, "later");
         }},
        {"a repeated explain key gives the later record",
         R"({"id":"m","display":"M","caps":{},"explain":{"k":{"short":"a"},"k":{"standard":"b"}}})",
         [](const ModelDescriptor& d) {
             // The later explain record replaces the earlier one whole. The earlier short text is
             // not merged in, so short is absent.
             EXPECT_FALSE(d.find_explain("k")->short_text);
             EXPECT_EQ(d.find_explain("k")->standard, "b");
         }},
        {"null target, math, short and standard mean none",
         R"({"id":"m","display":"M","caps":{"k":{"name":"n","target":null,"math":null}},)"
         R"("explain":{"k":{"standard":null,"short":null},"j":[null,"s"],"i":{}}})",
         [](const ModelDescriptor& d) {
             // In the array form of an explain record, the first slot is standard and the second
             // is short, so [null,"s"] gives short "s" and no standard. An empty object gives
             // neither.
             EXPECT_FALSE(d.find_cap("k")->target);
             EXPECT_FALSE(d.find_cap("k")->math);
             EXPECT_FALSE(d.find_explain("k")->standard || d.find_explain("k")->short_text);
             EXPECT_FALSE(d.find_explain("j")->standard);
             EXPECT_EQ(d.find_explain("j")->short_text, "s");
             EXPECT_FALSE(d.find_explain("i")->standard || d.find_explain("i")->short_text);
         }},
        {"a target text", with_cap(R"({"name":"n","target":"payment"})"),
         [](const ModelDescriptor& d) { EXPECT_EQ(d.find_cap("k")->target, "payment"); }},
        {"styles 0, 3 and 255 stay as written", with_cap(R"({"name":"n","eq":[["a",0],["b",3],["c",255]]})"),
         [](const ModelDescriptor& d) {
             // Styles are kept as the numbers written and are not restricted to those with names,
             // so any value from 0 to 255 passes.
             EXPECT_EQ(d.find_cap("k")->eq, (std::vector<EquationRun>{{"a", 0}, {"b", 3}, {"c", 255}}));
         }},
        {"held values of any kind, numbers with their text",
         with_cap(R"({"name":"n","math":1.50,"conditions":["a",2e3,null,{"x":[]}],"cond_math":[{},null,0]})"),
         [](const ModelDescriptor& d) {
             const CapData& cap = *d.find_cap("k");
             // Numbers keep their source text, so 1.50 stays "1.50" rather than being normalised.
             EXPECT_EQ(cap.math->number_text(), "1.50");
             EXPECT_EQ(cap.conditions, (std::vector<JsonValue>{parsed_json(R"("a")"), parsed_json("2e3"), parsed_json("null"),
                                                               parsed_json(R"({"x":[]})")}));
             // In cond_math, only null becomes an empty slot, while {} and 0 are kept as values.
             EXPECT_EQ(cap.cond_math, (std::vector<std::optional<JsonValue>>{parsed_json("{}"), std::nullopt,
                                                                             parsed_json("0")}));
         }},
        {"outputs as objects or arrays, units absent",
         with_cap(R"({"name":"n","outputs":[{"meaning":"m","symbol":"s","x":1},["t"],[]]})"),
         [](const ModelDescriptor& d) {
             // Output objects skip unknown members. Arrays may be shorter than three, with missing
             // fields read as empty, and an empty array still adds an output of three empty
             // strings.
             EXPECT_EQ(d.find_cap("k")->outputs,
                       (std::vector<Output>{{"s", "m", ""}, {"t", "", ""}, {"", "", ""}}));
         }},
        {"a repeated example input keeps its place and takes the later value",
         with_cap(R"({"name":"n","example":{"a":["1",""],"b":["2",""],"a":["3","%"]}})"),
         [](const ModelDescriptor& d) {
             // A repeated input keeps its first position but takes the later value and unit, so a
             // stays ahead of b with "3" and "%".
             EXPECT_EQ(d.find_cap("k")->example, (ExampleInputs{{"a", {"3", "%"}}, {"b", {"2", ""}}}));
         }},
        {"keys compared as bytes", R"({"id":"m","display":"M","caps":{"K":["upper"],"k":["lower"]}})",
         [](const ModelDescriptor& d) {
             // Keys are compared byte for byte, so case matters and no trimming is done: "k "
             // matches nothing.
             EXPECT_EQ(d.find_cap("K")->name, "upper");
             EXPECT_EQ(d.find_cap("k")->name, "lower");
             EXPECT_EQ(d.find_cap("k "), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const ModelDescriptor d = load_model_descriptor(c.text);
        ASSERT_FALSE(is_empty(d));
        c.check(d);
    }
}

}  // namespace
}  // namespace torvik::data

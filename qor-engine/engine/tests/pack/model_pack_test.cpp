/*
 * Checks how load_pack_text reads a model pack document into a ModelPack, or refuses it with a
 * message returned by error(). The required members are "kinds" (an object) and "relations" (a
 * list). A syntax fault is reported by line and column. Most other members are read leniently: a
 * value of the wrong type reads as empty, while a malformed dimension or formula ends the load.
 * Further tests cover kind dimensions, procedure inputs with bounds and counts, labels, the raw
 * forms and terms values, the json_text/json_text_list field readers, and find_capability. Small
 * string builders wrap each case's fragment in a minimal valid document.
 */
#include "pack/model_pack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "pack/json_fields.h"

namespace qor::pack {
namespace {

using units::DimExponent;

// On a refused document the failure is recorded with its message, and an empty pack is returned so
// the test can continue.
ModelPack load_ok(std::string_view text) {
    auto pack = load_pack_text(text);
    if (!pack) {
        ADD_FAILURE() << "load failed: " << pack.error() << "\n" << text;
        return {};
    }
    return std::move(*pack);
}

// An unexpected success is recorded and yields an empty string, so the caller's comparison against
// the expected message fails as well.
std::string load_error(std::string_view text) {
    auto pack = load_pack_text(text);
    if (pack) {
        ADD_FAILURE() << "load succeeded:\n" << text;
        return {};
    }
    return pack.error();
}

// A document with the two required members and the given procedure records.
std::string with_procedures(std::string_view procedures) {
    // The procedures text is spliced in raw, so a caller can pass a list or any other JSON value.
    return R"({"kinds": {}, "relations": [], "procedures": )" + std::string(procedures) + "}";
}

// A document with one procedure whose only input is `input`.
std::string with_input(std::string_view input) {
    // The single procedure is keyed "p", and `input` is spliced raw into its "inputs" list.
    return with_procedures(R"([{"key": "p", "inputs": [)" + std::string(input) + "]}]");
}

// "no kinds" is reported when "kinds" is absent or not an object, including when the whole
// document is not an object. "no relations" is reported when "relations" is absent or not a list.
// Each dimension text is read as a number or fraction; "x", "1/0" and "" are refused with "bad
// dimension of <kind>". Kinds are read before relations are looked for, which is why the speed
// case reports its dimension rather than the missing relations.
TEST(PackLoad, RefusesDocumentsWithoutTheirRequiredParts) {
    const struct {
        const char* document;
        const char* message;
    } cases[] = {
        {"{}", "no kinds"},
        {"[]", "no kinds"},
        {"7", "no kinds"},
        {R"({"kinds": []})", "no kinds"},
        {R"({"kinds": {}})", "no relations"},
        {R"({"kinds": {}, "relations": {}})", "no relations"},
        {R"({"kinds": {}, "relations": null})", "no relations"},
        // Kinds are read before relations are looked for.
        {R"({"kinds": {"speed": {"dim": ["1", "x"]}}})", "bad dimension of speed"},
        {R"({"kinds": {"a": {"dim": ["1"]}, "b": {"dim": ["0", "1/0"]}}, "relations": []})", "bad dimension of b"},
        {R"({"kinds": {"c": {"dim": [""]}}, "relations": []})", "bad dimension of c"},
    };
    for (const auto& c : cases) EXPECT_EQ(load_error(c.document), c.message) << c.document;
}

TEST(PackLoad, SyntaxFaultsArePlacedByLineAndColumn) {
    const struct {
        const char* document;
        const char* position;
    } cases[] = {
        {"{\n  \"kinds\": {,}\n}", " at line 2 column 13"},
        {"{} x", " at line 1 column 4"},
        {"", " at line 1 column 1"},
        // Columns count characters: the two-byte "é" is one column.
        {"{\"\xC3\xA9\": ]}", " at line 1 column 7"},
        {"{\r\n\"a\":\r\n tru}", " at line 3 column 5"},
    };
    for (const auto& c : cases) {
        const std::string message = load_error(c.document);
        // The message must end with the position, hold a description before it, and not speak of
        // bytes.
        EXPECT_TRUE(message.ends_with(c.position)) << message;
        EXPECT_GT(message.size(), std::string_view(c.position).size()) << "no description: " << message;
        EXPECT_EQ(message.find("byte"), std::string::npos) << message;
    }
}

// With only the required members present, every collection and text is empty, terms is a JSON
// null, and native_solver is false.
TEST(PackLoad, TheSmallestDocumentGivesAnEmptyPack) {
    const ModelPack pack = load_ok(R"({"kinds": {}, "relations": []})");
    EXPECT_TRUE(pack.model.empty() && pack.distribution.empty() && pack.version.empty());
    EXPECT_TRUE(pack.procedures.empty());
    EXPECT_TRUE(pack.relations.empty());
    EXPECT_TRUE(pack.forms.empty());
    EXPECT_TRUE(pack.kinds.empty());
    EXPECT_TRUE(pack.labels.empty());
    EXPECT_TRUE(pack.terms.is_null());
    EXPECT_FALSE(pack.native_solver);
}

// None of these wrong-typed members is an error: they read as if absent, and the unknown "skipped"
// member is ignored.
TEST(PackLoad, TopLevelValuesOfAnotherTypeReadAsMissing) {
    const ModelPack pack = load_ok(
        R"({"relations": [], "procedures": {"key": "p"}, "labels": [["a", "b"]], "model": 1, "version": null,
            "distribution": ["d"], "forms": {"q": "x"}, "skipped": [], "kinds": {}})");
    EXPECT_TRUE(pack.procedures.empty());
    EXPECT_TRUE(pack.labels.empty());
    EXPECT_TRUE(pack.model.empty() && pack.distribution.empty() && pack.version.empty());
    EXPECT_TRUE(pack.forms.empty());
}

// The first eight text items of "dim" fill the eight exponents, and non-text items are skipped. In
// ["1", 2, "3"], the 2 is skipped, so the exponents are 1 and 3 with the rest at their defaults. A
// ninth text is never parsed, even an unreadable "x". "-0.5" reads as -1/2. A "dim" that is absent
// or not a list leaves every exponent at its default.
TEST(PackLoad, KindDimensionsReadTheFirstEightTexts) {
    // Builds the whole exponent n as the fraction n/1.
    const auto whole = [](std::int64_t n) { return DimExponent{n, 1}; };
    const struct {
        const char* kind;
        std::array<DimExponent, 8> dim;
    } cases[] = {
        {R"({"dim": ["1", 2, "3"]})", {whole(1), whole(3)}},
        {R"({"dim": []})", {}},
        {R"({"dim": "1"})", {}},
        {R"({})", {}},
        {R"({"dim": ["1/2", "-0.5"]})", {DimExponent{1, 2}, DimExponent{-1, 2}}},
        {R"({"dim": ["0", "1", "-2", "0", "0", "0", "0", "1", "x"]})",
         {whole(0), whole(1), whole(-2), whole(0), whole(0), whole(0), whole(0), whole(1)}},
    };
    for (const auto& c : cases) {
        const ModelPack pack = load_ok(R"({"relations": [], "kinds": {"k": )" + std::string(c.kind) + "}}");
        ASSERT_TRUE(pack.kinds.contains("k")) << c.kind;
        EXPECT_EQ(pack.kinds.at("k").dim.exponents, c.dim) << c.kind;
    }
}

// The unit text is kept with its spaces. difference is true only for the JSON literal true, so
// "yes" reads as false. A kind whose value is not an object still gets an entry carrying its name.
TEST(PackLoad, KindsKeepNameUnitAndDifference) {
    const ModelPack pack = load_ok(R"({"relations": [], "kinds": {
        "temperature_change": {"dim": ["0", "0", "0", "0", "1"], "unit": "K", "difference": true},
        "number": {"unit": " 1 ", "difference": "yes"},
        "bare": 5}})");
    ASSERT_EQ(pack.kinds.size(), 3u);
    const Kind& change = pack.kinds.at("temperature_change");
    EXPECT_EQ(change.name, "temperature_change");
    EXPECT_EQ(change.unit, "K");
    EXPECT_TRUE(change.difference);
    EXPECT_EQ(change.dim[units::BaseQuantity::temperature], (DimExponent{1, 1}));
    EXPECT_EQ(pack.kinds.at("number").unit, " 1 ");
    EXPECT_FALSE(pack.kinds.at("number").difference);
    EXPECT_EQ(pack.kinds.at("bare").name, "bare");
    EXPECT_TRUE(pack.kinds.at("bare").unit.empty());
}

// required is true unless the member is the JSON literal false; "no" and 0 count as true. A
// non-object input (7) still becomes an input with the default.
TEST(PackLoad, InputsAreRequiredUnlessMarkedFalse) {
    const struct {
        const char* input;
        bool required;
    } cases[] = {
        {R"({"symbol": "x"})", true},
        {R"({"symbol": "x", "required": true})", true},
        {R"({"symbol": "x", "required": "no"})", true},
        {R"({"symbol": "x", "required": 0})", true},
        {R"({"symbol": "x", "required": false})", false},
        {R"(7)", true},
    };
    for (const auto& c : cases) {
        const ModelPack pack = load_ok(with_input(c.input));
        ASSERT_EQ(pack.procedures.at(0).inputs.size(), 1u);
        EXPECT_EQ(pack.procedures[0].inputs[0].required, c.required) << c.input;
    }
}

// A bound must be a finite JSON number. An integer literal within the signed 64-bit range keeps
// its digits ("-0" gives "0"). Other numbers are shown as their double, with ".0" added to whole
// values: "1e2" gives "100.0", and 2^63 gives "9.223372036854776e+18". "1e400", texts, null and
// booleans give no bound.
TEST(PackLoad, BoundsKeepIntegerDigitsOrShowTheFloat) {
    const struct {
        const char* bound;
        std::optional<double> value;
        const char* text;
    } cases[] = {
        {"1", 1.0, "1"},
        {"-3", -3.0, "-3"},
        {"-0", 0.0, "0"},
        {"0.5", 0.5, "0.5"},
        {"1.0", 1.0, "1.0"},
        {"1e2", 100.0, "100.0"},
        {"2.5E-7", 2.5e-7, "2.5e-07"},
        {"9223372036854775807", 9223372036854775807.0, "9223372036854775807"},
        {"-9223372036854775808", -9223372036854775808.0, "-9223372036854775808"},
        // Beyond 64 bits an integer is shown as the float it reads as.
        {"9223372036854775808", 9223372036854775808.0, "9.223372036854776e+18"},
        {"1e400", std::nullopt, ""},
        {"-1e400", std::nullopt, ""},
        {R"("1")", std::nullopt, ""},
        {"null", std::nullopt, ""},
        {"true", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // min and max get the same literal, so both readers are checked against one expectation.
        const ModelPack pack = load_ok(with_input(std::string(R"({"min": )") + c.bound + R"(, "max": )" + c.bound + "}"));
        const ProcedureInput& input = pack.procedures.at(0).inputs.at(0);
        for (const std::optional<InputBound>& bound : {input.min, input.max}) {
            ASSERT_EQ(bound.has_value(), c.value.has_value()) << c.bound;
            if (!bound) continue;
            EXPECT_EQ(bound->value, *c.value) << c.bound;
            EXPECT_EQ(bound->text, c.text) << c.bound;
        }
    }
}

// A count must be a plain unsigned integer literal that fits in 64 bits. 2^64 overflows and gives
// nothing. A decimal point, an exponent or a minus sign, even on "-0", also gives nothing.
TEST(PackLoad, CountsArePlainUnsignedIntegers) {
    const struct {
        const char* count;
        std::optional<std::uint64_t> value;
    } cases[] = {
        {"2", 2},
        {"0", 0},
        {"18446744073709551615", 18446744073709551615u},
        {"18446744073709551616", std::nullopt},
        {"2.0", std::nullopt},
        {"2e0", std::nullopt},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {R"("2")", std::nullopt},
    };
    for (const auto& c : cases) {
        const ModelPack pack =
            load_ok(with_input(std::string(R"({"min_length": )") + c.count + R"(, "max_length": )" + c.count + "}"));
        const ProcedureInput& input = pack.procedures.at(0).inputs.at(0);
        EXPECT_EQ(input.min_length, c.value) << c.count;
        EXPECT_EQ(input.max_length, c.value) << c.count;
    }
}

// Procedures keep document order, and their texts are kept byte for byte, spaces and case
// included. Text lists keep only their text items: the 3 in "assumptions" and the null in
// "choices" are dropped. Unknown members are ignored. "expr": null gives no formula instead of an
// error, the same as an absent "expr". The non-object item still takes a slot, as an empty
// procedure, so indices follow the document.
TEST(PackLoad, ProcedureRecordsKeepTextsAndOrderExactly) {
    const ModelPack pack = load_ok(with_procedures(R"json([
        {"key": "annuity_rate", "name": "Interest rate of an annuity", "topic": "time value of money / annuities",
         "method": " solves the annuity equation ", "primary": "rate", "native": true,
         "structured_example": "solve('annuity_rate', present_value=1000, payment=263.8, periods=4)",
         "assumptions": ["end of period", 3, "fixed rate"], "keywords": ["annuity", "Rate "],
         "templates": [], "questions": ["What rate?"], "unknown_member": 1,
         "inputs": [
           {"symbol": "present_value", "kind": "number", "meaning": "amount today", "type": "number"},
           {"symbol": "timing", "type": "choice", "choices": ["ordinary", null, "due"], "required": false},
           {"symbol": "flows", "type": "vector", "min_length": 2}],
         "outputs": [{"symbol": "rate", "kind": "number", "meaning": "rate per period", "expr": null},
                     {"symbol": "label", "kind": "text"}]},
        "not an object",
        {"key": "b", "inputs": {"symbol": "x"}, "outputs": "y", "conditions": 1, "equations": {}}])json"));
    ASSERT_EQ(pack.procedures.size(), 3u);

    const Procedure& p = pack.procedures[0];
    EXPECT_EQ(p.key, "annuity_rate");
    EXPECT_EQ(p.name, "Interest rate of an annuity");
    EXPECT_EQ(p.topic, "time value of money / annuities");
    EXPECT_EQ(p.method, " solves the annuity equation ");
    EXPECT_EQ(p.primary, "rate");
    EXPECT_TRUE(p.native);
    EXPECT_EQ(p.structured_example, "solve('annuity_rate', present_value=1000, payment=263.8, periods=4)");
    EXPECT_EQ(p.assumptions, (std::vector<std::string>{"end of period", "fixed rate"}));
    EXPECT_EQ(p.keywords, (std::vector<std::string>{"annuity", "Rate "}));
    EXPECT_TRUE(p.templates.empty());
    EXPECT_EQ(p.questions, (std::vector<std::string>{"What rate?"}));
    EXPECT_TRUE(p.conditions.empty() && p.equations.empty());

    ASSERT_EQ(p.inputs.size(), 3u);
    EXPECT_EQ(p.inputs[0].symbol, "present_value");
    EXPECT_EQ(p.inputs[0].kind, "number");
    EXPECT_EQ(p.inputs[0].meaning, "amount today");
    EXPECT_EQ(p.inputs[0].type, "number");
    EXPECT_TRUE(p.inputs[0].choices.empty());
    EXPECT_FALSE(p.inputs[0].min || p.inputs[0].max || p.inputs[0].min_length || p.inputs[0].max_length);
    EXPECT_EQ(p.inputs[1].symbol, "timing");
    EXPECT_EQ(p.inputs[1].choices, (std::vector<std::string>{"ordinary", "due"}));
    EXPECT_FALSE(p.inputs[1].required);
    EXPECT_EQ(p.inputs[2].min_length, 2u);

    ASSERT_EQ(p.outputs.size(), 2u);
    EXPECT_EQ(p.outputs[0].symbol, "rate");
    EXPECT_EQ(p.outputs[0].meaning, "rate per period");
    EXPECT_FALSE(p.outputs[0].expr);
    EXPECT_EQ(p.outputs[1].kind, "text");
    EXPECT_FALSE(p.outputs[1].expr);

    // An item that is not an object is a procedure with empty fields; members of the wrong
    // type read as empty lists.
    const Procedure& empty = pack.procedures[1];
    EXPECT_TRUE(empty.key.empty() && empty.name.empty() && empty.primary.empty());
    EXPECT_TRUE(empty.inputs.empty() && empty.outputs.empty() && empty.keywords.empty());
    EXPECT_FALSE(empty.native);
    const Procedure& odd = pack.procedures[2];
    EXPECT_TRUE(odd.inputs.empty() && odd.outputs.empty() && odd.conditions.empty() && odd.equations.empty());
}

// Formula nodes use {"*": [...]} for a product, {"n": ...} for a number and {"s": ...} for a
// symbol. A condition without "text" or "op" keeps it empty but still needs its "diff".
TEST(PackLoad, FormulasOfOutputsConditionsAndEquationsAreRead) {
    const ModelPack pack = load_ok(with_procedures(R"([{"key": "f",
        "inputs": [{"symbol": "x"}],
        "outputs": [{"symbol": "y", "expr": {"*": [{"n": 2}, {"s": "x"}]}}],
        "conditions": [{"text": "x must be positive", "diff": {"s": "x"}, "op": ">"}, {"diff": {"n": 1}}],
        "equations": [{"lhs": {"s": "y"}, "rhs": {"*": [{"n": 2}, {"s": "x"}]}}]}])"));
    const Procedure& p = pack.procedures.at(0);
    // The expected tree is built with the FormulaExpr factories and compared with ==.
    const auto twice_x = expr::FormulaExpr::mul({expr::FormulaExpr::number(2), expr::FormulaExpr::symbol("x")});
    ASSERT_TRUE(p.outputs.at(0).expr);
    EXPECT_EQ(*p.outputs[0].expr, twice_x);
    ASSERT_EQ(p.conditions.size(), 2u);
    EXPECT_EQ(p.conditions[0].text, "x must be positive");
    EXPECT_EQ(p.conditions[0].diff, expr::FormulaExpr::symbol("x"));
    EXPECT_EQ(p.conditions[0].op, ">");
    EXPECT_TRUE(p.conditions[1].text.empty() && p.conditions[1].op.empty());
    ASSERT_EQ(p.equations.size(), 1u);
    EXPECT_EQ(p.equations[0].lhs, expr::FormulaExpr::symbol("y"));
    EXPECT_EQ(p.equations[0].rhs, twice_x);
}

// The formula reader's message ends the load with no prefix. An output expr that is not an object
// (5) fails, although null is skipped. A condition needs an object "diff", and an equation needs
// both "lhs" and "rhs". Outputs are read before conditions and equations whatever order the
// members are written in. That is why the first ordering case reports erf even though its
// equations and conditions are also bad.
TEST(PackLoad, AFormulaTheReaderRefusesEndsTheLoad) {
    const struct {
        const char* procedure;
        const char* message;
    } cases[] = {
        {R"({"outputs": [{"symbol": "y", "expr": 5}]})", "an expression node must be an object"},
        {R"({"outputs": [{"symbol": "y", "expr": {"f": "cbrt", "a": [{"n": 1}]}}]})", "unsupported function cbrt"},
        {R"({"conditions": [{"text": "t", "op": ">"}]})", "an expression node must be an object"},
        {R"({"conditions": [{"diff": null}]})", "an expression node must be an object"},
        {R"({"conditions": ["x > 0"]})", "an expression node must be an object"},
        {R"({"equations": [{"lhs": {"s": "y"}}]})", "an expression node must be an object"},
        {R"({"equations": [{"lhs": {"k": "tau"}, "rhs": {"s": "y"}}]})", "unknown constant tau"},
        // Outputs are read before conditions, and conditions before equations.
        {R"({"equations": [{}], "conditions": [{"diff": {"k": "phi"}}], "outputs": [{"expr": {"f": "erf", "a": []}}]})",
         "unsupported function erf"},
        {R"({"equations": [{}], "conditions": [{"diff": {"k": "phi"}}]})", "unknown constant phi"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load_error(with_procedures("[" + std::string(c.procedure) + "]")), c.message) << c.procedure;
    }
}

// Only a list of exactly two items whose first item is text becomes a label, and a non-text second
// item reads as "". Lists of three, one or no items, and plain texts, are dropped, which leaves 2
// entries.
TEST(PackLoad, LabelsArePairsOfTexts) {
    const ModelPack pack = load_ok(R"({"kinds": {}, "relations": [], "labels": {
        "pv": ["present value", "the value today"], "odd": ["a", 5], "three": ["a", "b", "c"],
        "one": ["a"], "text": "ab", "empty": []}})");
    ASSERT_EQ(pack.labels.size(), 2u);
    EXPECT_EQ(pack.labels.at("pv"), (std::pair<std::string, std::string>{"present value", "the value today"}));
    EXPECT_EQ(pack.labels.at("odd"), (std::pair<std::string, std::string>{"a", ""}));
}

// forms and terms are kept as JSON values. Writing them back gives compact JSON that keeps member
// order and the numbers' own spelling (0.050, 1e5, 2.50, the 23-digit integer). forms keeps items
// of any type, and terms can be any value, such as 5.
TEST(PackLoad, FormsAndTermsAreTheDocumentsOwnValues) {
    const std::string forms =
        R"([{"q": "What is 1.0 at 5%?", "outcome": "SOLVED", "key": "p", "inputs": {"rate": 0.050, "n": 1e5},
             "checks": []}, "anything", 12345678901234567890123])";
    const std::string terms = R"({"context": [], "kind_tags": {"b": 1, "a": 2.50}})";
    const ModelPack pack =
        load_ok(R"({"kinds": {}, "relations": [], "forms": )" + forms + R"(, "terms": )" + terms + "}");
    const json::JsonValue written_forms = *json::parse_json(forms);
    EXPECT_EQ(pack.forms, written_forms.items());
    EXPECT_EQ(json::write_json(json::JsonValue::array(pack.forms)),
              R"([{"q":"What is 1.0 at 5%?","outcome":"SOLVED","key":"p","inputs":{"rate":0.050,"n":1e5},"checks":[]},"anything",12345678901234567890123])");
    EXPECT_EQ(json::write_json(pack.terms), R"({"context":[],"kind_tags":{"b":1,"a":2.50}})");

    EXPECT_EQ(json::write_json(load_ok(R"({"kinds": {}, "relations": [], "terms": 5})").terms), "5");
}

// json_text gives "" for a missing or non-text member, and also when the value searched is not an
// object. json_text_list keeps only the text items of a list member, skipping numbers, nulls and
// nested lists. A text member is not split into characters.
TEST(PackLoad, FieldReadersTreatOtherTypesAsEmpty) {
    const json::JsonValue object = *json::parse_json(R"({"t": "x", "n": 1, "l": ["a", 1, null, "b", ["c"]], "s": "ab"})");
    EXPECT_EQ(json_text(object, "t"), "x");
    EXPECT_EQ(json_text(object, "n"), "");
    EXPECT_EQ(json_text(object, "missing"), "");
    EXPECT_EQ(json_text_list(object, "l"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(json_text_list(object, "s").empty());
    EXPECT_TRUE(json_text_list(object, "missing").empty());
    const json::JsonValue list = *json::parse_json(R"(["t", "x"])");
    EXPECT_EQ(json_text(list, "t"), "");
    EXPECT_TRUE(json_text_list(list, "t").empty());
}

// find_capability returns the first element whose key equals the name exactly. The duplicate "npv"
// resolves to the one named "first", matching is case-sensitive, and spaces and prefixes do not
// match. An empty range gives nullptr. It is also called on the relations list, which is empty
// here.
TEST(PackFindCapability, MatchesKeysByteForByte) {
    const ModelPack pack =
        load_ok(with_procedures(R"([{"key": "irr"}, {"key": "npv", "name": "first"}, {"key": "npv", "name": "second"},
                                    {"key": "Npv"}])"));
    const Procedure* npv = find_capability(pack.procedures, "npv");
    ASSERT_NE(npv, nullptr);
    EXPECT_EQ(npv->name, "first");
    EXPECT_EQ(find_capability(pack.procedures, "Npv"), &pack.procedures[3]);
    for (const std::string_view missing : {"NPV", " npv", "npv ", "np", "npvx", ""}) {
        EXPECT_EQ(find_capability(pack.procedures, missing), nullptr) << '"' << missing << '"';
    }
    EXPECT_EQ(find_capability(std::vector<Procedure>{}, "npv"), nullptr);
    EXPECT_EQ(find_capability(pack.relations, "npv"), nullptr);
}

}  // namespace
}  // namespace qor::pack

/*
 * Checks how the relations listed in a pack document are read. Each relation needs "symbols" and
 * "forms" objects plus "residual_terms" and "residual_bounded" lists. Its quantities are taken in
 * "order", with optional defaults read from numbers or decimal texts. Its forms map each quantity
 * to a list of formula variants. relation() builds a minimal valid relation keyed "ohm" and
 * appends overriding members. load_one loads a document holding one relation and hands that
 * relation back, so each test can inspect the parsed Relation directly.
 */
#include "pack/relation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "pack/model_pack.h"

namespace qor::pack {
namespace {

using expr::FormulaExpr;

// A pack document holding the given relation objects.
std::string with_relations(std::string_view relations) {
    return R"({"kinds": {}, "relations": [)" + std::string(relations) + "]}";
}

// A relation keyed "ohm" whose members are the minimal ones plus `extra` (which may replace
// any of them: the later member of a JSON object wins).
std::string relation(std::string_view extra) {
    // Without an "order" member no symbol entry is read, so these minimal members yield a relation
    // with no symbols.
    std::string text = R"({"key": "ohm", "symbols": {}, "forms": {}, "residual_terms": [], "residual_bounded": [])";
    // The extra members come after the base ones, so a repeated name such as "symbols" replaces
    // the base value.
    if (!extra.empty()) text.append(", ").append(extra);
    return text + "}";
}

// A relation keyed "ohm" whose symbol "v" has the given default object.
std::string relation_with_default(std::string_view default_value) {
    return relation(R"("order": ["v"], "symbols": {"v": {"default": )" + std::string(default_value) + "}}");
}

// On a refused load, or when the load yields other than one relation, the failure is recorded and
// an empty Relation is returned.
Relation load_one(std::string_view relation_text) {
    auto pack = load_pack_text(with_relations(relation_text));
    if (!pack) {
        ADD_FAILURE() << "load failed: " << pack.error() << "\n" << relation_text;
        return {};
    }
    if (pack->relations.size() != 1) {
        ADD_FAILURE() << "expected one relation";
        return {};
    }
    return std::move(pack->relations[0]);
}

// Expected messages: "no symbols" when the relation is not an object or "symbols" is absent or not
// an object; this is checked before "forms". "no forms" when "forms" is absent or not an object.
// "bad forms" when a forms value is not a list. "expected a list" when an item's terms or
// bounded_terms, or a residual member, is absent or not a list. A missing "form" or a non-object
// item gives the formula reader's message. A name in "order" without an entry gives a message
// prefixed with the relation key.
TEST(PackRelation, MalformedRelationsEndTheLoad) {
    const struct {
        std::string relation;
        const char* message;
    } cases[] = {
        {R"({"forms": {}, "residual_terms": [], "residual_bounded": []})", "no symbols"},
        {relation(R"("symbols": ["v"])"), "no symbols"},
        {R"("not an object")", "no symbols"},
        // "symbols" is looked at before "forms".
        {R"({"key": "k"})", "no symbols"},
        {R"({"symbols": {}, "residual_terms": [], "residual_bounded": []})", "no forms"},
        {relation(R"("forms": [])"), "no forms"},
        {relation(R"("forms": {"v": {"form": {"s": "v"}}})"), "bad forms"},
        {relation(R"("forms": {"v": [{"form": {"s": "v"}, "bounded_terms": []}]})"), "expected a list"},
        {relation(R"("forms": {"v": [{"form": {"s": "v"}, "terms": [], "bounded_terms": {}}]})"), "expected a list"},
        {relation(R"("forms": {"v": [{"terms": [], "bounded_terms": []}]})"), "an expression node must be an object"},
        {relation(R"("forms": {"v": [7]})"), "an expression node must be an object"},
        {relation(R"("forms": {"v": [{"form": {"s": "v"}, "alt": {"k": "tau"}, "terms": [], "bounded_terms": []}]})"),
         "unknown constant tau"},
        {relation(R"("forms": {"v": [{"form": {"s": "v"}, "variants": [{"n": 1}, 2], "terms": [], "bounded_terms": []}]})"),
         "an expression node must be an object"},
        {relation(R"("forms": {"v": [{"form": {"s": "v"}, "terms": [{"f": "erf", "a": []}], "bounded_terms": []}]})"),
         "unsupported function erf"},
        {R"({"symbols": {}, "forms": {}, "residual_bounded": []})", "expected a list"},
        {relation(R"("residual_bounded": null)"), "expected a list"},
        {relation(R"("residual_terms": [{"s": "v"}, {"k": "tau"}])"), "unknown constant tau"},
        // A listed quantity must have its entry.
        {relation(R"("order": ["v", "i"], "symbols": {"v": {}})"),
         R"(ohm: "i" is listed in "order" but has no entry in "symbols")"},
    };
    for (const auto& c : cases) {
        auto pack = load_pack_text(with_relations(c.relation));
        ASSERT_FALSE(pack) << c.relation;
        // Only the message is compared, so each case must fail at the check it targets and not an
        // earlier one.
        EXPECT_EQ(pack.error(), c.message) << c.relation;
    }
}

// A JSON number is taken as it is; per the case note, one beyond the double range becomes 0. A
// text is trimmed of white space, including a no-break space, and then read as a decimal float. It
// may have a leading "+", forms like ".5" and "5.", an exponent, or "Infinity". The text "1e400"
// reads as infinity, unlike the number literal.
TEST(PackRelation, DefaultValuesReadNumbersAndDecimalTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* value;
        double expected;
    } cases[] = {
        {"2.5", 2.5},
        {"-0.25e2", -25.0},
        {"1e400", 0.0},  // a number beyond the double range counts as 0
        {R"("2.5")", 2.5},
        {R"(" 2.5 ")", 2.5},
        {R"("\t2.5\n")", 2.5},
        {"\"\xC2\xA0" "7\"", 7.0},  // a no-break space is white space too
        {R"("+4")", 4.0},
        {R"("-.5")", -0.5},
        {R"("5.")", 5.0},
        {R"("1E3")", 1000.0},
        {R"("-Infinity")", -inf},
        {R"("1e400")", inf},
    };
    for (const auto& c : cases) {
        const Relation r = load_one(relation_with_default(std::string(R"({"value": )") + c.value + "}"));
        ASSERT_EQ(r.symbols.size(), 1u);
        ASSERT_TRUE(r.symbols[0].default_value) << c.value;
        EXPECT_EQ(r.symbols[0].default_value->value, c.expected) << c.value;
    }
    // NaN never compares equal, so the "nan" text is checked with isnan instead of the table.
    const Relation nan = load_one(relation_with_default(R"({"value": "nan"})"));
    EXPECT_TRUE(std::isnan(nan.symbols.at(0).default_value.value().value));
}

// An empty or all-blank text gives "cannot parse float from empty string". A text with anything
// besides one decimal float, such as a unit, an underscore, a comma, hex or a bare exponent, gives
// "invalid float literal". Neither message carries the relation key. A value that is neither
// number nor text, or a missing value, gives "ohm: bad default".
TEST(PackRelation, UnreadableDefaultValuesEndTheLoad) {
    const struct {
        const char* value;
        const char* message;
    } cases[] = {
        {R"("")", "cannot parse float from empty string"},
        {R"("  \t ")", "cannot parse float from empty string"},
        {R"("abc")", "invalid float literal"},
        {R"("2.5 m")", "invalid float literal"},
        {R"("1_000")", "invalid float literal"},
        {R"("+-2")", "invalid float literal"},
        {R"("1,5")", "invalid float literal"},
        {R"("0x10")", "invalid float literal"},
        {R"("e5")", "invalid float literal"},
        {"true", "ohm: bad default"},
        {"null", "ohm: bad default"},
        {"[1]", "ohm: bad default"},
    };
    for (const auto& c : cases) {
        auto pack = load_pack_text(with_relations(relation_with_default(std::string(R"({"value": )") + c.value + "}")));
        ASSERT_FALSE(pack) << c.value;
        EXPECT_EQ(pack.error(), c.message) << c.value;
    }
    auto missing = load_pack_text(with_relations(relation_with_default(R"({"unit": "V"})")));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "ohm: bad default");
}

// Symbols follow "order": the non-text 3 is skipped, and "x" is never read because it is not
// listed, although its boolean value would otherwise be a bad default. An empty or absent role
// reads as "plain", and an empty or absent sign reads as "any". "unless" keeps only its texts.
TEST(PackRelation, SymbolsFollowTheOrderAndTakeTheirDefaults) {
    const Relation r = load_one(relation(R"("order": ["v", "i", 3, "r"], "symbols": {
        "r": {"kind": "resistance", "role": "", "desc": "the resistance", "default": 5},
        "i": {"kind": "current", "sign": "", "role": "flow"},
        "v": {"kind": "voltage", "sign": "positive",
              "default": {"value": 12, "unit": "V", "assumption": "a car battery", "unless": ["ac", 1, "dc"]}},
        "x": {"default": {"value": true}}})"));
    ASSERT_EQ(r.symbols.size(), 3u);

    const RelationSymbol& v = r.symbols[0];
    EXPECT_EQ(v.name, "v");
    EXPECT_EQ(v.kind, "voltage");
    EXPECT_EQ(v.role, "plain");
    EXPECT_EQ(v.sign, "positive");
    ASSERT_TRUE(v.default_value);
    EXPECT_EQ(v.default_value->value, 12.0);
    EXPECT_EQ(v.default_value->unit, "V");
    EXPECT_EQ(v.default_value->assumption, "a car battery");
    EXPECT_EQ(v.default_value->unless, (std::vector<std::string>{"ac", "dc"}));

    const RelationSymbol& i = r.symbols[1];
    EXPECT_EQ(i.name, "i");
    EXPECT_EQ(i.role, "flow");
    EXPECT_EQ(i.sign, "any");
    EXPECT_FALSE(i.default_value);

    const RelationSymbol& res = r.symbols[2];
    EXPECT_EQ(res.name, "r");
    EXPECT_EQ(res.role, "plain");
    EXPECT_EQ(res.sign, "any");
    EXPECT_EQ(res.desc, "the resistance");
    EXPECT_FALSE(res.default_value);  // a default that is not an object is no default

    // A non-text "assumption" gives no assumption, and an absent unit or "unless" reads as empty.
    const Relation bare = load_one(relation(R"("order": ["v"], "symbols": {"v": {"default": {"value": 1, "assumption": 2}}})"));
    ASSERT_TRUE(bare.symbols.at(0).default_value);
    EXPECT_FALSE(bare.symbols[0].default_value->assumption);
    EXPECT_TRUE(bare.symbols[0].default_value->unit.empty());
    EXPECT_TRUE(bare.symbols[0].default_value->unless.empty());
}

// Each quantity keeps its forms in list order, and an empty list is allowed. A non-object "alt"
// (3) is ignored and a non-list "variants" reads as empty. Unlike these, an object alt or a
// variants item that the formula reader refuses ends the load.
TEST(PackRelation, FormsKeepTheirOrderAndOptionalParts) {
    const Relation r = load_one(relation(R"("forms": {
        "v": [{"form": {"*": [{"s": "i"}, {"s": "r"}]}, "terms": [{"s": "v"}], "bounded_terms": [],
               "alt": 3, "variants": {"s": "x"}},
              {"form": {"s": "w"}, "alt": {"s": "a"}, "variants": [{"s": "b"}, {"s": "c"}],
               "terms": [], "bounded_terms": [{"s": "d"}]}],
        "i": []})"));
    ASSERT_EQ(r.forms.size(), 2u);
    EXPECT_TRUE(r.forms.at("i").empty());
    const std::vector<RelationForm>& v = r.forms.at("v");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].form, FormulaExpr::mul({FormulaExpr::symbol("i"), FormulaExpr::symbol("r")}));
    EXPECT_FALSE(v[0].alt);
    EXPECT_TRUE(v[0].variants.empty());
    EXPECT_EQ(v[0].terms, (std::vector<FormulaExpr>{FormulaExpr::symbol("v")}));
    EXPECT_TRUE(v[0].bounded_terms.empty());
    EXPECT_EQ(v[1].form, FormulaExpr::symbol("w"));
    EXPECT_EQ(v[1].alt, FormulaExpr::symbol("a"));
    EXPECT_EQ(v[1].variants, (std::vector<FormulaExpr>{FormulaExpr::symbol("b"), FormulaExpr::symbol("c")}));
    EXPECT_EQ(v[1].bounded_terms, (std::vector<FormulaExpr>{FormulaExpr::symbol("d")}));
}

// The "requires" member is stored as requirements. dimensions_consistent is true only for the JSON
// literal true, which the bare case shows with "yes". Text lists drop their non-text items.
TEST(PackRelation, TextsListsAndResidualsAreRead) {
    const Relation r = load_one(relation(R"(
        "name": "Ohm's law", "equation": "V = I R", "lhs": "v", "assumptions": ["ohmic", 1],
        "requires": ["dc"], "excludes": ["ac"], "dimensions_consistent": true, "family": "circuits",
        "examples": ["12 V at 2 ohm"], "residual_terms": [{"s": "v"}, {"n": -1}], "residual_bounded": [{"s": "v"}])"));
    EXPECT_EQ(r.key, "ohm");
    EXPECT_EQ(r.name, "Ohm's law");
    EXPECT_EQ(r.equation, "V = I R");
    EXPECT_EQ(r.lhs, "v");
    EXPECT_EQ(r.assumptions, (std::vector<std::string>{"ohmic"}));
    EXPECT_EQ(r.requirements, (std::vector<std::string>{"dc"}));
    EXPECT_EQ(r.excludes, (std::vector<std::string>{"ac"}));
    EXPECT_TRUE(r.dimensions_consistent);
    EXPECT_EQ(r.family, "circuits");
    EXPECT_EQ(r.examples, (std::vector<std::string>{"12 V at 2 ohm"}));
    EXPECT_EQ(r.residual_terms, (std::vector<FormulaExpr>{FormulaExpr::symbol("v"), FormulaExpr::number(-1)}));
    EXPECT_EQ(r.residual_bounded, (std::vector<FormulaExpr>{FormulaExpr::symbol("v")}));

    const Relation bare = load_one(relation(R"("dimensions_consistent": "yes")"));
    EXPECT_TRUE(bare.symbols.empty() && bare.forms.empty() && bare.name.empty() && bare.lhs.empty());
    EXPECT_FALSE(bare.dimensions_consistent);
}

TEST(PackRelation, OnlyListedSymbolsAreRead) {
    // A malformed default on a quantity that "order" leaves out is never looked at.
    const Relation r = load_one(relation(R"("order": ["v"], "symbols": {"v": {}, "w": {"default": {"value": "x"}}})"));
    ASSERT_EQ(r.symbols.size(), 1u);
    EXPECT_EQ(r.symbols[0].name, "v");
    // With no "order" at all, no symbols are read, even though "w" has an entry with a default
    // lacking a value.
    EXPECT_TRUE(load_one(relation(R"("symbols": {"w": {"default": {}}})")).symbols.empty());
}

// Relations keep document order, and find_capability returns the first relation whose key matches
// exactly and case-sensitively. Here the first "b" is the one named "first".
TEST(PackRelation, RelationsAreFoundByKeyInDocumentOrder) {
    auto pack = load_pack_text(with_relations(relation(R"("key": "b", "name": "first")") + ", " +
                                              relation(R"("key": "a")") + ", " +
                                              relation(R"("key": "b", "name": "second")")));
    ASSERT_TRUE(pack) << pack.error();
    ASSERT_EQ(pack->relations.size(), 3u);
    EXPECT_EQ(pack->relations[1].key, "a");
    const Relation* b = find_capability(pack->relations, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "first");
    EXPECT_EQ(find_capability(pack->relations, "B"), nullptr);

    // The first malformed relation decides the message, after every earlier one was read.
    auto failed = load_pack_text(with_relations(relation("") + R"(, {"symbols": {}}, {"forms": {}})"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "no forms");
}

}  // namespace
}  // namespace qor::pack

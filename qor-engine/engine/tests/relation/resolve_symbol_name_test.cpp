/*
 * Tests symbol_list, which writes a relation's symbols with kind, role and unit. It also tests
 * resolve_symbol_name, which maps user text to a symbol by trying, in turn, the exact name, a
 * kind/role form, a label from the pack's labels and a symbol's description. Cases come from the
 * fixture pack and from a small pack whose labels are changed between calls.
 */
#include "relation/resolve_symbol_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "relation/fixture_pack.h"
#include "relation/relation_builder.h"
#include "relation/symbol_texts.h"

namespace qor::relation {
namespace {

using relation_testing::fixture_pack;

const pack::Relation& relation(std::string_view key) { return *pack::find_capability(fixture_pack().relations, key); }

// The name is copied into a string, so that cases can be written as optional strings.
std::optional<std::string> resolved(std::string_view key, std::string_view text) {
    const auto name = resolve_symbol_name(relation(key).symbols, fixture_pack(), text);
    return name ? std::optional<std::string>(*name) : std::nullopt;
}

TEST(SymbolList, NamesEachSymbolWithKindRoleAndUnit) {
    EXPECT_EQ(symbol_list(relation("annuity"), fixture_pack()),
              "pv (money, 1), pmt (money/payment, 1), r (rate, 1), n (count, 1)");
    EXPECT_EQ(symbol_list(relation("distance"), fixture_pack()), "d (length, m), v (velocity, m/s), t (time/duration, s)");
}

// Names match case-sensitively ('PV' fails), while labels and descriptions ignore case, extra
// spaces and underscores. The kind/role form compares raw text, and 'money/' still names pv, while
// 'money' fits two symbols and names none.
TEST(ResolveSymbolName, TriesNameSlashKindLabelAndDescriptionInTurn) {
    const struct {
        const char* key;
        const char* text;
        std::optional<std::string> symbol;
    } cases[] = {
        {"annuity", "pv", "pv"},
        {"annuity", "interest rate per period", "r"},
        {"annuity", "  Interest_Rate per PERIOD ", "r"},
        {"annuity", "money/payment", "pmt"},
        // The slash form compares the raw text, and nothing else is tried after it.
        {"annuity", "Money/payment", std::nullopt},
        {"annuity", "money/", "pv"},
        {"annuity", "rate/plain/x", std::nullopt},
        // Two symbols of kind money and no label "money".
        {"annuity", "money", std::nullopt},
        {"annuity", "RATE", "r"},
        {"annuity", "PV", std::nullopt},
        {"annuity", "", std::nullopt},
        // Labels: (length, plain) names d; (time, duration) names t.
        {"distance", "Distance", "d"},
        {"distance", "time", "t"},
        {"distance", "speed", "v"},
        {"distance", "travel time", "t"},
        {"distance", "side", "d"},
        {"square_side", "side", "s"},
        {"square_side", "area of the square", "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolved(c.key, c.text), c.symbol) << c.key << " '" << c.text << "'";
}

TEST(ResolveSymbolName, AMatchingLabelEndsTheSearch) {
    pack::ModelPack pack = relation_testing::pack_with(R"({"key": "k", "order": ["a", "b", "c"],
        "symbols": {"a": {"kind": "length", "desc": "span"}, "b": {"kind": "length"},
                    "c": {"kind": "number", "role": "count", "desc": "tally"}},
        "forms": {}, "residual_terms": [], "residual_bounded": []})");
    // resolve works on the pack's only relation. label adds or replaces a label, so each later
    // call sees the changed pack.
    const auto resolve = [&pack](std::string_view text) {
        return resolve_symbol_name(pack.relations.front().symbols, pack, text);
    };
    const auto label = [&pack](std::string text, std::string kind, std::string role) {
        pack.labels.insert_or_assign(std::move(text), std::pair{std::move(kind), std::move(role)});
    };
    EXPECT_EQ(resolve("span"), std::optional<std::string_view>("a"));
    EXPECT_EQ(resolve("tally"), std::optional<std::string_view>("c"));
    // (length, plain) is held by two symbols: the description rule is not tried.
    label("span", "length", "plain");
    EXPECT_EQ(resolve("span"), std::nullopt);
    // No symbol has the label's role: its kind alone decides, here for one symbol.
    label("tally", "number", "plain");
    EXPECT_EQ(resolve("tally"), std::optional<std::string_view>("c"));
    // The label now points at kind length with role width. No symbol has that role and two have
    // that kind, so nothing is named, and the description 'tally' is not tried.
    label("tally", "length", "width");
    EXPECT_EQ(resolve("tally"), std::nullopt);
}

}  // namespace
}  // namespace qor::relation

// Every layout tree of the embedded descriptor can be typeset, and uses only what the
// equation layout is written for.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "data/model_descriptor.h"
#include "json/json.h"
#include "math/check_math_tree.h"

namespace {

using qor::json::JsonValue;

// The vocabulary the model's trees are authored in.
constexpr std::array<std::string_view, 17> used_tags{"g", "i", "o", "n", "r", "_", "f", "^", "s",
                                                     "L", "p", "a", "t", "^_", "d", "q", "k"};
// The operator texts an "o" node may carry; any other text is reported with the text that was
// found.
constexpr std::array<std::string_view, 10> operators{"−", "=", "<", "+", ">", "≤", "≥", ":", "×", "≈"};
constexpr std::array<std::string_view, 4> big_operators{"∑", "∏", "max", "min"};
constexpr std::array<std::string_view, 3> accents{"bar", "hat", "ddot"};
// Compared against `number_text()`, the number as it was written, so 0.170 would not match "0.17".
constexpr std::array<std::string_view, 4> spaces{"0.17", "0.25", "0.28", "1.0"};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& allowed, std::string_view text) {
    // A linear search, which is enough for these short lists.
    return std::ranges::find(allowed, text) != allowed.end();
}

// A non-array counts 0 and an array counts one more than its deepest item, so `["g",[["i","x"]]]`
// has depth 3.
std::size_t depth(const JsonValue& value) {
    std::size_t deepest = 0;
    if (value.is_array()) {
        for (const JsonValue& item : value.items()) deepest = std::max(deepest, depth(item));
        return deepest + 1;
    }
    return 0;
}

// Walks a tree the checker accepted; records the first use outside the vocabulary.
void expect_vocabulary(const JsonValue& node, const std::string& where) {
    // Only non-empty arrays are nodes here. The tree has already been accepted, so the first item
    // is taken to be the tag's string.
    if (!node.is_array() || node.items().empty()) return;
    const auto& items = node.items();
    const std::string_view tag = items[0].as_string();
    EXPECT_TRUE(one_of(used_tags, tag)) << where << ": tag " << tag;
    // Gives an empty text when the item is missing or not a string, so the failure messages can
    // still print it.
    const auto text_at = [&](std::size_t i) { return items.size() > i && items[i].is_string() ? std::string(items[i].as_string()) : ""; };
    if (tag == "o") { EXPECT_TRUE(one_of(operators, text_at(1))) << where << ": operator " << text_at(1); }
    if (tag == "L") { EXPECT_TRUE(one_of(big_operators, text_at(1))) << where << ": big operator " << text_at(1); }
    if (tag == "a") { EXPECT_TRUE(one_of(accents, text_at(1))) << where << ": accent " << text_at(1); }
    if (tag == "p") { EXPECT_EQ(text_at(1), ",") << where; }
    if (tag == "k") { EXPECT_EQ(text_at(1), "1") << where; }
    if (tag == "s") { EXPECT_TRUE(one_of(spaces, items[1].number_text())) << where << ": space " << items[1].number_text(); }
    if (tag == "d") {
        const bool paired = (text_at(1) == "(" && text_at(2) == ")") || (text_at(1) == "[" && text_at(2) == "]");
        EXPECT_TRUE(paired) << where << ": fences " << text_at(1) << text_at(2);
    }
    if (tag == "f") { EXPECT_EQ(items.size(), 3u) << where << ": a fraction always has its bar"; }
    if (tag == "q") { EXPECT_EQ(items.size(), 2u) << where << ": no radical index"; }
    // A script on a big operator is refused: its limits belong in the "L" node's own arguments.
    if ((tag == "^" || tag == "_" || tag == "^_") && items[1].is_array() && !items[1].items().empty()) {
        EXPECT_NE(items[1].items()[0].as_string(), "L") << where << ": limits belong inside the big operator";
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (!items[i].is_array()) continue;
        // An argument that is empty or starts with an array is a list of nodes, such as a row, and
        // each of its items is walked; otherwise the argument is a node itself.
        const bool is_list = items[i].items().empty() || items[i].items()[0].is_array();
        if (is_list) {
            for (const JsonValue& child : items[i].items()) expect_vocabulary(child, where);
        } else {
            expect_vocabulary(items[i], where);
        }
    }
}

// Each tree must be accepted by the checker, have a non-empty "g" row at its root, keep within
// `max_depth`, and use only the vocabulary above.
void expect_typesettable_row(const JsonValue& tree, std::size_t max_depth, const std::string& where) {
    EXPECT_EQ(torvik::math::check_math_tree(tree), std::nullopt) << where;
    // An assert, so this helper returns before indexing the items of a tree that is too short.
    ASSERT_TRUE(tree.is_array() && tree.items().size() >= 2) << where;
    EXPECT_EQ(tree.items()[0], JsonValue::from_string("g")) << where << ": the root is a row";
    EXPECT_TRUE(tree.items()[1].is_array() && !tree.items()[1].items().empty()) << where << ": the row is not empty";
    EXPECT_LE(depth(tree), max_depth) << where;
    expect_vocabulary(tree, where);
}

// Equations may nest 16 levels deep and condition trees 6. A capability must have its equation
// tree, while empty entries in `cond_math` are skipped.
TEST(EmbeddedTrees, EveryEquationAndConditionTreeIsATypesettableRow) {
    for (const auto& [key, cap] : torvik::data::model_descriptor(0).caps) {
        ASSERT_TRUE(cap.math.has_value()) << key;
        expect_typesettable_row(*cap.math, 16, key + " math");
        for (std::size_t i = 0; i < cap.cond_math.size(); ++i) {
            if (cap.cond_math[i]) expect_typesettable_row(*cap.cond_math[i], 6, key + " cond_math " + std::to_string(i));
        }
    }
}

}  // namespace

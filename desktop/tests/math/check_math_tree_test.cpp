/*
 * Tests `check_math_tree`, which takes a parsed JSON layout tree and returns no value when it
 * accepts the tree, or else a message naming the first fault. Each case is JSON text, parsed by
 * `parsed_json`, paired with the message it should give. `expect_cases` turns both sides into
 * printable strings, so a failure shows the two plainly. The cases cover the descriptor's own
 * trees, every tag's accepted shapes, each kind of refusal, the order in which faults are found,
 * and a chain of radicals 200,000 levels deep.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "support/json_text.h"
#include "math/check_math_tree.h"

namespace torvik::math {
namespace {

using qor::json::JsonValue;

using torvik::testing::parsed_json;

// A message is shown in quotes and no message as the bare word accepted, so a refusal whose text
// happened to be "accepted" still differs from an acceptance.
std::string shown(const std::optional<std::string>& message) { return message ? "\"" + *message + "\"" : "accepted"; }

struct TreeCase {
    std::string_view tree;
    // A string_view, so the case table can hold literals; `expect_cases` widens it to a string
    // before comparing.
    std::optional<std::string_view> message;  // nothing when the tree is accepted
};

// The tree's own text is streamed after each failing comparison, which names the case that failed.
void expect_cases(std::initializer_list<TreeCase> cases) {
    for (const TreeCase& c : cases) {
        const std::optional<std::string> want = c.message ? std::optional<std::string>(*c.message) : std::nullopt;
        EXPECT_EQ(shown(check_math_tree(parsed_json(c.tree))), shown(want)) << c.tree;
    }
}

TEST(CheckMathTree, AcceptsTheDescriptorsTrees) {
    expect_cases({
        // npv: equation and its one condition tree.
        {R"j(["g",[["i","N"],["i","P"],["i","V"],["o","="],["L","∑",["g",[["i","t"],["o","="],["n","0"]]],["g",[["i","n"]]]],["f",["g",[["i","C"],["_",["i","F"],["g",[["i","t"]]]]]],["g",[["r","("],["n","1"],["o","+"],["i","r"],["^",["r",")"],["g",[["i","t"]]]]]]]]])j",
         std::nullopt},
        {R"(["g",[["o","−"],["n","1"],["o","<"],["i","rate"],["o","<"],["n","1"]]])", std::nullopt},
        // loan_payment: equation and its two condition trees.
        {R"j(["g",[["i","P"],["i","M"],["i","T"],["o","="],["f",["g",[["i","P"],["s",0.17],["i","i"]]],["g",[["n","1"],["o","−"],["r","("],["n","1"],["o","+"],["i","i"],["^",["r",")"],["g",[["o","−"],["i","n"]]]]]]]]])j",
         std::nullopt},
        {R"(["g",[["i","principal"],["o",">"],["n","0"]]])", std::nullopt},
        {R"(["g",[["n","0"],["o","≤"],["_",["i","annual"],["g",[["i","r"],["i","a"],["i","t"],["i","e"]]]],["o","<"],["n","1"]]])",
         std::nullopt},
    });
}

// Some tags ignore trailing items here (g, i, s, f, q, m), while others refuse any extra argument
// in the unknown-count test below. "L" takes null for a missing limit. "s" takes any finite JSON
// number, negative ones and 1e308 included.
TEST(CheckMathTree, AcceptsEveryTagInItsShapes) {
    expect_cases({
        {R"(["g",[]])", std::nullopt},
        {R"(["g",[["i","x"]],"ignored",5])", std::nullopt},
        {R"(["i","x",5,null])", std::nullopt},
        {R"(["k","1"])", std::nullopt},
        {R"(["t","when"])", std::nullopt},
        {R"(["s",0.17])", std::nullopt},
        {R"(["s",-2])", std::nullopt},
        {R"(["s",1e308,"ignored"])", std::nullopt},
        {R"(["f",["n","1"],["n","2"],0,"ignored"])", std::nullopt},
        {R"(["q",["i","x"]])", std::nullopt},
        {R"(["q",["i","x"],["n","3"],"ignored"])", std::nullopt},
        {R"(["a","hat",["i","x"]])", std::nullopt},
        {R"(["a","wave",["i","x"]])", std::nullopt},
        {R"(["^",["i","x"],["r","′"]])", std::nullopt},
        {R"(["_",["i","x"],["n","0"]])", std::nullopt},
        {R"(["^_",["i","x"],["n","0"],["n","2"]])", std::nullopt},
        {R"(["L","∑",null,null])", std::nullopt},
        {R"(["L","max",["i","x"],null])", std::nullopt},
        {R"j(["d","(",")",["i","x"]])j", std::nullopt},
        {R"(["d","","",["g",[]]])", std::nullopt},
        {R"j(["m",[[["n","1"],["n","2"]],[["n","3"],["n","4"]]],"(",")"])j", std::nullopt},
        {R"(["m",[[]],"","",7])", std::nullopt},
    });
}

// A node is an array whose first item is a string. Anything else is quoted compactly with its
// numbers as written, so `{"g": []}` becomes `{"g":[]}` and 5.50 keeps its zero.
TEST(CheckMathTree, RefusesWhatIsNotANode) {
    expect_cases({
        {"5", "not a node: 5"},
        {"null", "not a node: null"},
        {R"("g")", R"(not a node: "g")"},
        {"[]", "not a node: []"},
        {"[5, 1]", "not a node: [5,1]"},
        {R"({"g": []})", R"(not a node: {"g":[]})"},
        // The value is written compactly, numbers as they were written.
        {R"(["g",[["i","x"], 5.50]])", "not a node: 5.50"},
        {R"(["g",[[null, "x"]]])", R"(not a node: [null,"x"])"},
    });
}

// A missing or non-string text is reported as the tag followed by ": text"; "d" checks both of its
// fences.
TEST(CheckMathTree, RefusesMissingTexts) {
    expect_cases({
        {R"(["i"])", "i: text"},
        {R"(["k",1])", "k: text"},
        {R"(["n",null])", "n: text"},
        {R"(["o",["i","x"]])", "o: text"},
        {R"(["p"])", "p: text"},
        {R"(["r",["("]])", "r: text"},
        {R"(["t",true])", "t: text"},
        {R"(["L",5,null,null])", "L: text"},
        {R"(["a",null,["i","x"]])", "a: text"},
        {R"(["d","(",5,["i","x"]])", "d: text"},
        {R"j(["d",5,")",["i","x"]])j", "d: text"},
    });
}

// "g" wants an array as its row, "s" a finite number, and "m" an array of array rows and two
// string fences; each gives its own message.
TEST(CheckMathTree, RefusesRowsSpacesAndMatrices) {
    expect_cases({
        {R"(["g"])", "g: row"},
        {R"(["g","x"])", "g: row"},
        {R"(["g",{"a":1}])", "g: row"},
        // A number written as text is not a number; neither is one too large for a double.
        {R"(["s"])", "s: em"},
        {R"(["s","1"])", "s: em"},
        {R"(["s",null])", "s: em"},
        {R"(["s",1e400])", "s: em"},
        {R"(["s",-1e400])", "s: em"},
        {R"j(["m",5,"(",")"])j", "m: rows"},
        {R"j(["m",[[["n","1"]],5],"(",")"])j", "m: row"},
        {R"(["m",[[["n","1"]]],"(",1])", "m: text"},
        {R"j(["m",[[["n","1"]]],null,")"])j", "m: text"},
    });
    // The "s: em" text is also what `space_node_message()` returns, so code that matches this
    // refusal through that function agrees with the checker.
    EXPECT_EQ(check_math_tree(parsed_json(R"(["s","1"])")), std::string(space_node_message()));
}

// The count excludes the tag itself, so `["L","∑"]` has 1 argument. A tag the checker has no shape
// for at that count, known or not, gets this message. An empty tag leaves two spaces in the text.
TEST(CheckMathTree, RefusesUnknownTagsAndCounts) {
    expect_cases({
        {R"(["L","∑"])", "unknown node L with 1 arguments"},
        {R"(["L","∑",null,null,null])", "unknown node L with 4 arguments"},
        {R"(["^_",["i","x"],["n","0"]])", "unknown node ^_ with 2 arguments"},
        {R"(["x",["i","x"]])", "unknown node x with 1 arguments"},
        {R"(["abc"])", "unknown node abc with 0 arguments"},
        {R"(["gg",[]])", "unknown node gg with 1 arguments"},
        {R"([""])", "unknown node  with 0 arguments"},
        {R"(["",1,2])", "unknown node  with 2 arguments"},
        {R"(["^",["i","x"]])", "unknown node ^ with 1 arguments"},
        {R"(["_",["i","x"],["i","y"],["i","z"]])", "unknown node _ with 3 arguments"},
        {R"(["f",["n","1"]])", "unknown node f with 1 arguments"},
        {R"(["a","hat"])", "unknown node a with 1 arguments"},
        {R"(["a","hat",["i","x"],1])", "unknown node a with 3 arguments"},
        {R"j(["d","(",")"])j", "unknown node d with 2 arguments"},
        {R"(["q"])", "unknown node q with 0 arguments"},
        {R"(["m",[],""])", "unknown node m with 2 arguments"},
    });
}

// In `["g",[["i"],["x"]]]` the `["i"]` fault is reported and `["x"]` is never reached. In the "^_"
// case the base passes, `["s","1"]` fails, and `["q"]` is not looked at.
TEST(CheckMathTree, ReportsTheFirstFaultDepthFirst) {
    expect_cases({
        {R"(["g",[["i"],["x"]]])", "i: text"},
        {R"(["f",["g",[["n","1"],["i"]]],["x"]])", "i: text"},
        {R"(["^_",["i","x"],["s","1"],["q"]])", "s: em"},
        {R"(["L","∑",["g",[5]],["g","x"]])", "not a node: 5"},
        {R"(["L","∑",null,["g","x"]])", "g: row"},
        // A matrix's cells are looked at row by row before the next row's shape and before the
        // fences.
        {R"j(["m",[[["n","1"],["x"]],5],"(",")"])j", "unknown node x with 0 arguments"},
        {R"(["m",[[["n","1"]],[["i"]]],1,1])", "i: text"},
        // A node's own fault comes before its arguments'.
        {R"(["a",5,["x"]])", "a: text"},
        {R"(["d","(",null,["x"]])", "d: text"},
    });
}

// A chain of radicals `depth` deep around one leaf.
JsonValue radical_chain(std::size_t depth, JsonValue leaf) {
    // Built inside out: each round wraps the current node as ["q", node]. Depth 2 over `["i","x"]`
    // gives `["q",["q",["i","x"]]]`.
    JsonValue node = std::move(leaf);
    for (std::size_t i = 0; i < depth; ++i) {
        // Pushed one by one: an initializer list would copy the whole chain every time.
        JsonValue radical = JsonValue::array();
        radical.push_back(JsonValue::from_string("q"));
        radical.push_back(std::move(node));
        node = std::move(radical);
    }
    return node;
}

// Takes a chain apart from the top, so that the test itself does not recurse through it.
void dismantle(JsonValue chain) {
    // Each step moves the inner item out before the outer array is replaced, so no single
    // assignment has to release the rest of the chain. The loop stops at the leaf's text, which is
    // not an array.
    while (chain.is_array() && chain.items().size() > 1) {
        JsonValue inner = std::move(chain.items()[1]);
        chain = std::move(inner);
    }
}

TEST(CheckMathTree, WalksTreesFarDeeperThanAnyStack) {
    // Deep enough that a walk recursing once per level could exhaust a thread's stack, so both
    // results show the checker walks the tree without that.
    constexpr std::size_t depth = 200'000;
    JsonValue accepted = radical_chain(depth, parsed_json(R"(["i","x"])"));
    EXPECT_EQ(check_math_tree(accepted), std::nullopt);
    dismantle(std::move(accepted));

    // The fault sits at the very bottom, so this shows it is still found and reported after all
    // 200,000 radicals.
    JsonValue refused = radical_chain(depth, parsed_json(R"(["s","wide"])"));
    EXPECT_EQ(check_math_tree(refused), std::string("s: em"));
    dismantle(std::move(refused));
}

}  // namespace
}  // namespace torvik::math

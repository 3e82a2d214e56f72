/*
 * Checks the reader that turns parsed JSON into FormulaExpr trees: which key picks a node's form,
 * how loosely list and number fields are read, and the exact message for each refused input.
 * refusal() parses a text and reports "bad JSON", "accepted" or the reader's message. formula()
 * from the test support builds trees to compare with those made by the FormulaExpr factories. The
 * tests also fix the order in which function names map to FormulaFunc values, check that a list
 * reader stops at its first refusal, and check that copies of a tree are deep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "expr/formula_expr.h"
#include "expr/formula_json.h"
#include "expr/formula_support.h"
#include "json/json.h"

namespace qor::expr {
namespace {

using testing::formula;
using F = FormulaExpr;

std::string refusal(std::string_view text) {
    const auto document = json::parse_json(text);
    // A text the JSON parser rejects is reported apart from one the expression reader refuses.
    if (!document) return "bad JSON";
    const auto read = expression_from_json(*document);
    return read ? "accepted" : read.error();
}

// Keys are tried in a fixed order whatever their order in the object, "n" before "k" before "s". A
// key of the wrong type, or a "q" that is too short, is passed over for a later form. Extra items
// are dropped: "^" keeps its last two, and "q" and "c" keep their first two. Unusable items in
// those take the values shown: 1e400 and null become 0, and a text denominator becomes 1.
TEST(FormulaJson, ReadsEveryForm) {
    const auto x = F::symbol("x");
    const std::pair<const char*, F> cases[] = {
        {R"({"n": 2.5})", F::number(2.5)},
        {R"({"n": 1e-400})", F::number(0.0)},  // underflows to a finite zero
        {R"({"k": "pi"})", F::number(3.141592653589793)},
        {R"({"k": "e"})", F::number(2.718281828459045)},
        {R"({"k": 1, "n": 2})", F::number(2)},      // "n" is tested first
        {R"({"k": 1, "s": "x"})", x},               // a non-text "k" is passed over
        {R"({"s": "x", "k": "pi"})", F::number(3.141592653589793)},  // key order in the object does not matter
        {R"({"q": [1, 3]})", F::rational(1, 3)},
        {R"({"q": [1, "x"]})", F::rational(1, 1)},
        {R"({"q": [1e400, 2, 7]})", F::rational(0, 2)},
        {R"({"q": [1], "s": "x"})", x},  // a short "q" is passed over
        {R"({"c": [0, 1]})", F::complex(0, 1)},
        {R"({"c": [null, 2, 3]})", F::complex(0, 2)},
        {R"({"+": []})", F::add({})},
        {R"({"*": []})", F::mul({})},
        {R"({"+": [{"n": 1}, {"s": "x"}], "*": 5})", F::add({F::number(1), x})},
        {R"({"^": [{"s": "x"}, {"n": 2}]})", F::pow(x, F::number(2))},
        {R"({"^": [{"n": 7}, {"s": "x"}, {"n": 2}]})", F::pow(x, F::number(2))},  // the last two items
        {R"({"f": "sin", "a": [{"s": "x"}]})", F::func(FormulaFunc::sin, {x})},
        {R"({"f": "log1p", "a": []})", F::func(FormulaFunc::log1p, {})},
        {R"({"f": "Abs", "a": [{"s": "x"}, {"n": 1}]})", F::func(FormulaFunc::abs, {x, F::number(1)})},
        {R"({"f": "LambertW", "a": [{"s": "x"}]})", F::func(FormulaFunc::lambert_w, {x})},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}]})",
         F::func(FormulaFunc::lambert_w, {x, F::number(0)})},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})",
         F::func(FormulaFunc::lambert_w_lower, {x, F::number(-1)})},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1.0, "s": "y"}]})",
         F::func(FormulaFunc::lambert_w_lower, {x, F::number(-1)})},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(formula(text), expected) << text;

    // These names must stay in this order, because static_cast maps 0 to 13 onto FormulaFunc in
    // it, and formula_func_name must give each name back.
    const char* names[] = {"sin",  "cos",  "tan",  "asin", "acos", "atan", "exp",
                           "expm1", "log", "log1p", "Abs", "sinh", "cosh", "tanh"};
    for (int kind = 0; kind < 14; ++kind) {
        const std::string text = std::string(R"({"f": ")") + names[kind] + R"(", "a": [{"n": 1}]})";
        const auto func = static_cast<FormulaFunc>(kind);
        EXPECT_EQ(formula(text), F::func(func, {F::number(1)})) << text;
        EXPECT_EQ(formula_func_name(func), names[kind]);
    }
}

// Each text must give exactly its message. A function's name is checked before its argument list,
// and a name that is unknown or not text is quoted as it stands or left empty.
TEST(FormulaJson, RefusesWithItsMessages) {
    // LambertW takes at most one branch argument, which must be a plain {"n": …} node with a
    // finite value of 0 or -1. Any other number is quoted in fixed notation with no exponent or
    // trailing zeros, so 2.0 is written 2 and -2.5e-7 as -0.00000025.
    const std::pair<const char*, const char*> cases[] = {
        {"3", "an expression node must be an object"},
        {"null", "an expression node must be an object"},
        {R"([{"n": 1}])", "an expression node must be an object"},
        {R"({"n": 1e400})", "bad number"},
        {R"({"n": "1"})", "bad number"},
        {R"({"n": 1, "k": "pi"})", "accepted"},
        {R"({"k": "E"})", "unknown constant E"},
        {R"({"k": ""})", "unknown constant "},
        {R"({"q": [1]})", "unknown expression node"},
        {R"({"q": 5})", "unknown expression node"},
        {R"({"c": [1]})", "bad complex"},
        {R"({"c": 1})", "bad complex"},
        {R"({"s": 1})", "bad symbol"},
        {R"({"+": {"n": 1}})", "bad list"},
        {R"({"*": "x"})", "bad list"},
        {R"({"^": 2})", "bad list"},
        {R"({"^": [{"n": 2}]})", "bad power"},
        {R"({"^": [3]})", "an expression node must be an object"},  // items are read before they are counted
        {R"({"^": [{"k": "tau"}, {"n": 1}, {"n": 2}]})", "unknown constant tau"},  // dropped items must be valid
        {R"({"+": [{"n": 1}, 3]})", "an expression node must be an object"},
        {R"({"*": [{"+": [{"s": 2}]}]})", "bad symbol"},  // nested messages come back unchanged
        {R"({"f": "sqrt", "a": [{"n": 4}]})", "unsupported function sqrt"},
        {R"({"f": "Sin", "a": []})", "unsupported function Sin"},
        {R"({"f": 7, "a": []})", "unsupported function "},
        {R"({"f": "sqrt", "a": 3})", "unsupported function sqrt"},  // the name is checked first
        {R"({"f": "sin"})", "unknown expression node"},
        {R"({"a": []})", "unknown expression node"},
        {R"({"f": "sin", "a": {"n": 1}})", "bad list"},
        {R"({"f": "exp", "a": [{"n": 1}, 2]})", "an expression node must be an object"},
        {"{}", "unknown expression node"},
        {R"({"x": 1})", "unknown expression node"},
        {R"({"f": "LambertW", "a": []})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": {"s": "x"}})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}, {"n": 0}]})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1}]})", "unsupported LambertW branch 1"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 2.0}]})", "unsupported LambertW branch 2"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0.5}]})", "unsupported LambertW branch 0.5"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -2.5e-7}]})", "unsupported LambertW branch -0.00000025"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1e20}]})", "unsupported LambertW branch 100000000000000000000"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 123.456}]})", "unsupported LambertW branch 123.456"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": "-1"}]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1e999}]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, -1]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"q": [-1, 1]}]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [3, {"n": 0}]})", "an expression node must be an object"},  // branch first
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(refusal(text), message) << text;
}

// expressions_from_json returns the first refusal, so the later 3 never reports its own message;
// an empty list reads as an empty vector.
TEST(FormulaJson, ListsStopAtTheFirstRefusal) {
    const auto list = json::parse_json(R"([{"s": "x"}, {"k": "tau"}, 3])");
    ASSERT_TRUE(list);
    const auto read = expressions_from_json(list->items());
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "unknown constant tau");

    const auto good = json::parse_json(R"([{"s": "x"}, {"n": -1}])");
    const auto nodes = expressions_from_json(good->items());
    ASSERT_TRUE(nodes);
    EXPECT_EQ(*nodes, (std::vector<F>{F::symbol("x"), F::number(-1)}));
    EXPECT_TRUE(expressions_from_json({}).value().empty());
}

// A copy owns its nodes: after the original is reassigned, the copy's Pow still holds its base and
// exponent.
TEST(FormulaExpr, CopiesAreDeepAndIndependent) {
    F original = formula(R"({"^": [{"+": [{"s": "x"}, {"n": 1}]}, {"f": "exp", "a": [{"s": "y"}]}]})");
    const F copy = original;
    EXPECT_EQ(copy, original);
    original = F::number(1);  // the copy keeps its own nodes
    // std::get throws if the copy's node is not a Pow, which fails the test.
    const auto& pow = std::get<F::Pow>(copy.node());
    EXPECT_EQ(pow.base(), F::add({F::symbol("x"), F::number(1)}));
    EXPECT_EQ(pow.exponent(), F::func(FormulaFunc::exp, {F::symbol("y")}));

    F assigned = F::number(0);
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    // Equality compares structure, so trees with base and exponent swapped are unequal, and so are
    // the two LambertW kinds on the same argument.
    EXPECT_NE(F::pow(F::symbol("x"), F::number(2)), F::pow(F::number(2), F::symbol("x")));
    EXPECT_NE(F::func(FormulaFunc::lambert_w, {F::number(1)}), F::func(FormulaFunc::lambert_w_lower, {F::number(1)}));
}

}  // namespace
}  // namespace qor::expr

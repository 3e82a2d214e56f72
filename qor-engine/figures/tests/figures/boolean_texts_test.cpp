/*
 * Tests two readers of short logic texts. parse_boolean_assignment turns a list of name-value
 * pairs into entries holding each name and the byte offsets of its value word.
 * boolean_formula_variables returns a formula's distinct variables in sorted order and every
 * occurrence with its byte offsets. Each table pairs a text with its expected result, with nullopt
 * meaning the text is refused. Both readers refuse a seventh name and any text longer than 400
 * bytes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/boolean_texts.h"

namespace qor::figures {
namespace {

// Each entry as "name=value word", the value word taken from the text at its offsets.
std::optional<std::vector<std::string>> assignment_words(std::string_view text) {
    const std::optional<std::vector<AssignmentEntry>> entries = parse_boolean_assignment(text);
    if (!entries) return std::nullopt;
    std::vector<std::string> words;
    for (const AssignmentEntry& entry : *entries) {
        // Offsets are half-open: for "p = 1" the value spans bytes 4 to 5, giving "p=1".
        words.push_back(entry.name + "=" + std::string(text.substr(entry.value_start, entry.value_end - entry.value_start)));
    }
    return words;
}

using Words = std::vector<std::string>;

TEST(ParseBooleanAssignment, ReadsNamesAndTheOffsetsOfTheirValues) {
    const std::optional<std::vector<AssignmentEntry>> entries = parse_boolean_assignment("p = 1, q = 0");
    ASSERT_TRUE(entries);
    // In "p = 1, q = 0" the 1 sits at byte 4 and the 0 at byte 11, each one byte wide.
    EXPECT_EQ(*entries, (std::vector<AssignmentEntry>{{"p", 4, 5}, {"q", 11, 12}}));

    // Accepted values are 1, 0, t, f, true and false, in any case. A name joins its value by = or
    // :, and entries are separated by commas, semicolons, spaces, tabs or newlines. A name may not
    // start with a digit.
    const struct {
        std::string_view text;
        std::optional<Words> words;
    } cases[] = {
        {"p=TRUE;q=f", Words{"p=TRUE", "q=f"}},
        {"x: t", Words{"x=t"}},
        {"  p = 1  ,  ", Words{"p=1"}},
        {"P = 1, p = 0", Words{"P=1", "p=0"}},  // names are case-sensitive
        {"a=True\tb:F\nc = false; _d7 = T", Words{"a=True", "b=F", "c=false", "_d7=T"}},
        {"a=1 b=0", Words{"a=1", "b=0"}},
        {"a=1,b=0,c=1,d=0,e=1,f=0", Words{"a=1", "b=0", "c=1", "d=0", "e=1", "f=0"}},
        {"a=1,b=0,c=1,d=0,e=1,f=0,g=1", std::nullopt},  // a seventh entry
        {"p = 1.", std::nullopt},
        {"p == 1", std::nullopt},
        {"p = yes", std::nullopt},
        {"p = 2", std::nullopt},
        {"p = 10", std::nullopt},
        {"p = tru", std::nullopt},
        {"p = on", std::nullopt},
        {"p", std::nullopt},
        {"= 1", std::nullopt},
        {"p = ", std::nullopt},
        {"p = 1, p = 0", std::nullopt},  // a name given twice
        {"1p = 1", std::nullopt},
        {"p\v= 1", std::nullopt},  // the vertical tab is no blank
        {"p = 1_", std::nullopt},
        {"", std::nullopt},
        {" , ; ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(assignment_words(c.text), c.words) << c.text;
}

TEST(BooleanFormulaVariables, FindsSortedVariablesAndEveryOccurrence) {
    // Occurrences are {start, end, name}: p spans 0..1 and q spans 6..7 of "p and q".
    const std::optional<FormulaReading> reading = boolean_formula_variables("p and q");
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->variables, (Words{"p", "q"}));
    EXPECT_EQ(reading->occurrences, (std::vector<VariableOccurrence>{{0, 1, "p"}, {6, 7, "q"}}));

    // A repeated name is listed once, but each of its three occurrences is kept.
    const std::optional<FormulaReading> repeated = boolean_formula_variables("a and a and a");
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->variables, Words{"a"});
    EXPECT_EQ(repeated->occurrences.size(), 3u);

    // Offsets are bytes: the two-byte not sign and the three-byte arrow move the second name.
    const std::optional<FormulaReading> signs = boolean_formula_variables("\u00acx \u2192 y");
    ASSERT_TRUE(signs);
    // The not sign fills bytes 0..1, so x is at 2. A blank follows at 3, the arrow fills 4..6, a
    // blank sits at 7, and y is at 8.
    EXPECT_EQ(signs->occurrences, (std::vector<VariableOccurrence>{{2, 3, "x"}, {8, 9, "y"}}));
}

TEST(BooleanFormulaVariables, AcceptsOnlyTheVocabularyOfPropositionalLogic) {
    // Operators are accepted as words in any case or in symbol forms, and 0, 1 and true are
    // constants rather than variables. A text is refused for any other character, a number other
    // than 0 or 1, no operator, no variable, or a seventh variable. Sorting is by byte, so P and Q
    // come before p.
    const struct {
        std::string_view text;
        std::optional<Words> variables;
    } cases[] = {
        {"not P or p", Words{"P", "p"}},
        {"(a and not b) -> c", Words{"a", "b", "c"}},
        {"a -> b", Words{"a", "b"}},
        {"a => b", Words{"a", "b"}},
        {"a <=> b", Words{"a", "b"}},
        {"a <-> b", Words{"a", "b"}},
        {"p AND q", Words{"p", "q"}},
        {"p Implies q", Words{"p", "q"}},
        {"p & q", Words{"p", "q"}},
        {"p && q || !r", Words{"p", "q", "r"}},
        {"a xor b nand c nor d xnor e iff f", Words{"a", "b", "c", "d", "e", "f"}},
        {"a \u2227 b", Words{"a", "b"}},
        {"a\u00a0\u2228\u3000b", Words{"a", "b"}},  // Unicode white space is skipped
        {"1 and p", Words{"p"}},
        {"(1) or TRUE or p_1", Words{"p_1"}},
        {"(p or q", Words{"p", "q"}},  // parentheses need not balance
        {"p q ->", Words{"p", "q"}},    // nor is the order of the tokens checked
        {"and p", Words{"p"}},
        {"Q or p", Words{"Q", "p"}},
        {"a or b or c or d or e or f", Words{"a", "b", "c", "d", "e", "f"}},
        {"a or b or c or d or e or f or g", std::nullopt},  // seven variables
        {"a - b", std::nullopt},
        {"a < b", std::nullopt},
        {"a = b", std::nullopt},
        {"a + b", std::nullopt},
        {"a \u2190 b", std::nullopt},  // the leftwards arrow is no operator
        {"p", std::nullopt},               // no operator
        {"true and false", std::nullopt},  // no variable
        {"", std::nullopt},
        {"1.5 and p", std::nullopt},
        {"10 and p", std::nullopt},
        {"1a and p", std::nullopt},
        {"2 or p", std::nullopt},
        {"p and \u00e9", std::nullopt},
        {"p and q?", std::nullopt},
        {"p and \x01q", std::nullopt},
        {"p and \xffq", std::nullopt},  // not UTF-8
    };
    for (const auto& c : cases) {
        const std::optional<FormulaReading> reading = boolean_formula_variables(c.text);
        // An accepted reading is compared by its variables alone; a refusal must match nullopt.
        EXPECT_EQ(reading ? std::optional<Words>(reading->variables) : std::nullopt, c.variables) << c.text;
    }
}

TEST(BooleanTexts, NeitherReaderTakesATextOfMoreThan400Bytes) {
    std::string formula = "p and q";
    // Padding with blanks brings the formula to exactly 400 bytes, the most either reader takes.
    formula.resize(400, ' ');
    EXPECT_TRUE(boolean_formula_variables(formula));
    formula += ' ';
    EXPECT_FALSE(boolean_formula_variables(formula));

    std::string assignment = "p = 1";
    // Trailing commas are only separators, so the added length is the one change.
    assignment.resize(400, ',');
    EXPECT_TRUE(parse_boolean_assignment(assignment));
    assignment += ',';
    EXPECT_FALSE(parse_boolean_assignment(assignment));

    // However the text is made: long runs of names, of operators or of parentheses.
    for (const char* unit : {"a and ", "(", "p=1 ", "~"}) {
        std::string text;
        while (text.size() < 401) text += unit;
        text.resize(401, ' ');
        EXPECT_FALSE(boolean_formula_variables(text)) << unit;
        EXPECT_FALSE(parse_boolean_assignment(text)) << unit;
    }
}

}  // namespace
}  // namespace qor::figures

/*
 * Checks the pieces behind truth tables. These are turning a row number into bits with the first
 * variable as the high bit, pairing names with bits, and rewriting formula and assignment texts
 * for a given row. They also pick text inputs and formulas from request entries and inspect result
 * columns. Throughout, row 2 over p and q means p = 1 and q = 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/boolean_texts.h"
#include "coerce/input_value.h"
#include "figures/records.h"
#include "figures/truth_table_pieces.h"

namespace qor::figures {
namespace {

using Bits = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

TEST(TruthTablePieces, RowBitsPutTheFirstVariableFirst) {
    // Row 2 over two variables is binary 10; with zero variables the row is ignored and no bits
    // come back.
    EXPECT_EQ(bits_msb_first(2, 2), (Bits{1, 0}));
    EXPECT_EQ(bits_msb_first(3, 1), (Bits{0, 0, 1}));
    EXPECT_EQ(bits_msb_first(4, 15), (Bits{1, 1, 1, 1}));
    EXPECT_EQ(bits_msb_first(0, 7), Bits{});

    // Digits are written as characters at the requested width, so 2 over three digits is "010" and
    // 6 is "110".
    EXPECT_EQ(bit_digits(2, 0, 3), "010");
    EXPECT_EQ(bit_digits(6, 0, 3), "110");
    EXPECT_EQ(bit_digits(1, 0, 1), "1");
    EXPECT_EQ(bit_digits(5, 0, 0), "");  // a map of one variable has no row label
    EXPECT_EQ(bit_digits(5, 3, 2), "");
}

TEST(TruthTablePieces, AssignmentTextsAndBitsPairNamesInOrder) {
    const Names names{"p", "q"};
    EXPECT_EQ(assignment_texts(names, Bits{1, 0}), (Names{"p = 1", "q = 0"}));
    // With fewer bits than names, only as many names as there are bits are paired.
    EXPECT_EQ(assignment_texts(names, Bits{1}), (Names{"p = 1"}));
    EXPECT_EQ(variable_bit(names, Bits{1, 0}, "p"), 1);
    EXPECT_EQ(variable_bit(names, Bits{1, 0}, "q"), 0);
    // An unknown name reads as 0 rather than failing.
    EXPECT_EQ(variable_bit(names, Bits{1, 1}, "r"), 0);  // not a variable
}

TEST(TruthTablePieces, SubstitutionReplacesOnlyTheOccurrences) {
    const struct {
        std::string_view formula;
        std::uint64_t row;
        TruthWords words;
        std::string_view expected;
    } cases[] = {
        {"(a and not b) -> a", 2, {"1", "0"}, "(1 and not 0) -> 1"},
        {"p and not q", 2, {"1", "0"}, "1 and not 0"},
        {"p and not q", 1, {"true", "false"}, "false and not true"},
        {"ab & a", 1, {"1", "0"}, "1 & 0"},  // a sorts before ab: row 1 makes ab true
        {"\u00acx\u2192x", 1, {"1", "0"}, "\u00ac1\u21921"},
        {"true and 1 or p", 0, {"1", "0"}, "true and 1 or 0"},
    };
    // Bit i of the row goes to the i-th sorted variable, and only the recorded occurrences are
    // replaced, so and, not, true and the literal 1 stay. The first word stands for 1: in row 1
    // with words true and false, p becomes false and q true.
    for (const auto& c : cases) {
        const std::optional<FormulaReading> reading = boolean_formula_variables(c.formula);
        ASSERT_TRUE(reading) << c.formula;
        EXPECT_EQ(substitute_variables(c.formula, reading->occurrences, reading->variables,
                                       bits_msb_first(reading->variables.size(), c.row), c.words),
                  c.expected)
            << c.formula;
    }
    // With no occurrences, the text comes back unchanged even though a variable is named.
    EXPECT_EQ(substitute_variables("no names", {}, Names{"a"}, Bits{1}, {"1", "0"}), "no names");
}

TEST(TruthTablePieces, AssignmentRowsRewriteTheValuesAsTheUserWroteThem) {
    const struct {
        std::string_view text;
        std::uint64_t user_row;
        std::uint64_t row;
        std::string_view expected;
    } cases[] = {
        {"a = 1, b = 0", 2, 0, "a = 0, b = 0"},
        {"a = 1, b = 0", 2, 1, "a = 0, b = 1"},
        {"a = 1, b = 0", 2, 3, "a = 1, b = 1"},
        {"x=True; y=F", 2, 1, "x=False; y=T"},
        {"x=TRUE", 1, 0, "x=FALSE"},
        {"x=1", 1, 0, "x=0"},
        {"x=tRUE", 1, 0, "x=false"},
        {"x:f  ,y : t", 1, 2, "x:t  ,y : f"},
    };
    // user_row reads the written values as bits. row_text rewrites only the values, keeping
    // separators, spacing and spelling: True becomes False, F becomes T, TRUE becomes FALSE and 1
    // becomes 0. The mixed-case tRUE falls back to lower-case false.
    for (const auto& c : cases) {
        const std::optional<std::vector<AssignmentEntry>> entries = parse_boolean_assignment(c.text);
        ASSERT_TRUE(entries) << c.text;
        EXPECT_EQ(assignment_user_row(c.text, *entries), c.user_row) << c.text;
        EXPECT_EQ(assignment_row_text(c.text, *entries, c.row), c.expected) << c.text;
    }
}

TEST(TruthTablePieces, AtMostThreeFormulasAreTakenFromTheTextInputs) {
    std::vector<InputSpec> specs(4);
    specs[0].symbol = "n";
    specs[0].type = "number";
    for (std::size_t i = 1; i < specs.size(); ++i) specs[i].type = "text";
    specs[1].symbol = "f";
    specs[2].symbol = "g";
    specs[3].symbol = "h";
    const std::vector<coerce::InputEntry> inputs = {
        {"n", coerce::InputValue::text("a and b")},  // declared a number: not a text
        {"f", coerce::InputValue::text("x + 1")},    // a text, but no formula
        {"g", coerce::InputValue::text("P or c")},
        {"undeclared", coerce::InputValue::text("a and b")},
        {"h", coerce::InputValue::integer(3)},
        {"g", coerce::InputValue::text("p or d")},
        {"f", coerce::InputValue::text("e and f")},
        {"h", coerce::InputValue::text("g and h")},
    };
    std::vector<TextValue> texts;
    std::size_t cursor = 0;
    while (std::optional<TextValue> text = next_text_value(inputs, specs, cursor)) texts.push_back(std::move(*text));
    std::vector<std::string> seen;
    for (const TextValue& text : texts) seen.push_back(text.name + ": " + text.text);
    EXPECT_EQ(seen, (Names{"f: x + 1", "g: P or c", "h: 3", "g: p or d", "f: e and f", "h: g and h"}));

    std::vector<std::string> formulas;
    cursor = 0;
    // count_left starts at max_formula_inputs. x + 1 and 3 are not formulas, and once g, g and f
    // are taken, the last text, g and h, is not returned. Each formula taken reads two variable
    // occurrences.
    std::size_t count_left = max_formula_inputs;
    while (std::optional<BooleanFormula> formula = next_boolean_formula(texts, cursor, count_left)) {
        formulas.push_back(formula->input_name + ": " + formula->text);
        EXPECT_EQ(formula->reading.occurrences.size(), 2u);
    }
    EXPECT_EQ(formulas, (Names{"g: P or c", "g: p or d", "f: e and f"}));
}

TEST(TruthTablePieces, ColumnsWithTwoValuesAndTheirNames) {
    const std::vector<TruthColumn> sparse{{"f", {1.0, std::nullopt}}, {"g", {std::nullopt, 0.0}}};
    // Each sparse column holds a single value, so neither counts, and an empty list is false too.
    EXPECT_FALSE(any_column_with_two_values(sparse));
    EXPECT_FALSE(any_column_with_two_values({}));
    const std::vector<TruthColumn> full{{"f", {1.0, std::nullopt}}, {"holds", {0.0, 1.0}}};
    // Only holds, with a value in both rows, makes the check true.
    EXPECT_TRUE(any_column_with_two_values(full));
    // other_names lists every column name except the one given.
    EXPECT_EQ(other_names(full, "holds"), (std::vector<std::string_view>{"f"}));
}

}  // namespace
}  // namespace qor::figures

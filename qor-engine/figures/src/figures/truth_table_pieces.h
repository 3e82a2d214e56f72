#pragma once

// The pieces the truth-table figure chains: finding the text inputs and the formulas among
// them, evaluating the procedure with formulas replaced by a text, the bits of a row, the
// texts that name an assignment, and the replacement of a formula's variables by truth words.
//
// Rows: with n variables there are 2^n rows; variable i is true in row r when bit n - 1 - i
// of r is set, so the first variable is the most significant bit, row 0 is all false and the
// last row all true.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "coerce/input_value.h"
#include "figures/boolean_texts.h"
#include "figures/budget.h"
#include "figures/records.h"

namespace qor::figures {

// A request input that the procedure declares as text, with its text.
struct TextValue {
    std::string name;
    std::string text;
};

// A text input that reads as a boolean formula.
struct BooleanFormula {
    std::string input_name;
    std::string text;
    FormulaReading reading;
};

// One column of a truth table: a value per row (the row number is the index); an absent value
// is a row whose evaluation gave nothing.
struct TruthColumn {
    std::string name;
    std::vector<std::optional<double>> values;
};

// What replaces a variable that is true, and one that is false.
struct TruthWords {
    std::string_view true_word;
    std::string_view false_word;
};

// Most formula inputs one figure tabulates.
inline constexpr std::size_t max_formula_inputs = 3;

// The next input from `cursor` on whose first declared spec of the same symbol has the type
// "text" and whose value has a text form; the cursor then stands after it. Other inputs are
// passed over; none at the end.
std::optional<TextValue> next_text_value(std::span<const coerce::InputEntry> inputs,
                                         std::span<const InputSpec> specs, std::size_t& cursor);

// The next text from `cursor` on that reads as a boolean formula, while `count_left` is not
// spent (each call lowers it by one); none once it is or when the texts run out.
std::optional<BooleanFormula> next_boolean_formula(std::span<const TextValue> texts, std::size_t& cursor,
                                                   std::size_t& count_left);

// A value as the truth table shows it: JSON true 1, false 0, a number that reads as a finite
// double that double; none for anything else, or when no output has the symbol.
std::optional<double> truth_value(std::span<const OutputValue> outputs, std::string_view symbol);
std::optional<double> truth_value(const json::JsonValue& value);

// One budgeted solve of `inputs` with every formula's input set to `text`; the shown output's
// truth value, none when the solve gave no answer.
std::optional<double> evaluate_with_text(std::span<const coerce::InputEntry> inputs,
                                         std::span<const BooleanFormula> formulas, std::string_view shown,
                                         std::string_view text, EvaluationBudget& budget);

// One budgeted solve of `inputs`; the shown output's truth value, none without an answer.
std::optional<double> evaluate_truth_value(std::span<const coerce::InputEntry> inputs, std::string_view shown,
                                           EvaluationBudget& budget);

// A copy of `inputs` with every formula's input set to `text`.
std::vector<coerce::InputEntry> with_inputs_text(std::span<const BooleanFormula> formulas,
                                                 std::span<const coerce::InputEntry> inputs, std::string_view text);

// Whether some column holds two or more present values.
bool any_column_with_two_values(std::span<const TruthColumn> columns);

// The formulas' input names, in order.
std::vector<std::string_view> formula_names(std::span<const BooleanFormula> formulas);

// The names of the columns other than `name`, in order.
std::vector<std::string_view> other_names(std::span<const TruthColumn> columns, std::string_view name);

// n bits of x, most significant first: item i is bit n - 1 - i, as 0 or 1.
std::vector<std::uint8_t> bits_msb_first(std::size_t n, std::uint64_t x);

// "name = bit" for each name and bit paired in order, as far as both lists go.
std::vector<std::string> assignment_texts(std::span<const std::string> names, std::span<const std::uint8_t> bits);

// The bit at the position of the first name equal to `name`; 0 for a name not in the list.
std::uint8_t variable_bit(std::span<const std::string> names, std::span<const std::uint8_t> bits,
                          std::string_view name);

// The formula with each occurrence replaced by the true word when its variable's bit
// (`variable_bit`) is 1 and by the false word otherwise; everything else is copied as is.
std::string substitute_variables(std::string_view text, std::span<const VariableOccurrence> occurrences,
                                 std::span<const std::string> names, std::span<const std::uint8_t> bits,
                                 TruthWords words);

// The row of the values an assignment list gives: entry i sets bit n - 1 - i when its value
// is true, 1 or t (any case).
std::uint64_t assignment_user_row(std::string_view text, std::span<const AssignmentEntry> entries);

// The assignment list of row `row`: each value word replaced by the word of its entry's bit in
// the row, written the way the user wrote the value (digits stay digits, a single letter stays
// a single letter, the case follows: 'T', 'TRUE', 'True'); names, blanks and separators are
// copied byte for byte.
std::string assignment_row_text(std::string_view text, std::span<const AssignmentEntry> entries, std::uint64_t row);

// The characters 0 and 1 of bits b - 1 down to a of x; empty when a >= b.
std::string bit_digits(std::uint64_t x, unsigned a, unsigned b);

}  // namespace qor::figures

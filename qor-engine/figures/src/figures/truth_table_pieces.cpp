/*
 * Helpers shared by both ways of tabulating. They step through text inputs and formulas with
 * cursors the caller keeps between calls, read truth values from JSON, run one budgeted solve and
 * read one value from its answer, and replace input texts. They also convert between row numbers
 * and bit lists, always with the first name as the most significant bit. Two rewriters build a
 * row's text: one puts true or false words where a formula's variables occur, the other rewrites
 * an assignment's values in the style each was written in.
 */
#include "figures/truth_table_pieces.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "figures/figure_texts.h"
#include "figures/outputs.h"
#include "text/text_helpers.h"

namespace qor::figures {

namespace {

// Every entry with that name gets the text, not just the first; entries with other names are
// untouched.
void set_text(std::vector<coerce::InputEntry>& inputs, std::string_view name, std::string_view text) {
    for (coerce::InputEntry& entry : inputs) {
        if (entry.name == name) entry.value = coerce::InputValue::text(std::string(text));
    }
}

std::size_t present_count(const TruthColumn& column) {
    return static_cast<std::size_t>(std::ranges::count_if(column.values, [](const auto& v) { return v.has_value(); }));
}

// These helpers test and change only ASCII letters, with no locale, and leave every other byte as
// it is.
bool is_ascii_capital(char c) { return c >= 'A' && c <= 'Z'; }

std::string ascii_lowered(std::string_view word) {
    std::string lowered(word);
    for (char& c : lowered) {
        if (is_ascii_capital(c)) c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

std::string ascii_upper(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// The words an assignment's value takes in the rewritten texts, written the way the user wrote
// the value: digits stay digits, one letter stays one letter, and the case follows the word
// ('T' and 'F', 'TRUE' and 'FALSE', 'True' and 'False').
struct ValueWords {
    std::string one;
    std::string zero;
};

// Traces: "1" gives digits; "T" gives t/f, then the all-capitals case gives "T"/"F"; "True" gives
// "True"/"False"; "tRUE" stays lowercase. An empty word passes all_of vacuously, becoming
// "TRUE"/"FALSE", so front() is never read on it.
ValueWords value_words(std::string_view written) {
    if (written == "0" || written == "1") return {"1", "0"};
    ValueWords words = written.size() == 1 ? ValueWords{"t", "f"} : ValueWords{"true", "false"};
    if (std::ranges::all_of(written, is_ascii_capital)) {
        words = {ascii_upper(words.one), ascii_upper(words.zero)};
    } else if (is_ascii_capital(written.front())) {
        words = {text::capitalize_first(words.one), text::capitalize_first(words.zero)};
    }
    return words;
}

bool is_true_word(std::string_view written) {
    const std::string lowered = ascii_lowered(written);
    // The match ignores case; any other word, such as "yes" or an empty one, counts as false.
    return lowered == "true" || lowered == "1" || lowered == "t";
}

std::string_view value_word(std::string_view text, const AssignmentEntry& entry) {
    // A start past the text, or an end before the start, gives an empty word; substr clamps an end
    // past the text.
    if (entry.value_start > text.size() || entry.value_end < entry.value_start) return {};
    return text.substr(entry.value_start, entry.value_end - entry.value_start);
}

}  // namespace

std::optional<TextValue> next_text_value(std::span<const coerce::InputEntry> inputs,
                                         std::span<const InputSpec> specs, std::size_t& cursor) {
    // An input is skipped when its symbol has no spec, when the first spec with that symbol is not
    // "text", or when its value gives no text. The cursor stays past every input examined.
    while (cursor < inputs.size()) {
        const coerce::InputEntry& input = inputs[cursor++];
        const auto spec = std::ranges::find(specs, input.name, &InputSpec::symbol);
        if (spec == specs.end() || spec->type != "text") continue;
        if (std::optional<std::string> text = input_value_text(input.value)) return TextValue{input.name, std::move(*text)};
    }
    return std::nullopt;
}

std::optional<BooleanFormula> next_boolean_formula(std::span<const TextValue> texts, std::size_t& cursor,
                                                   std::size_t& count_left) {
    // The count drops on every call made while it is above zero, so it bounds the formulas
    // returned. Texts that don't read as formulas are skipped within one call and cost nothing.
    if (count_left == 0) return std::nullopt;
    --count_left;
    while (cursor < texts.size()) {
        const TextValue& entry = texts[cursor++];
        if (std::optional<FormulaReading> reading = boolean_formula_variables(entry.text)) {
            return BooleanFormula{entry.name, entry.text, std::move(*reading)};
        }
    }
    return std::nullopt;
}

std::optional<double> truth_value(const json::JsonValue& value) {
    // A boolean becomes 1 or 0; any other value is read by finite_json_number.
    if (value.is_bool()) return value.as_bool() ? 1.0 : 0.0;
    return finite_json_number(value);
}

std::optional<double> truth_value(std::span<const OutputValue> outputs, std::string_view symbol) {
    const OutputValue* output = find_output_value(outputs, symbol);
    return output ? truth_value(output->value) : std::nullopt;
}

std::optional<double> evaluate_truth_value(std::span<const coerce::InputEntry> inputs, std::string_view shown,
                                           EvaluationBudget& budget) {
    // Each call is one solve charged to the budget. The result is empty when the solve gives no
    // answer or the answer lacks the symbol.
    const std::optional<engine::SolveAnswer> answer = budgeted_solve(budget, inputs);
    if (!answer) return std::nullopt;
    // Read straight from the answer's values: the outputs a procedure names are those values,
    // and the table needs no meanings. (A relation's one value never reaches here: relations
    // declare no text inputs.)
    const auto found = std::ranges::find(answer->values, shown, &engine::AnswerValue::symbol);
    return found == answer->values.end() ? std::nullopt : truth_value(found->value);
}

std::optional<double> evaluate_with_text(std::span<const coerce::InputEntry> inputs,
                                         std::span<const BooleanFormula> formulas, std::string_view shown,
                                         std::string_view text, EvaluationBudget& budget) {
    return evaluate_truth_value(with_inputs_text(formulas, inputs, text), shown, budget);
}

std::vector<coerce::InputEntry> with_inputs_text(std::span<const BooleanFormula> formulas,
                                                 std::span<const coerce::InputEntry> inputs, std::string_view text) {
    // The change is made on a copy, so the caller's inputs stay as they were.
    std::vector<coerce::InputEntry> changed(inputs.begin(), inputs.end());
    for (const BooleanFormula& formula : formulas) set_text(changed, formula.input_name, text);
    return changed;
}

bool any_column_with_two_values(std::span<const TruthColumn> columns) {
    // This counts filled cells, not distinct values: a column with two filled 1s passes.
    return std::ranges::any_of(columns, [](const TruthColumn& column) { return present_count(column) >= 2; });
}

std::vector<std::string_view> formula_names(std::span<const BooleanFormula> formulas) {
    std::vector<std::string_view> names;
    names.reserve(formulas.size());
    for (const BooleanFormula& formula : formulas) names.emplace_back(formula.input_name);
    return names;
}

std::vector<std::string_view> other_names(std::span<const TruthColumn> columns, std::string_view name) {
    std::vector<std::string_view> names;
    for (const TruthColumn& column : columns) {
        if (column.name != name) names.emplace_back(column.name);
    }
    return names;
}

// With n = 3 and x = 5, the bits are [1, 0, 1]. A shift of 64 or more gives 0 instead of an
// undefined shift.
std::vector<std::uint8_t> bits_msb_first(std::size_t n, std::uint64_t x) {
    std::vector<std::uint8_t> bits(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t shift = n - 1 - i;
        bits[i] = shift < 64 ? static_cast<std::uint8_t>((x >> shift) & 1u) : 0;
    }
    return bits;
}

std::vector<std::string> assignment_texts(std::span<const std::string> names, std::span<const std::uint8_t> bits) {
    std::vector<std::string> texts;
    // Pairs stop at the shorter list.
    const std::size_t n = std::min(names.size(), bits.size());
    texts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) texts.push_back(names[i] + (bits[i] != 0 ? " = 1" : " = 0"));
    return texts;
}

std::uint8_t variable_bit(std::span<const std::string> names, std::span<const std::uint8_t> bits,
                          std::string_view name) {
    // When bits are as long as names, as every caller here passes them, an unknown name lands at
    // names.size() and gives 0.
    const auto found = std::ranges::find(names, name);
    const auto position = static_cast<std::size_t>(found - names.begin());
    return position < bits.size() ? bits[position] : std::uint8_t{0};
}

std::string substitute_variables(std::string_view text, std::span<const VariableOccurrence> occurrences,
                                 std::span<const std::string> names, std::span<const std::uint8_t> bits,
                                 TruthWords words) {
    std::string out;
    out.reserve(text.size() + occurrences.size() * words.false_word.size());
    std::size_t copied = 0;
    for (const VariableOccurrence& occurrence : occurrences) {
        // The reader reports occurrences in increasing order inside the text; anything else is
        // not an occurrence of this text and is left alone.
        if (occurrence.start < copied || occurrence.end < occurrence.start || occurrence.end > text.size()) continue;
        // Text "a & !b" with a at [0, 1) and b at [5, 6), bits [1, 0] and digit words becomes "1 &
        // !0".
        out.append(text, copied, occurrence.start - copied);
        out += variable_bit(names, bits, occurrence.name) != 0 ? words.true_word : words.false_word;
        copied = occurrence.end;
    }
    out.append(text, copied);
    return out;
}

std::uint64_t assignment_user_row(std::string_view text, std::span<const AssignmentEntry> entries) {
    std::uint64_t row = 0;
    const std::size_t n = entries.size();
    // The first entry is the highest bit, and only the first 64 entries are read. For values T, F,
    // true, the bits are 101, so the row is 5.
    for (std::size_t i = 0; i < n && i < 64; ++i) {
        if (is_true_word(value_word(text, entries[i]))) row |= std::uint64_t{1} << (n - 1 - i);
    }
    return row;
}

std::string assignment_row_text(std::string_view text, std::span<const AssignmentEntry> entries, std::uint64_t row) {
    std::string out;
    out.reserve(text.size() + 8 * entries.size());
    std::size_t copied = 0;
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        const AssignmentEntry& entry = entries[i];
        // The reader reports the values in increasing order inside the text; anything else is
        // not a value of this text and is left alone.
        if (entry.value_start < copied || entry.value_end < entry.value_start || entry.value_end > text.size()) continue;
        // A skipped entry still keeps its bit position i. Text "p=True, q=0" with row 1 becomes
        // "p=False, q=1", because p takes bit 1 and q takes bit 0.
        out.append(text, copied, entry.value_start - copied);
        const ValueWords words = value_words(value_word(text, entry));
        const std::size_t shift = n - 1 - i;
        out += shift < 64 && ((row >> shift) & 1u) != 0 ? words.one : words.zero;
        copied = entry.value_end;
    }
    out.append(text, copied);
    return out;
}

std::string bit_digits(std::uint64_t x, unsigned a, unsigned b) {
    std::string digits;
    // This writes bits b-1 down to a, the highest first, as b - a characters. With x = 6, a = 1
    // and b = 3 it gives "11"; with b <= a it gives an empty string.
    for (unsigned bit = b; bit > a; --bit) digits += (bit - 1 < 64 && ((x >> (bit - 1)) & 1u) != 0) ? '1' : '0';
    return digits;
}

}  // namespace qor::figures

#pragma once

// Recognising texts written in the vocabulary of propositional logic: a list of truth values
// given to names ("p = 1, q = false") and a boolean formula ("(a and not b) -> c"). The readers
// only recognise and locate; nothing is evaluated. The truth-table figure rewrites the texts at
// the byte offsets they report, and the planner leaves such texts out of its numeric sweeps.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::figures {

// Longer texts are never read as either kind.
inline constexpr std::size_t max_boolean_text_bytes = 400;
// Most names an assignment list gives values to.
inline constexpr std::size_t max_assignment_entries = 6;
// Most distinct variables a formula may have.
inline constexpr std::size_t max_formula_variables = 6;

// One "name = value" of an assignment list, in text order. The value word is
// text[value_start, value_end).
struct AssignmentEntry {
    std::string name;  // as written, case kept
    std::size_t value_start = 0;
    std::size_t value_end = 0;
    friend bool operator==(const AssignmentEntry&, const AssignmentEntry&) = default;
};

// One place where a variable occurs in a formula: text[start, end) is its name as written.
struct VariableOccurrence {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string name;
    friend bool operator==(const VariableOccurrence&, const VariableOccurrence&) = default;
};

struct FormulaReading {
    std::vector<std::string> variables;            // distinct, in byte order ("Q" before "p")
    std::vector<VariableOccurrence> occurrences;  // in text order, one per occurrence
};

// The entries of a text made only of 1 to 6 assignments "name = value" or "name: value"
// separated by blanks, commas or semicolons, each value one of true, false, t, f (any case),
// 0 or 1, each name given once; none for any other text.
std::optional<std::vector<AssignmentEntry>> parse_boolean_assignment(std::string_view text);

// The variables of a text made only of names, truth constants (0, 1, true, false), operators
// (words such as "and", "implies", signs such as "&", "->", "<=>", "¬", "∧"), parentheses and
// white space, with at least one operator and 1 to 6 distinct variables; none otherwise. The
// order of the tokens is not checked: what receives the text judges its structure.
std::optional<FormulaReading> boolean_formula_variables(std::string_view text);

}  // namespace qor::figures

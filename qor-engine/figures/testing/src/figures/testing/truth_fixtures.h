#pragma once

// Two procedures of the fixture pack that take truth values as text, for the truth-table
// figure:
//
//   truth_assign(assignment: text) -> odd = whether an odd number of the values are true;
//     the text is an assignment list such as "a = 1, b = 0" (values true, false, t, f, 0, 1
//     in any case); any other text is refused
//   truth_formula(formula: text) -> holds = the formula's value with every variable true;
//     the formula is made of and, or, not, ->, parentheses, 0, 1, true, false and variable
//     names; a formula that does not read, or nests parentheses deeper than 200, is refused
//   truth_pair(first: text, second: text) -> holds = first's value with every variable true;
//     second is only carried, so it never changes the answer

#include <optional>
#include <string_view>

#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

inline constexpr std::string_view truth_assign_key = "truth_assign";
inline constexpr std::string_view truth_formula_key = "truth_formula";
inline constexpr std::string_view truth_pair_key = "truth_pair";

FixtureProcedure truth_assign_procedure();
FixtureProcedure truth_formula_procedure();
FixtureProcedure truth_pair_procedure();

// The value of a formula of and, or, not, ->, parentheses, 0, 1, true, false and names, with
// every name true; none when it does not read.
std::optional<bool> formula_with_every_variable_true(std::string_view formula);

}  // namespace qor::figures::testing

#pragma once

// The rewriting of math notation into expression syntax: the stages that run between
// trimming the text and tokenizing it, in this order.

#include <string>
#include <string_view>

namespace qor::symparse {

// ^ to **, the minus sign to -, the middle dot and the multiplication sign to *, π to pi,
// ² and ³ to **2 and **3, θ to theta.
std::string replace_math_characters(std::string_view text);

// Braces and square brackets to parentheses: they only ever group.
std::string brackets_to_parentheses(std::string text);

// sin**2(x) to (sin(x))**2, for the nineteen function names, at most four times.
std::string move_function_powers(std::string text);

// Runs of the letters x, y, z, t and e split into products (2xy is 2x*y), and a `*`
// after such a name when a parenthesis follows (x(x+1) is x*(x+1)).
std::string split_variable_words(std::string text);

// `*` between a digit and a letter or `(` (2x, 3 (x+1)), and after `)` before a letter,
// digit or `(` ((x+1)(x-1)); an exponent of a number (2e5) is left alone.
std::string insert_implicit_products(std::string text);

// `text` with every match of the fixed `pattern` replaced by `replacement` (group
// references \1, \2); the text unchanged when the substitution fails.
std::string fixed_sub(std::string_view pattern, std::string_view replacement, std::string text);

}  // namespace qor::symparse

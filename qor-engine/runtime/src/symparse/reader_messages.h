#pragma once

// The formula reader's messages, which reach users unchanged as Value errors.

#include <string>
#include <string_view>

namespace qor::symparse {

inline constexpr std::string_view missing_or_too_long_message = "the expression is missing or too long";
inline constexpr std::string_view too_complex_message = "the expression is too complex";
inline constexpr std::string_view undefined_message = "the expression is undefined";
inline constexpr std::string_view division_by_zero_message = "division by zero in the expression";
inline constexpr std::string_view exponent_limit_message = "exponents are limited to 64 in size";

// "cannot read the expression 'TEXT'" with the caller's text as a str literal.
std::string cannot_read_message(std::string_view text);
// "unsupported syntax in 'TEXT'" with the caller's text as a str literal.
std::string unsupported_syntax_message(std::string_view text);
// "unknown name 'NAME' (this capability uses x, y, z, t)".
std::string unknown_name_message(std::string_view name);

}  // namespace qor::symparse

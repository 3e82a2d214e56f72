#pragma once

// The tokens of formula text: the lexical rules of the scripting language's expressions,
// read only far enough to weigh and refuse what the formula reader cannot use.

#include <optional>
#include <string_view>
#include <vector>

namespace qor::symparse {

enum class ExprTokenKind : unsigned char { Number, Name, String, Op, End };

// One token. `text` points into the text that was tokenized (empty for String and End),
// so the token list must not outlive it.
struct ExprToken {
    ExprTokenKind kind;
    std::string_view text;

    bool is_op(std::string_view op) const noexcept { return kind == ExprTokenKind::Op && text == op; }
    bool is_name(std::string_view name) const noexcept { return kind == ExprTokenKind::Name && text == name; }
};

// The tokens of `text`, always ending with an End token; empty when the text breaks a
// lexical rule (an unknown character, an unterminated string, unbalanced brackets, a
// malformed continuation, or more than blank and comment lines after a line break).
std::optional<std::vector<ExprToken>> tokenize_expression(std::string_view text);

}  // namespace qor::symparse

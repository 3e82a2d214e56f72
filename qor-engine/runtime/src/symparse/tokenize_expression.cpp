/*
 * Splits a formula's text into Number, Name, String and Op tokens followed by one End token, or
 * returns empty when the text cannot be split. tokenize_expression walks the text and hands off to
 * number_end, string_end and operator_at for each token's span. A running bracket depth decides
 * what a line break means: inside brackets it is blank space, outside it ends the expression.
 * String tokens are checked for closure but keep no text.
 */
#include <unicode/uchar.h>

#include <array>
#include <cstddef>

#include "symparse/expr_token.h"
#include "text/utf8.h"

namespace qor::symparse {

namespace {

bool is_ascii_letter(char32_t c) noexcept { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_ascii_digit(char32_t c) noexcept { return c >= U'0' && c <= U'9'; }

// Alphabetic is the ICU binary property, and numeric is any general category N, so letters and
// digits of every script count.
bool is_alphabetic(char32_t c) noexcept { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0; }
bool is_numeric(char32_t c) noexcept { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0; }

// A name may start with a non-ASCII letter but never with a digit; after the first character,
// non-ASCII numerics are allowed too.
bool starts_name(char32_t c) noexcept { return is_ascii_letter(c) || c == U'_' || (c >= 0x80 && is_alphabetic(c)); }
bool continues_name(char32_t c) noexcept {
    if (c < 0x80) return is_ascii_letter(c) || is_ascii_digit(c) || c == U'_';
    return is_alphabetic(c) || is_numeric(c);
}

// r, b, u and f in either case: one or two of them before a quote make a string prefix.
bool is_string_prefix(std::string_view name) noexcept {
    if (name.empty() || name.size() > 2) return false;
    for (char c : name)
        if (std::string_view("rRbBuUfF").find(c) == std::string_view::npos) return false;
    return true;
}

// Longer operators are tried first, so **= is one token rather than ** then =, and ... is one
// token rather than three points.
constexpr std::array<std::string_view, 5> three_character_ops = {"**=", "//=", ">>=", "<<=", "..."};
constexpr std::array<std::string_view, 19> two_character_ops = {"**", "//", "<<", ">>", "<=", ">=", "==",
                                                                 "!=", "->", ":=", "+=", "-=", "*=", "/=",
                                                                 "%=", "&=", "|=", "^=", "@="};
constexpr std::string_view one_character_ops = "+-*/%@&|^~<>()[]{},:.;=";

// The operator that starts at `position`, longest first; empty when none does.
std::string_view operator_at(std::string_view text, std::size_t position) noexcept {
    const std::string_view rest = text.substr(position);
    for (std::string_view op : three_character_ops)
        if (rest.starts_with(op)) return rest.substr(0, 3);
    for (std::string_view op : two_character_ops)
        if (rest.starts_with(op)) return rest.substr(0, 2);
    // rest is never empty here; a lone ! or $ matches nothing.
    if (one_character_ops.find(rest.front()) != std::string_view::npos) return rest.substr(0, 1);
    return {};
}

// A line break at bracket depth 0 ends the expression: what follows may only be blank
// lines and comment lines.
bool only_blank_or_comment_lines(std::string_view rest) noexcept {
    // The first line checked is the rest of the current line, from the break itself; each line is
    // trimmed before it is judged.
    while (true) {
        const std::size_t feed = rest.find('\n');
        std::string_view line = rest.substr(0, feed);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = text::trim_white_space(line);
        if (!line.empty() && line.front() != '#') return false;
        if (feed == std::string_view::npos) return true;
        rest.remove_prefix(feed + 1);
    }
}

// The end of the string whose opening quote is at `quote_at`; empty when it never closes.
std::optional<std::size_t> string_end(std::string_view text, std::size_t quote_at) noexcept {
    const char quote = text[quote_at];
    const std::string_view closing_triple = quote == '"' ? std::string_view("\"\"\"") : std::string_view("'''");
    // A string is triple-quoted only when three of the same quote open it; otherwise it is single,
    // so "" is an empty string.
    const bool triple = text.substr(quote_at, 3) == closing_triple;
    std::size_t position = quote_at + (triple ? 3 : 1);
    while (position < text.size()) {
        const char c = text[position];
        if (c == '\\') {
            // The escaped character may be a line break or a quote; a multi-byte character
            // is skipped whole so that the scan never stops inside one.
            ++position;
            if (position >= text.size()) return std::nullopt;
            text::next_code_point(text, position);
            continue;
        }
        if (triple) {
            if (text.substr(position, 3) == closing_triple) return position + 3;
        } else {
            // Only a single-quoted string is cut by a raw line break; a triple-quoted one runs
            // across lines to its three closing quotes.
            if (c == '\n') return std::nullopt;
            if (c == quote) return position + 1;
        }
        text::next_code_point(text, position);
    }
    return std::nullopt;
}

// The end of the number literal that starts at `start`: letters, digits, points and
// underscores, and a sign right after an exponent letter.
std::size_t number_end(std::string_view text, std::size_t start) noexcept {
    std::size_t position = start;
    while (position < text.size()) {
        const char c = text[position];
        // Only a sign right after e or E joins the literal: 1e-5 is one token, while 1-5 stops
        // before the minus. Forms such as 1j or 1.2.3 reach parse_number whole.
        const bool sign_of_exponent =
            (c == '+' || c == '-') && position > start && (text[position - 1] == 'e' || text[position - 1] == 'E');
        if (is_ascii_letter(static_cast<unsigned char>(c)) || is_ascii_digit(static_cast<unsigned char>(c)) ||
            c == '.' || c == '_' || sign_of_exponent) {
            ++position;
        } else {
            break;
        }
    }
    return position;
}

}  // namespace

std::optional<std::vector<ExprToken>> tokenize_expression(std::string_view text) {
    std::vector<ExprToken> tokens;
    int depth = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        const char c = text[position];
        if (c == ' ' || c == '\t' || c == '\f') {
            ++position;
        } else if (c == '\n' || c == '\r') {
            // Inside brackets a line break is blank space, so a bracketed expression may span
            // lines.
            if (depth > 0) {
                ++position;
                continue;
            }
            // At depth 0 the loop stops at the first break. A 1 followed by a comment line passes,
            // while a 1 followed by a line holding 2 reads as empty.
            if (!only_blank_or_comment_lines(text.substr(position))) return std::nullopt;
            break;
        } else if (c == '#') {
            // Position stops on the line feed itself, not past it, so the line-break rule then
            // decides whether to go on or end.
            const std::size_t feed = text.find('\n', position);
            position = feed == std::string_view::npos ? text.size() : feed;
        } else if (c == '\\') {
            // A continuation takes exactly one line-break character: after "\\\r" a "\n"
            // is left to the line-break rule.
            if (position + 1 >= text.size() || (text[position + 1] != '\r' && text[position + 1] != '\n'))
                return std::nullopt;
            position += 2;
        } else if (is_ascii_digit(static_cast<unsigned char>(c)) ||
                   (c == '.' && position + 1 < text.size() && is_ascii_digit(static_cast<unsigned char>(text[position + 1])))) {
            const std::size_t end = number_end(text, position);
            tokens.push_back({ExprTokenKind::Number, text.substr(position, end - position)});
            position = end;
        } else if (c == '\'' || c == '"') {
            const std::optional<std::size_t> end = string_end(text, position);
            if (!end) return std::nullopt;
            // The token records only that a string stood here; its text is left empty.
            tokens.push_back({ExprTokenKind::String, {}});
            position = *end;
        } else {
            std::size_t next = position;
            const char32_t code_point = text::next_code_point(text, next);
            if (starts_name(code_point)) {
                std::size_t end = next;
                while (end < text.size()) {
                    std::size_t after = end;
                    if (!continues_name(text::next_code_point(text, after))) break;
                    end = after;
                }
                const std::string_view name = text.substr(position, end - position);
                // A name of one or two prefix letters right before a quote is folded into the
                // string, so rb'x' becomes one String token rather than a Name.
                if (end < text.size() && (text[end] == '\'' || text[end] == '"') && is_string_prefix(name)) {
                    const std::optional<std::size_t> string_stop = string_end(text, end);
                    if (!string_stop) return std::nullopt;
                    tokens.push_back({ExprTokenKind::String, {}});
                    position = *string_stop;
                } else {
                    tokens.push_back({ExprTokenKind::Name, name});
                    position = end;
                }
                continue;
            }
            const std::string_view op = operator_at(text, position);
            if (op.empty()) return std::nullopt;
            // One depth counts all three bracket kinds together; a closing bracket with no opening
            // one before it fails at once.
            if (op == "(" || op == "[" || op == "{") ++depth;
            if (op == ")" || op == "]" || op == "}") {
                if (--depth < 0) return std::nullopt;
            }
            tokens.push_back({ExprTokenKind::Op, op});
            position += op.size();
        }
    }
    // Unclosed brackets fail too; End is appended only on a successful read.
    if (depth != 0) return std::nullopt;
    tokens.push_back({ExprTokenKind::End, {}});
    return tokens;
}

}  // namespace qor::symparse

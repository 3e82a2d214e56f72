/*
 * Checks whether text reads as a propositional formula over a bounded number of variables and, if
 * so, collects them. One left-to-right pass decodes characters, skips white space and parentheses,
 * and counts connectives: single signs, "->", "=>", "<->", "<=>" and keyword words. It also
 * records each variable occurrence with its byte range. Any other character, a malformed arrow, or
 * a number longer than a single 0 or 1 rejects the whole text. A formula needs at least one
 * connective and one variable; variables come back sorted and occurrences in text order.
 */
#include <algorithm>
#include <array>

#include "figures/boolean_texts.h"
#include "text/utf8.h"

namespace qor::figures {

namespace {

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_name_start(char32_t c) { return is_ascii_letter(c) || c == '_'; }
bool is_name_char(char32_t c) { return is_name_start(c) || is_ascii_digit(c); }

// Signs that each stand for one connective: ! & ^ | ~, the not sign, the arrows and double
// arrows, logical and, logical or and the circled plus.
bool is_operator_sign(char32_t c) {
    switch (c) {
        case U'!': case U'&': case U'^': case U'|': case U'~':
        case 0x00AC: case 0x2192: case 0x2194: case 0x21D2: case 0x21D4: case 0x2227: case 0x2228: case 0x2295:
            return true;
        default:
            return false;
    }
}

enum class Word { connective, constant, variable };

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Keywords are compared without regard to ASCII case: "AND", "Implies" and "TRUE" count.
Word classify_word(std::string_view word) {
    static constexpr std::array<std::string_view, 9> connectives = {"or",  "and", "not",  "xor",    "iff",
                                                                    "nor", "nand", "xnor", "implies"};
    static constexpr std::array<std::string_view, 2> constants = {"true", "false"};
    // No keyword is shorter than 2 or longer than 7 letters, so such words are variables at once,
    // and lowered[7] stays in bounds. Single letters such as p or t are therefore always
    // variables.
    if (word.size() < 2 || word.size() > 7) return Word::variable;
    char lowered[7];
    for (std::size_t i = 0; i < word.size(); ++i) lowered[i] = ascii_lower(word[i]);
    const std::string_view key(lowered, word.size());
    if (std::ranges::find(connectives, key) != connectives.end()) return Word::connective;
    if (std::ranges::find(constants, key) != constants.end()) return Word::constant;
    return Word::variable;
}

}  // namespace

std::optional<FormulaReading> boolean_formula_variables(std::string_view text) {
    if (text.size() > max_boolean_text_bytes) return std::nullopt;
    FormulaReading reading;
    reading.occurrences.reserve(16);
    std::size_t operators = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        const auto lead = static_cast<unsigned char>(text[at]);
        // ASCII bytes are taken as they are; only a lead byte of 0x80 or above goes through UTF-8
        // decoding.
        const char32_t c = lead < 0x80 ? char32_t{lead} : text::next_code_point(text, at);
        if (lead < 0x80) ++at;
        if (text::is_white_space(c) || c == U'(' || c == U')') continue;  // parentheses need not balance
        if (is_operator_sign(c)) {
            ++operators;
        } else if (c == U'-' || c == U'=') {
            // '-' and '=' count only as the first half of "->" or "=>", so "a = b" is rejected.
            if (at == text.size() || text[at] != '>') return std::nullopt;
            ++at;
            ++operators;
        } else if (c == U'<') {
            const std::string_view rest = text.substr(start);
            if (!rest.starts_with("<->") && !rest.starts_with("<=>")) return std::nullopt;
            // Both three-character arrows are ASCII, so the position jumps straight past them.
            at = start + 3;
            ++operators;
        } else if (c == U'0' || c == U'1') {
            // A truth constant, not the start of a longer number: '10', '1.0' and '1a' are no formula.
            if (at < text.size()) {
                const char32_t next = static_cast<unsigned char>(text[at]);
                if (next == U'.' || is_ascii_letter(next) || is_ascii_digit(next)) return std::nullopt;
            }
        } else if (is_name_start(c)) {
            while (at < text.size() && is_name_char(static_cast<unsigned char>(text[at]))) ++at;
            const std::string_view word = text.substr(start, at - start);
            const Word kind = classify_word(word);
            if (kind == Word::connective) {
                ++operators;
            } else if (kind == Word::variable) {
                // A repeated variable is listed once, but every occurrence is still recorded.
                if (std::ranges::find(reading.variables, word) == reading.variables.end()) {
                    // A seventh distinct variable already rules the text out.
                    if (reading.variables.size() == max_formula_variables) return std::nullopt;
                    reading.variables.emplace_back(word);
                }
                reading.occurrences.push_back({start, at, std::string(word)});
            }
        } else {
            return std::nullopt;
        }
    }
    // Both a connective and a variable are required. "p" alone and "and or" fail, and so does
    // "true & 1", which has no variable.
    if (operators == 0 || reading.variables.empty()) return std::nullopt;
    std::ranges::sort(reading.variables);
    return reading;
}

}  // namespace qor::figures

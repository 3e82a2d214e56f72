/*
 * Parses text such as "p = 1, q: false" into name-and-value entries. Blanks, commas and semicolons
 * separate entries. Each entry is a name (a letter or underscore, then letters, digits or
 * underscores), then ':' or '=', then a truth word: 0, 1, t, f, true or false in any ASCII case.
 * Each entry keeps its name and the byte range of its value. Any other shape, a repeated name, too
 * many entries, empty or oversized text, or no entry at all gives nullopt.
 */
#include <algorithm>

#include "figures/boolean_texts.h"

namespace qor::figures {

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return is_ascii_letter(c) || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_ascii_digit(c); }

// The vertical tab is deliberately not white space here.
bool is_blank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool is_separator(char c) { return is_blank(c) || c == ',' || c == ';'; }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A single character must be 0, 1, t or f; a longer word must be true or false, so "yes" or "T1"
// fail.
bool is_truth_word(std::string_view word) {
    if (word.size() == 1) {
        const char c = ascii_lower(word.front());
        return c == '0' || c == '1' || c == 't' || c == 'f';
    }
    const auto equals_lowered = [word](std::string_view lower) {
        return word.size() == lower.size() &&
               std::ranges::equal(word, lower, [](char a, char b) { return ascii_lower(a) == b; });
    };
    return equals_lowered("true") || equals_lowered("false");
}

}  // namespace

std::optional<std::vector<AssignmentEntry>> parse_boolean_assignment(std::string_view text) {
    if (text.empty() || text.size() > max_boolean_text_bytes) return std::nullopt;
    std::vector<AssignmentEntry> entries;
    std::size_t at = 0;
    const auto skip = [&](bool (*skipped)(char)) {
        while (at < text.size() && skipped(text[at])) ++at;
    };
    for (;;) {
        skip(is_separator);
        if (at == text.size()) break;
        if (!is_name_start(text[at])) return std::nullopt;
        const std::size_t name_start = at;
        skip(is_name_char);
        const std::string_view name = text.substr(name_start, at - name_start);
        skip(is_blank);
        if (at == text.size() || (text[at] != ':' && text[at] != '=')) return std::nullopt;
        ++at;
        skip(is_blank);
        const std::size_t value_start = at;
        while (at < text.size() && (is_ascii_letter(text[at]) || is_ascii_digit(text[at]))) ++at;
        if (!is_truth_word(text.substr(value_start, at - value_start))) return std::nullopt;
        // A repeated name rejects the whole text: "p=1, p=0" gives nullopt.
        if (std::ranges::find(entries, name, &AssignmentEntry::name) != entries.end()) return std::nullopt;
        if (entries.size() == max_assignment_entries) return std::nullopt;
        // What follows must be a separator, the next name or the end: 'p = 1.' is no list.
        entries.push_back({std::string(name), value_start, at});
    }
    if (entries.empty()) return std::nullopt;
    return entries;
}

}  // namespace qor::figures

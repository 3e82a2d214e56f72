#include "ask/tokens.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>

#include "num/decimal_literal.h"
#include "text/join.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::ask {

namespace {

static_assert(std::ranges::none_of(stop_words, [](std::string_view w) { return w.empty(); }),
              "every stop word is written out");

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

bool is_digit(char32_t c) noexcept { return c >= U'0' && c <= U'9'; }

bool is_white(char32_t c) noexcept { return text::is_white_space(c); }

// One code point of possibly malformed UTF-8. Anything that is not the shortest encoding of
// a Unicode scalar value (a stray byte, a truncated sequence, an overlong form, a surrogate,
// a value beyond U+10FFFF) is read as U+FFFD for its first byte alone, so every token text
// is valid UTF-8 and a disguised "(" or "[" is never taken for the real one.
char32_t next_scalar(std::string_view text, std::size_t& position) noexcept {
    const std::size_t start = position;
    const char32_t c = text::next_code_point(text, position);
    const std::size_t width = position - start;
    const bool shortest = width == 1 || (width == 2 && c >= 0x80) || (width == 3 && c >= 0x800) ||
                          (width == 4 && c >= 0x10000);
    const bool scalar = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    if (shortest && scalar) return c;
    position = start + 1;
    return text::replacement_character;
}

// Step one of tokenizing: at most the first 2000 characters, with the typographic ones
// replaced by their plain forms. Two of the replacements write two characters.
std::u32string mapped_characters(std::string_view text) {
    std::u32string out;
    out.reserve(std::min(text.size(), question_character_limit) + 8);
    std::size_t position = 0;
    for (std::size_t read = 0; read < question_character_limit && position < text.size(); ++read) {
        const char32_t c = next_scalar(text, position);
        switch (c) {
            case 0x00A0: out += U' '; break;
            case 0x00B7: case 0x00D7: case 0x22C5: out += U'*'; break;
            case 0x2013: case 0x2014: case 0x2212: out += U'-'; break;
            case 0x2018: case 0x2019: out += U'\''; break;
            case 0x201C: case 0x201D: out += U'"'; break;
            case 0x2264: out += U"<="; break;
            case 0x2265: out += U">="; break;
            default: out += c; break;
        }
    }
    return out;
}

std::string utf8_of(const std::u32string& chars, std::size_t first, std::size_t end) {
    std::string out;
    out.reserve(end - first);
    for (std::size_t i = first; i < end; ++i) text::append_utf8(out, chars[i]);
    return out;
}

// The decimal syntax of a number in a parenthesised group: an optional sign, digits with an
// optional point and at least one digit in all, an optional exponent. The items reaching
// here hold only digits and "+-.eE", so the float reader's words ("inf", "nan") cannot occur.
std::optional<double> read_group_number(std::string_view item) { return num::read_float_literal(item); }

// Rule "(": a parenthesised list of at least two comma-separated numbers, rewritten with
// ", " between the trimmed numbers. `close` is the position of the first ")" after `open`,
// with no "(" in between.
std::optional<std::string> number_group_text(const std::u32string& chars, std::size_t open, std::size_t close) {
    std::vector<std::string> items;
    std::size_t start = open + 1;
    while (true) {
        std::size_t comma = start;
        while (comma < close && chars[comma] != U',') ++comma;
        std::size_t first = start;
        std::size_t last = comma;
        while (first < last && is_white(chars[first])) ++first;
        while (last > first && is_white(chars[last - 1])) --last;
        std::string item;
        bool has_digit = false;
        for (std::size_t i = first; i < last; ++i) {
            const char32_t c = chars[i];
            if (is_digit(c)) {
                has_digit = true;
            } else if (c != U'+' && c != U'-' && c != U'.' && c != U'e' && c != U'E') {
                return std::nullopt;
            }
            item += static_cast<char>(c);
        }
        if (!has_digit || !read_group_number(item)) return std::nullopt;
        items.push_back(std::move(item));
        if (items.size() > 2000) return std::nullopt;
        if (comma == close) break;
        start = comma + 1;
    }
    if (items.size() < 2) return std::nullopt;
    return "(" + text::join(items, ", ") + ")";
}

// For every "[", the position of the "]" where the depth counted from it first returns to
// zero, or npos when it never does. One pass with a stack, so that a text of nothing but
// brackets costs linear time.
std::vector<std::size_t> matching_brackets(const std::u32string& chars) {
    std::vector<std::size_t> match(chars.size(), std::u32string::npos);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == U'[') {
            open.push_back(i);
        } else if (chars[i] == U']' && !open.empty()) {
            match[open.back()] = i;
            open.pop_back();
        }
    }
    return match;
}

// For every "(", the position of the ")" that comes first after it when no "(" comes
// earlier, else npos.
std::vector<std::size_t> closing_parentheses(const std::u32string& chars) {
    std::vector<std::size_t> close(chars.size(), std::u32string::npos);
    std::size_t last_open = std::u32string::npos;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == U'(') {
            last_open = i;
        } else if (chars[i] == U')' && last_open != std::u32string::npos) {
            close[last_open] = i;
            last_open = std::u32string::npos;
        }
    }
    return close;
}

bool starts_signed_number(const std::u32string& chars, std::size_t k) {
    const std::size_t n = chars.size();
    if (chars[k] != U'+' && chars[k] != U'-') return false;
    const bool digit_follows = (k + 1 < n && is_digit(chars[k + 1])) ||
                               (k + 2 < n && chars[k + 1] == U'.' && is_digit(chars[k + 2]));
    if (!digit_follows) return false;
    if (k == 0 || is_white(chars[k - 1])) return true;
    return std::u32string_view(U"([{,=:;<>").find(chars[k - 1]) != std::u32string_view::npos;
}

// The end of the number that starts at `k` (after its sign, when it has one).
std::size_t number_end(const std::u32string& chars, std::size_t k) {
    const std::size_t n = chars.size();
    std::size_t i = k;
    while (i < n && is_digit(chars[i])) ++i;
    if (i + 1 < n && chars[i] == U'.' && is_digit(chars[i + 1])) {
        i += 2;
        while (i < n && is_digit(chars[i])) ++i;
    }
    if (i < n && (chars[i] == U'e' || chars[i] == U'E')) {
        std::size_t j = i + 1;
        if (j < n && (chars[j] == U'+' || chars[j] == U'-')) ++j;
        if (j < n && is_digit(chars[j])) {
            while (j < n && is_digit(chars[j])) ++j;
            // "1e5x" is the number 1 and the word "e5x".
            if (j == n || !is_letter(chars[j])) i = j;
        }
    }
    return i;
}

bool continues_word(const std::u32string& chars, std::size_t i) {
    const char32_t c = chars[i];
    if (is_letter(c) || is_digit(c) || is_numeric_character(c) || c == U'_') return true;
    if (c == U'-' || c == U'\'') return i + 1 < chars.size() && is_letter(chars[i + 1]);
    return false;
}

QuestionToken make_token(TokenKind kind, std::string text, bool space_before) {
    QuestionToken token;
    token.lower = text::lower_case_text(text);
    token.text = std::move(text);
    token.space_before = space_before;
    token.kind = kind;
    return token;
}

struct GreekName {
    std::string_view letter;
    std::string_view name;
};

constexpr GreekName greek_names[] = {
    {"σ", "sigma"}, {"μ", "mu"},    {"µ", "mu"},    {"λ", "lambda"}, {"α", "alpha"},  {"β", "beta"},
    {"ρ", "rho"},   {"θ", "theta"}, {"ω", "omega"}, {"δ", "delta"},  {"Δ", "delta"}, {"π", "pi"},
};

bool ends_with(std::string_view text, std::string_view end) { return text.ends_with(end); }

}  // namespace

bool is_letter(char32_t c) noexcept {
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
    if (c < 0xAA || c > 0x10FFFF) return false;
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

bool is_numeric_character(char32_t c) noexcept {
    if (c < 0xB2 || c > 0x10FFFF) return false;
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

std::vector<QuestionToken> tokenize_question(std::string_view text) {
    const std::u32string chars = mapped_characters(text);
    const std::size_t n = chars.size();
    const std::vector<std::size_t> bracket_match = matching_brackets(chars);
    const std::vector<std::size_t> paren_close = closing_parentheses(chars);
    std::vector<QuestionToken> tokens;
    std::size_t k = 0;
    while (k < n && tokens.size() < question_token_limit) {
        const char32_t c = chars[k];
        if (is_white(c)) {
            ++k;
            continue;
        }
        const bool space_before = k == 0 || is_white(chars[k - 1]);
        if (c == U'(' && paren_close[k] != std::u32string::npos) {
            const std::size_t close = paren_close[k];
            if (std::optional<std::string> group = number_group_text(chars, k, close)) {
                QuestionToken token;
                token.lower = *group;
                token.text = std::move(*group);
                token.space_before = space_before;
                token.kind = TokenKind::bracketed;
                tokens.push_back(std::move(token));
                k = close + 1;
                continue;
            }
        }
        if (c == U'[' && bracket_match[k] != std::u32string::npos) {
            const std::size_t close = bracket_match[k];
            tokens.push_back(make_token(TokenKind::bracketed, utf8_of(chars, k, close + 1), space_before));
            k = close + 1;
            continue;
        }
        const bool is_signed = starts_signed_number(chars, k);
        if (is_signed || is_digit(c) || (c == U'.' && k + 1 < n && is_digit(chars[k + 1]))) {
            const std::size_t end = number_end(chars, is_signed ? k + 1 : k);
            QuestionToken token = make_token(TokenKind::number, utf8_of(chars, k, end), space_before);
            token.number = num::read_float_literal(token.text).value_or(not_a_number);
            tokens.push_back(std::move(token));
            k = end;
            continue;
        }
        if (is_letter(c) || c == U'_') {
            std::size_t end = k + 1;
            while (end < n && continues_word(chars, end)) ++end;
            tokens.push_back(make_token(TokenKind::word, utf8_of(chars, k, end), space_before));
            k = end;
            continue;
        }
        tokens.push_back(make_token(TokenKind::symbol, utf8_of(chars, k, k + 1), space_before));
        ++k;
    }
    return tokens;
}

std::string normalize_word(std::string_view word) {
    for (const GreekName& greek : greek_names) {
        if (word == greek.letter) {
            word = greek.name;
            break;
        }
    }
    if (word == "times") return std::string(word);
    if (text::code_point_count(word) <= 3) return std::string(word);
    if (text::code_point_count(word) >= 5 && ends_with(word, "ies")) {
        return std::string(word.substr(0, word.size() - 3)) + "y";
    }
    if (ends_with(word, "s") && !ends_with(word, "ss") && !ends_with(word, "us") && !ends_with(word, "is")) {
        return std::string(word.substr(0, word.size() - 1));
    }
    return std::string(word);
}

namespace {

// The stop words sorted once at compile time, so a look-up is a binary search.
constexpr auto sorted_stop_words = [] {
    auto words = stop_words;
    std::ranges::sort(words);
    return words;
}();

}  // namespace

bool is_stop_word(std::string_view word) noexcept { return std::ranges::binary_search(sorted_stop_words, word); }

std::vector<std::string> index_words(std::string_view text) {
    std::vector<std::string> words;
    for (const QuestionToken& token : tokenize_question(text)) {
        if (token.kind != TokenKind::word) continue;
        std::string w = token.lower;
        std::erase(w, '\'');
        std::string normal = normalize_word(w);
        if (!is_stop_word(w) && !is_stop_word(normal)) words.push_back(std::move(normal));
        if (w.find('-') == std::string::npos) continue;
        std::size_t start = 0;
        while (start <= w.size()) {
            std::size_t dash = w.find('-', start);
            if (dash == std::string::npos) dash = w.size();
            const std::string_view item = std::string_view(w).substr(start, dash - start);
            if (!item.empty() && !is_stop_word(item)) words.push_back(normalize_word(item));
            start = dash + 1;
        }
    }
    return words;
}

bool string_set_insert(StringSet& set, std::string text) { return !set.insert(std::move(text)).second; }

std::vector<std::size_t> range_inclusive_to_vec(std::size_t first, std::size_t last) {
    std::vector<std::size_t> out;
    if (first > last) return out;
    out.reserve(last - first + 1);
    for (std::size_t x = first;; ++x) {
        out.push_back(x);
        if (x == last) break;
    }
    return out;
}

}  // namespace qor::ask

/*
 * Helpers that read values out of question tokens and list texts, and compare the values read.
 * strip_courtesy narrows a token span to its content, and read_unit_tokens reads the unit written
 * after a number token by trying ever longer runs of tokens against units::parse_unit.
 * parse_number_list accepts strict JSON first and falls back to read_list_syntax, a looser bracket
 * reader that also takes "(...)" groups. numbers_agree compares number lists within a relative
 * tolerance, while json_values_equal compares exactly, numbers by their text.
 */
#include "ask/value_readers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "num/decimal_literal.h"
#include "py/json_bridge.h"
#include "text/utf8.h"

namespace qor::ask {

namespace {

// Tried in this order, again from the first after every phrase removed.
const std::array<std::initializer_list<std::string_view>, 19> courtesy_phrases = {{
    {"please"}, {"can", "you"}, {"could", "you"}, {"what", "is"}, {"what", "are"}, {"what's"}, {"whats"},
    {"find"}, {"compute"}, {"calculate"}, {"determine"}, {"evaluate"}, {"give"}, {"get"}, {"obtain"},
    {"tell", "me"}, {"work", "out"}, {"me"}, {"the"},
}};

// A guard that counts every remaining token, a closing mark included: in "What is the?" the "the"
// is kept, because after it only "?" would be left.
bool phrase_applies(std::span<const QuestionToken> tokens, std::size_t start,
                    std::initializer_list<std::string_view> phrase) {
    // At least one token must remain after the phrase.
    if (phrase.size() >= tokens.size() - start) return false;
    std::size_t i = start;
    for (std::string_view word : phrase) {
        const QuestionToken& token = tokens[i++];
        if (token.kind != TokenKind::word || token.lower != word) return false;
    }
    return true;
}

bool is_closing_mark(const QuestionToken& token) {
    return token.kind == TokenKind::symbol && (token.text == "." || token.text == "?" || token.text == "!");
}

// The symbols a unit may contain: "/^*()°%-".
bool is_unit_symbol(std::string_view text) {
    return text == "/" || text == "^" || text == "*" || text == "(" || text == ")" || text == "°" || text == "%" ||
           text == "-";
}

// A unit text ending in one of these waits for its next token before it is read.
bool ends_with_operator(std::string_view text) {
    if (text.empty()) return false;
    const char last = text.back();
    return last == '(' || last == '*' || last == '-' || last == '/' || last == '^';
}

std::optional<double> read_number_text(std::string_view text) { return num::read_float_literal(text); }

// A non-number, an unreadable number text, NaN or an infinity all give nullopt, so numbers_agree
// never matches on them.
std::optional<double> finite_number(const json::JsonValue& value) {
    if (!value.is_number()) return std::nullopt;
    const std::optional<double> x = read_number_text(value.number_text());
    if (!x || !std::isfinite(*x)) return std::nullopt;
    return x;
}

bool is_list_white_space(char32_t c) { return text::is_white_space(c); }

void skip_white_space(std::u32string_view chars, std::size_t& position) {
    while (position < chars.size() && is_list_white_space(chars[position])) ++position;
}

bool is_number_run_character(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'.' || c == U'e' || c == U'E';
}

// Decodes without the shortest-form checks of the tokenizer; the result only feeds
// read_list_syntax, which accepts nothing outside ASCII.
std::u32string code_points(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) out += text::next_code_point(text, position);
    return out;
}

}  // namespace

// Trace of "Can you find the rate?": "can you" moves start to 2, "find" to 3 and "the" to 4. No
// phrase matches "rate", and the final "?" is dropped, giving {4, 5}. The loop always ends,
// because each pass either advances start or removes nothing.
TokenRange strip_courtesy(std::span<const QuestionToken> tokens) {
    std::size_t start = 0;
    bool removed = true;
    while (removed) {
        removed = false;
        for (const auto& phrase : courtesy_phrases) {
            if (phrase_applies(tokens, start, phrase)) {
                start += phrase.size();
                removed = true;
                break;
            }
        }
    }
    // Closing marks are dropped only down to start, so the range is never inverted.
    std::size_t end = tokens.size();
    while (end > start && is_closing_mark(tokens[end - 1])) --end;
    return {start, end};
}

// Keeps the longest prefix, of at most 7 tokens after `position`, that parses as a unit; the count
// is the number of tokens it spans. For "5 m/s", "m" gives {m, 1}, "m/" is skipped as it ends with
// an operator, and "m/s" gives {m/s, 3}. A number may join only after the first token, as the "2"
// of "m^2".
std::optional<UnitReading> read_unit_tokens(std::span<const QuestionToken> tokens, std::size_t position) {
    std::optional<UnitReading> result;
    std::string text;
    // The bound i < tokens.size() - position keeps position + i inside the span.
    for (std::size_t i = 1; i <= 7 && position < tokens.size() && i < tokens.size() - position; ++i) {
        const QuestionToken& token = tokens[position + i];
        // Only the first unit token may follow a blank; a later blank ends the unit.
        if (i >= 2 && token.space_before) break;
        if (token.kind == TokenKind::bracketed) break;
        if (token.kind == TokenKind::symbol) {
            if (!is_unit_symbol(token.text)) break;
            if (i == 1 && token.text != "%" && token.text != "°") break;
        }
        if (token.kind == TokenKind::number && i == 1) break;
        text += token.text;
        if (ends_with_operator(text)) continue;
        if (units::UnitResult unit = units::parse_unit(text)) result = UnitReading{text, i, *unit};
    }
    return result;
}

// Recursive descent over "[...]". On success, `position` stands just past the matching "]". Any
// malformed text, a depth past the limit, too many items or a non-finite number gives nullopt.
// After a comma a "]" still closes the list, so "[1, 2,]" reads as [1, 2].
std::optional<json::JsonValue> read_list_syntax(std::u32string_view chars, std::size_t& position, int depth) {
    if (depth > number_list_level_limit || position >= chars.size() || chars[position] != U'[') return std::nullopt;
    ++position;
    json::JsonArray items;
    while (true) {
        skip_white_space(chars, position);
        if (position >= chars.size()) return std::nullopt;
        if (chars[position] == U']') {
            ++position;
            return json::JsonValue::array(std::move(items));
        }
        if (chars[position] == U'[') {
            std::optional<json::JsonValue> nested = read_list_syntax(chars, position, depth + 1);
            if (!nested) return std::nullopt;
            items.push_back(std::move(*nested));
        } else {
            std::string run;
            while (position < chars.size() && is_number_run_character(chars[position])) {
                run += static_cast<char>(chars[position++]);
            }
            const std::optional<double> x = read_number_text(run);
            if (!x || !std::isfinite(*x)) return std::nullopt;
            // Each number is stored in the text py::json_number_text gives for its double, not as
            // written.
            items.push_back(json::JsonValue::number_text(*py::json_number_text(*x)));
        }
        if (items.size() > number_list_item_limit) return std::nullopt;
        skip_white_space(chars, position);
        if (position >= chars.size()) return std::nullopt;
        if (chars[position] == U',') {
            ++position;
        } else if (chars[position] == U']') {
            ++position;
            return json::JsonValue::array(std::move(items));
        } else {
            return std::nullopt;
        }
    }
}

bool is_number_list_item(const json::JsonValue& item, int depth) {
    if (item.is_number()) return true;
    // Called with depth 0 for the outer list's items, an array at nesting level L (outer list = 1)
    // is accepted only while L <= number_list_level_limit. This is tighter than read_list_syntax,
    // which lets one more level through.
    if (!item.is_array() || depth + 1 > number_list_level_limit - 1) return false;
    const json::JsonArray& items = item.items();
    if (items.size() > number_list_item_limit) return false;
    return std::ranges::all_of(items, [&](const json::JsonValue& inner) { return is_number_list_item(inner, depth + 1); });
}

// JSON is tried first. Texts JSON refuses, such as "(1, +2)" rewritten to "[1, +2]" or "[.5]",
// fall to the loose reader, which must consume every character. Either way the result must be an
// array of numbers or nested number lists within the limits.
std::optional<json::JsonValue> parse_number_list(std::string_view text) {
    std::string_view trimmed = text::trim_white_space(text);
    std::string rewritten;
    if (trimmed.starts_with('(') && trimmed.ends_with(')')) {
        rewritten = "[" + std::string(trimmed.substr(1, trimmed.size() - 2)) + "]";
        trimmed = rewritten;
    }
    std::optional<json::JsonValue> list;
    if (json::ParseResult parsed = json::parse_json(trimmed)) {
        list = std::move(*parsed);
    } else {
        const std::u32string chars = code_points(text::trim_white_space(trimmed));
        std::size_t position = 0;
        list = read_list_syntax(chars, position, 0);
        if (!list || position != chars.size()) return std::nullopt;
    }
    if (!list->is_array() || list->items().size() > number_list_item_limit) return std::nullopt;
    for (const json::JsonValue& item : list->items()) {
        if (!is_number_list_item(item, 0)) return std::nullopt;
    }
    return list;
}

// Tolerance is relative to the larger magnitude. With 1e-9, 1.0 and 1.0000000005 agree (difference
// 5e-10). The 1e-300 floor lets two zeros compare equal.
bool close_relative(double x, double y, double tolerance) noexcept {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    return std::fabs(x - y) <= tolerance * std::max({std::fabs(x), std::fabs(y), 1e-300});
}

// An array against a non-array never agrees, since finite_number refuses an array.
bool numbers_agree(const json::JsonValue& a, const json::JsonValue& b) {
    if (a.is_array() && b.is_array()) {
        const json::JsonArray& left = a.items();
        const json::JsonArray& right = b.items();
        if (left.size() != right.size()) return false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (!numbers_agree(left[i], right[i])) return false;
        }
        return true;
    }
    const std::optional<double> x = finite_number(a);
    const std::optional<double> y = finite_number(b);
    return x && y && close_relative(*x, *y, 1e-9);
}

// Follows only the first element at each level: [[1, 2], [3]] gives 2, [] gives 1 and a bare
// number gives 0.
int number_list_depth(const json::JsonValue& list) {
    int depth = 0;
    for (const json::JsonValue* level = &list; level->is_array();) {
        ++depth;
        if (level->items().empty()) break;
        level = &level->items().front();
    }
    return depth;
}

json::JsonValue input_value_to_json(const coerce::InputValue& value) {
    switch (value.kind()) {
        case coerce::InputValue::Kind::integer: return json::JsonValue::from_int(value.as_integer());
        case coerce::InputValue::Kind::floating: {
            std::optional<std::string> text = py::json_number_text(value.as_float());
            // A float for which json_number_text gives no text becomes JSON null.
            return text ? json::JsonValue::number_text(std::move(*text)) : json::JsonValue();
        }
        case coerce::InputValue::Kind::text: return json::JsonValue::from_string(value.as_text());
        case coerce::InputValue::Kind::json: return value.as_json();
    }
    return json::JsonValue();
}

// Exact equality: numbers compare by text, so "1" and "1.0" differ here though numbers_agree
// accepts them. Object members are matched by name through b.find, so their order does not matter.
bool json_values_equal(const json::JsonValue& a, const json::JsonValue& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case json::Kind::null: return true;
        case json::Kind::boolean: return a.as_bool() == b.as_bool();
        case json::Kind::number: return a.number_text() == b.number_text();
        case json::Kind::string: return a.as_string() == b.as_string();
        case json::Kind::array: {
            const json::JsonArray& left = a.items();
            const json::JsonArray& right = b.items();
            if (left.size() != right.size()) return false;
            for (std::size_t i = 0; i < left.size(); ++i) {
                if (!json_values_equal(left[i], right[i])) return false;
            }
            return true;
        }
        case json::Kind::object: {
            if (a.members().size() != b.members().size()) return false;
            for (const auto& [name, value] : a.members()) {
                const json::JsonValue* other = b.find(name);
                if (!other || !json_values_equal(value, *other)) return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace qor::ask

#include "figures/figure_texts.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "num/float_text.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::figures {

namespace {

// The longest string that still counts as a short text.
constexpr std::size_t short_text_width = 48;

bool is_upper_case_letter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE) != 0;
}

bool is_lower_case_letter(char32_t c) {
    return (c >= U'a' && c <= U'z') || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE) != 0;
}

// The first run of characters that are not white space; empty when there is none.
std::string_view first_word(std::string_view text) {
    std::size_t position = 0;
    std::size_t start = text.size();
    while (position < text.size()) {
        const std::size_t at = position;
        const bool white = text::is_white_space(text::next_code_point(text, position));
        if (!white && start == text.size()) start = at;
        if (white && start != text.size()) return text.substr(start, at - start);
    }
    return text.substr(start);
}

// An ordinary capitalised word: a capital, then one or more lower-case letters only.
bool is_capitalised_word(std::string_view word) {
    std::size_t position = 0;
    std::size_t count = 0;
    while (position < word.size()) {
        const char32_t c = text::next_code_point(word, position);
        if (!(count == 0 ? is_upper_case_letter(c) : is_lower_case_letter(c))) return false;
        ++count;
    }
    return count >= 2;
}

}  // namespace

std::optional<std::string> short_text_value(const json::JsonValue& value) {
    if (value.is_bool()) return std::string(value.as_bool() ? "yes" : "no");
    if (!value.is_string()) return std::nullopt;
    const std::size_t length = text::code_point_count(value.as_string());
    if (length == 0 || length > short_text_width) return std::nullopt;
    return value.as_string();
}

std::optional<std::string> input_value_text(const coerce::InputValue& value) {
    switch (value.kind()) {
        case coerce::InputValue::Kind::text: return value.as_text();
        case coerce::InputValue::Kind::integer: return std::to_string(value.as_integer());
        case coerce::InputValue::Kind::floating: return num::float_repr(value.as_float());
        case coerce::InputValue::Kind::json: break;
    }
    const json::JsonValue& json = value.as_json();
    if (json.is_bool()) return std::string(json.as_bool() ? "true" : "false");
    if (json.is_string()) return json.as_string();
    return std::nullopt;
}

std::string selector_caption(std::span<const OutputValue> outputs, const OutputSelector& selector) {
    const auto output = std::ranges::find(outputs, selector.name, &OutputValue::symbol);
    const bool found = output != outputs.end();
    const std::string& base = found && !output->meaning.empty() ? output->meaning : selector.name;
    std::string caption = text::truncate_text(text::capitalize_first(base), selector_caption_width);
    if (selector.entry) caption += ", entry " + std::to_string(*selector.entry + 1);
    if (found && !output->unit.empty() && output->unit != "1") caption += " (" + output->unit + ")";
    return caption;
}

std::string text_before_parenthesis(std::string_view text) {
    if (!text.ends_with(')')) return std::string(text);
    const std::size_t open = text.rfind(" (");
    return std::string(open == std::string_view::npos ? text : text.substr(0, open));
}

std::string decapitalize(std::string_view text) {
    const std::string_view word = first_word(text);
    if (word.empty() || !is_capitalised_word(word)) return std::string(text);
    // The text's own first character, even when white space comes before the word: such a
    // text comes back unchanged.
    return text::with_lowercase_first(text);
}

}  // namespace qor::figures

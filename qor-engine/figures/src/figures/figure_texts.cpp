/*
 * Builds the short texts of titles, captions and labels: an output with its value, a number and
 * the text after it, "label: value" lines, selector captions, and first words with the capital
 * dropped. Numbers are written to 4 significant digits through `fmt4`. Lengths are measured in
 * code points, and ICU decides case beyond ASCII. `output_value_label` tries a finite number
 * first, then a complex object, a numeric list and a short text, and the first that fits wins.
 */
#include "figures/figure_texts.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "figures/complex_text.h"
#include "figures/outputs.h"
#include "num/float_text.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::figures {

namespace {

// The longest string that still counts as a short text.
constexpr std::size_t short_text_width = 48;

// ASCII capitals are checked directly, and ICU is asked only for other code points.
bool is_upper_case_letter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE) != 0;
}

bool is_lower_case_letter(char32_t c) {
    return (c >= U'a' && c <= U'z') || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE) != 0;
}

// The first run of characters that are not white space; empty when there is none.
std::string_view first_word(std::string_view text) {
    // `start` equal to `text.size()` means no word has begun yet. The first non-space code point
    // sets it, and the next white space ends the word.
    std::size_t position = 0;
    std::size_t start = text.size();
    while (position < text.size()) {
        const std::size_t at = position;
        const bool white = text::is_white_space(text::next_code_point(text, position));
        if (!white && start == text.size()) start = at;
        if (white && start != text.size()) return text.substr(start, at - start);
    }
    // Reached with no white space after the word, so the word runs to the end; with no word at
    // all, `start` is the size and the result is empty.
    return text.substr(start);
}

// An ordinary capitalised word: a capital, then one or more lower-case letters only.
bool is_capitalised_word(std::string_view word) {
    std::size_t position = 0;
    std::size_t count = 0;
    while (position < word.size()) {
        const char32_t c = text::next_code_point(word, position);
        // The first code point must be upper case and every later one lower case, so "NPV",
        // "Break-even" and "X1" fail at their second code point.
        if (!(count == 0 ? is_upper_case_letter(c) : is_lower_case_letter(c))) return false;
        ++count;
    }
    // A single capital ("A") counts one code point and is refused; an empty word counts none.
    return count >= 2;
}

// A list label shows at most this many numbers, and lists up to this long.
constexpr std::size_t label_list_shown = 4;
constexpr std::size_t label_list_longest = 400;

std::string fmt4(double x) { return num::format_significant(x, 4); }

// " m" after a value in metres; nothing for no unit or the dimensionless "1".
std::string unit_suffix(const OutputValue& output) {
    if (output.unit.empty() || output.unit == "1") return {};
    return " " + output.unit;
}

std::optional<std::string> list_label(const OutputValue& output) {
    const json::JsonArray& items = output.value.items();
    // An empty list, or one of more than 400 items, gets no label.
    if (items.empty() || items.size() > label_list_longest) return std::nullopt;
    const std::optional<std::vector<double>> numbers = json_numbers_to_floats(items);
    // A list with any item that does not read as a number gets no label, so a mixed list falls
    // through to the short-text check.
    if (!numbers) return std::nullopt;
    std::string label = output.symbol + " = [";
    const std::size_t shown = std::min(numbers->size(), label_list_shown);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) label += ", ";
        label += fmt4((*numbers)[i]);
    }
    // Five numbers 1 to 5 give "[1, 2, 3, 4, ...]". Exactly four numbers get no ellipsis.
    if (numbers->size() > label_list_shown) label += ", ...";
    return label + "]" + unit_suffix(output);
}

// The text without white space at either end.
std::string_view trimmed(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        if (!text::is_white_space(text::next_code_point(text, next))) break;
        start = next;
    }
    text.remove_prefix(start);
    return text.substr(0, text::trim_end(text));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The bytes of the number at the start of `text`: a sign, digits and points, and an
// exponent when one with digits follows.
std::size_t number_length(std::string_view text) {
    // Example "-1.5e3x": the sign takes 1 byte and "1.5" ends at 4. 'e' followed by the digit '3'
    // extends the number to 6. In "2e" the exponent has no digit, so the length stays 1.
    std::size_t end = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
    bool digits = false;
    while (end < text.size() && (is_digit(text[end]) || text[end] == '.')) digits |= is_digit(text[end++]);
    // A sign or points with no digit, as in "." or "-", is no number.
    if (!digits) return 0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        if (exponent < text.size() && is_digit(text[exponent])) {
            while (exponent < text.size() && is_digit(text[exponent])) ++exponent;
            end = exponent;
        }
    }
    return end;
}

}  // namespace

// A finite number is checked before the other forms, so a numeric value never shows as text. A
// complex value is written without a unit.
std::optional<std::string> output_value_label(const OutputValue& output) {
    if (const std::optional<double> x = finite_json_number(output.value)) {
        return output.symbol + " = " + fmt4(*x) + unit_suffix(output);
    }
    if (output.value.is_object()) {
        if (const std::optional<ComplexValue> z = complex_from_json(output.value)) {
            return output.symbol + " = " + complex_text(z->re, z->im);
        }
    }
    if (output.value.is_array()) {
        if (std::optional<std::string> label = list_label(output)) return label;
    }
    if (std::optional<std::string> text = short_text_value(output.value)) return output.symbol + " = " + *text;
    return std::nullopt;
}

std::optional<NumberWithRest> parse_number_text(std::string_view text) {
    // Trimming comes first, so leading spaces do not hide the sign from `number_length`.
    std::string normalized(trimmed(text));
    // The typographic minus sign reads as the ASCII one.
    constexpr std::string_view minus_sign = "\u2212";
    // The search resumes at the replaced position. The one-byte "-" is shorter than the three-byte
    // U+2212, so no occurrence is skipped.
    for (std::size_t at = normalized.find(minus_sign); at != std::string::npos; at = normalized.find(minus_sign, at)) {
        normalized.replace(at, minus_sign.size(), "-");
    }
    const std::size_t length = number_length(normalized);
    if (length == 0) return std::nullopt;
    std::string_view number = std::string_view(normalized).substr(0, length);
    // `std::from_chars` does not take a leading '+', so it is dropped here.
    if (number.starts_with('+')) number.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // `number_length` lets through runs such as "1.2.3". `from_chars` then stops at "1.2" before
    // the end, and the text is refused.
    if (error != std::errc{} || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    const std::string_view rest = trimmed(std::string_view(normalized).substr(length));
    // "3 * 4" leaves "* 4" and "3-4" leaves "-4", so both are refused as expressions. "12 kg"
    // gives (12, "kg").
    if (!rest.empty() && std::string_view("(*+-/^").find(rest.front()) != std::string_view::npos) return std::nullopt;
    return NumberWithRest{value, std::string(rest)};
}

std::vector<std::string> label_value_lines(std::span<const std::string> labels,
                                           std::span<const std::optional<double>> numbers) {
    std::vector<std::string> lines;
    // Labels and numbers are paired only up to the shorter span; any extra on either side is
    // dropped.
    const std::size_t count = std::min(labels.size(), numbers.size());
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(labels[i] + ": " + (numbers[i] ? fmt4(*numbers[i]) : std::string("no answer")));
    }
    return lines;
}

std::optional<std::string> short_text_value(const json::JsonValue& value) {
    if (value.is_bool()) return std::string(value.as_bool() ? "yes" : "no");
    if (!value.is_string()) return std::nullopt;
    // The 48-character limit counts code points, so a text in multi-byte script is not cut short
    // by its byte size.
    const std::size_t length = text::code_point_count(value.as_string());
    if (length == 0 || length > short_text_width) return std::nullopt;
    return std::string(value.as_string());
}

std::optional<std::string> input_value_text(const coerce::InputValue& value) {
    switch (value.kind()) {
        case coerce::InputValue::Kind::text: return value.as_text();
        case coerce::InputValue::Kind::integer: return std::to_string(value.as_integer());
        case coerce::InputValue::Kind::floating: return num::float_repr(value.as_float());
        case coerce::InputValue::Kind::json: break;
    }
    const json::JsonValue& json = value.as_json();
    // Unlike `short_text_value`, a JSON boolean input reads as "true" or "false", as the user
    // typed it.
    if (json.is_bool()) return std::string(json.as_bool() ? "true" : "false");
    if (json.is_string()) return std::string(json.as_string());
    return std::nullopt;
}

std::string selector_caption(std::span<const OutputValue> outputs, const OutputSelector& selector) {
    // Only the first output whose symbol equals the selector's name is used.
    const auto output = std::ranges::find(outputs, selector.name, &OutputValue::symbol);
    const bool found = output != outputs.end();
    const std::string& base = found && !output->meaning.empty() ? output->meaning : selector.name;
    std::string caption = text::truncate_text(text::capitalize_first(base), selector_caption_width);
    // `entry` is 0-based, so entry 0 is shown as "entry 1".
    if (selector.entry) caption += ", entry " + std::to_string(*selector.entry + 1);
    // The entry and unit are added after the 48-character cut, so the caption may be longer than
    // 48 characters.
    if (found && !output->unit.empty() && output->unit != "1") caption += " (" + output->unit + ")";
    return caption;
}

std::string text_before_parenthesis(std::string_view text) {
    if (!text.ends_with(')')) return std::string(text);
    // "Net present value (NPV)" gives "Net present value". A text ending in ")" with no " (" comes
    // back whole.
    const std::size_t open = text.rfind(" (");
    return std::string(open == std::string_view::npos ? text : text.substr(0, open));
}

std::string decapitalize(std::string_view text) {
    const std::string_view word = first_word(text);
    // Only an ordinary capitalised first word is lowered: "Present value" becomes "present value",
    // while "NPV rate" is left as it is.
    if (word.empty() || !is_capitalised_word(word)) return std::string(text);
    // The text's own first character, even when white space comes before the word: such a
    // text comes back unchanged.
    return text::with_lowercase_first(text);
}

}  // namespace qor::figures

#pragma once

// Short texts for titles, captions, axis titles and labels, built from the answer's values,
// the request's inputs and the model's meanings. Lengths count characters, not bytes.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "coerce/input_value.h"
#include "figures/records.h"
#include "json/json.h"

namespace qor::figures {

// A selector caption is cut to this many characters before its entry and unit parts.
inline constexpr std::size_t selector_caption_width = 48;

// true -> "yes", false -> "no", a string of 1 to 48 characters -> itself; nothing otherwise.
std::optional<std::string> short_text_value(const json::JsonValue& value);

// An input as the user would read it: a text as is, an integer in decimal, a float as its
// shortest round-trip text ("2.0"), JSON true/false and strings; nothing for other JSON.
std::optional<std::string> input_value_text(const coerce::InputValue& value);

// An output with its value, as a headline or a legend shows it: 'npv = 232.1', 'd = 12.5 m',
// 'z = 1 + 2i', 'flows = [-1000, 300, 400, 500, ...]', 'decision = accept'; the unit follows
// numbers and lists unless it is empty or "1". Nothing for a value none of these forms fit.
std::optional<std::string> output_value_label(const OutputValue& output);

// A number at the start of a text and what follows it, both trimmed: "12 kg" gives (12, "kg"),
// "2.5%" gives (2.5, "%"), and the minus sign U+2212 reads as "-". Nothing when the text does
// not start with a finite number, or when what follows makes it an expression ("3 * 4").
struct NumberWithRest {
    double value = 0.0;
    std::string rest;
    friend bool operator==(const NumberWithRest&, const NumberWithRest&) = default;
};
std::optional<NumberWithRest> parse_number_text(std::string_view text);

// "label: value" to 4 significant digits for each label and number paired in order, or
// "label: no answer" for an absent number.
std::vector<std::string> label_value_lines(std::span<const std::string> labels,
                                           std::span<const std::optional<double>> numbers);

// What a selector shows, e.g. "Cash flow projections, entry 1 (USD)": the output's meaning
// (its name when it has none or is not among `outputs`), capitalised and cut to 48
// characters, then the 1-based entry and the unit when it is neither empty nor "1".
std::string selector_caption(std::span<const OutputValue> outputs, const OutputSelector& selector);

// A text without its closing remark: "Net present value (NPV)" -> "Net present value". Only
// a text ending in ")" loses anything, cut before its last " (".
std::string text_before_parenthesis(std::string_view text);

// A text whose first word is an ordinary capitalised word ("Present value") with that
// letter lower-cased; acronyms, names with further capitals, hyphens, digits or a single
// letter ("NPV", "Break-even", "X1", "A") are left alone.
std::string decapitalize(std::string_view text);

}  // namespace qor::figures

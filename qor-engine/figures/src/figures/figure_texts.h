#pragma once

// Short texts for titles, captions, axis titles and labels, built from the answer's values,
// the request's inputs and the model's meanings. Lengths count characters, not bytes.

#include <optional>
#include <span>
#include <string>
#include <string_view>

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

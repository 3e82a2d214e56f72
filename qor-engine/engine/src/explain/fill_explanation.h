#pragma once

// Fills a procedure's explanation template ("The rate is {out:rate} for {in:periods}
// payments.") from the inputs and outputs of a computed answer. A template either fills
// completely or gives nothing, so that a half-filled sentence is never shown.
//
// The context is a JSON object {"inputs": {...}, "outputs": {...}}, each mapping a symbol to an
// entry {"value": any JSON value, "unit": text}. A placeholder is "{prefix:name}":
//   in    the input's value text, then " " and its unit text when that is not empty
//   out   the same for the output
//   val   the same, from the outputs and failing that from the inputs
//   unit  the unit text alone, looked up like val; a quantity without a unit fails
// The unit text "1" (dimensionless) counts as no unit. Anything that is not a well-formed
// placeholder, such as "{in: rate}" or "{rate}", is copied as written.
//
// All functions are pure and may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace qor::explain {

enum class PlaceholderPrefix : std::uint8_t { in, out, val, unit };

struct Placeholder {
    PlaceholderPrefix prefix = PlaceholderPrefix::in;
    std::string_view name;    // a view into the text given to parse_placeholder
    std::size_t length = 0;   // prefix, colon, name and closing brace
};

// The filled template, or nothing when any placeholder cannot be filled.
std::optional<std::string> fill_explanation(std::string_view text, const json::JsonValue& context);

// The placeholder at the start of `after_brace` (the text right after an opening brace):
// "in", "out", "val" or "unit", a colon, a name (an ASCII letter or "_", then letters, digits
// and "_") and a closing brace, nothing else between. Nothing when the text does not start so.
std::optional<Placeholder> parse_placeholder(std::string_view after_brace);

// A value as a reader sees it: numbers with a point or an exponent to 6 significant digits
// (0.1234567 gives 0.123457), integers as written ("-0" gives 0), true and false as yes and
// no, lists as [a, b], {"re", "im"} objects as 1.5 - 2i, other objects as {key: value}.
// Nothing for null, also inside a list or an object, and for a complex part that is not a number.
std::optional<std::string> value_text(const json::JsonValue& value);

// The double a JSON number's text reads as; nothing for any other value.
std::optional<double> json_number_value(const json::JsonValue& value);

}  // namespace qor::explain

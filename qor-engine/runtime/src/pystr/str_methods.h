#pragma once

#include <span>
#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// receiver.name(arguments...) for a str receiver: join, find, index, count, replace, split,
// strip, lstrip, rstrip, upper, lower, title, center, ljust, rjust, zfill, isdigit,
// isascii, isalpha, isupper, islower and isspace. Lengths, indexes and widths count code
// points. A method reads only the arguments it uses and ignores the rest; any other name
// is `Unsupported` "str.<name>". Where these methods differ from Python's on purpose:
//   - isdigit accepts the ASCII digits only; isspace takes the Unicode White_Space set,
//     which leaves out U+001C to U+001F; isalpha takes the Alphabetic property;
//   - isupper and islower ask for one alphabetic code point and none of the other case,
//     so uncased letters (Chinese) are both upper and lower case;
//   - title splits words at single spaces only and upper-cases (not title-cases) the first
//     code point of each: "x-ray" gives "X-ray", "ßx" gives "SSx";
//   - split("") cuts before every code point and at the end; a fill text of any length
//     is accepted (its first code point fills, a space when it is empty);
//   - None is refused where Python takes it for "no argument" (strip, split).
// A text these methods would build longer than `max_sequence_length` bytes (padding,
// replace, join) is refused with `Unsupported` instead of exhausting memory.
PyResult<PyValue> call_str_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> arguments);

// text.replace(old_text, new_text) called directly, for code that knows the method it wants:
// exactly what call_str_method gives for "replace".
PyResult<PyValue> str_replace(const PyValue& text, const PyValue& old_text, const PyValue& new_text);

}  // namespace qor::py

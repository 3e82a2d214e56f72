#pragma once

#include <string>
#include <string_view>

#include "num/big_integer.h"
#include "py/result.h"
#include "py/value.h"

namespace qor::json {
class JsonValue;
}

namespace qor::py {

// The decimal text of an integer. An integer of more than 4300 digits is refused with a
// Value error, as Python refuses to print one; a huge one fails without writing digits.
PyResult<std::string> big_int_to_text(const num::BigInteger& value);

// What str() gives: a str is its own text, a Fraction its plain "num/den" form (digits in
// full, no limit); every other kind prints as its repr.
std::string value_str(const PyValue& value);

// What repr() gives. Never fails: an integer too long to print shows as
// "<int of N bits>", and nesting too deep to print shows as "...".
std::string value_repr(const PyValue& value);

// A str literal for `text`: single quotes unless only double quotes avoid escaping, and
// ASCII control characters escaped. Unlike Python, non-ASCII characters are always kept
// as they are, printable or not, so the text reads the same in every locale.
std::string str_repr(std::string_view text);

// A JSON input value written as a script would print it: None, True, [1, 2.5], {'a': 1}.
// A number whose text is a 64-bit integer prints as that integer, any other as the float
// it reads as; one beyond the float range prints as nan, one too small for it as zero.
std::string json_repr(const json::JsonValue& value);

}  // namespace qor::py

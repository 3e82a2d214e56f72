#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "num/big_integer.h"

namespace qor::num {

// The most decimal digits (a leading "-" not counted) an integer is written with.
inline constexpr std::size_t max_int_text_digits = 4300;

// The decimal text of `value` ("-" for negatives), or empty when it has more than
// `max_int_text_digits` digits. Most integers are judged by their bit length alone, so
// a huge one is refused without writing its digits; only the few bit lengths whose digit
// count straddles the limit are written out and counted.
std::optional<std::string> limited_decimal(const BigInteger& value);

}  // namespace qor::num

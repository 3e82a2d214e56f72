#pragma once

#include <cstddef>
#include <string_view>

namespace qor::py {

// Bounds on the work one operation may take. Each turns an input that would exhaust memory
// or time into a clear error instead.

// Longest exact integer a product or a power may produce, in bits (a 1.26-million-digit number).
inline constexpr std::size_t max_integer_bits = std::size_t{1} << 22;
inline constexpr std::string_view integer_beyond_64_bits_message = "an integer beyond 64 bits";

// Longest text (in bytes) or list (in items) that concatenation or repetition may build.
inline constexpr std::size_t max_sequence_length = std::size_t{1} << 24;
inline constexpr std::string_view sequence_too_long_message = "a sequence longer than 16777216 items";

}  // namespace qor::py

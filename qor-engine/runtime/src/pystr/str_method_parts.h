#pragma once

// The str methods by group, and the argument readers they share. Each method takes the
// receiver's text and the whole argument list and reads the positions it uses.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace qor::py::str_methods {

using Arguments = std::span<const PyValue>;

// The text at `index`: `Type` "missing argument" when absent, "a str is required" when not a str.
PyResult<std::string_view> text_argument(Arguments arguments, std::size_t index);
// The text at `index` when there is an argument there (which must be a str).
PyResult<std::optional<std::string_view>> optional_text_argument(Arguments arguments, std::size_t index);
// `base` bytes plus `count` copies of `unit` bytes, refused above the longest text the runtime builds.
PyResult<void> check_built_length(std::size_t base, std::size_t count, std::size_t unit);

// Search: str_search.cpp.
PyResult<PyValue> find(std::string_view text, Arguments arguments);
PyResult<PyValue> index(std::string_view text, Arguments arguments);
PyResult<PyValue> count(std::string_view text, Arguments arguments);
PyResult<PyValue> replace(std::string_view text, Arguments arguments);

// Splitting, joining and stripping: str_split_join.cpp.
enum class StripSide : std::uint8_t { Left, Right, Both };
PyResult<PyValue> join(std::string_view separator, Arguments arguments);
PyResult<PyValue> split(std::string_view text, Arguments arguments);
PyResult<PyValue> strip(std::string_view text, Arguments arguments, StripSide side);

// Case mapping and character classes: str_case.cpp.
enum class CharacterTest : std::uint8_t { Digit, Ascii, Alpha, Upper, Lower, Space };
PyValue upper(std::string_view text);
PyValue lower(std::string_view text);
PyValue title(std::string_view text);
PyValue character_test(std::string_view text, CharacterTest test);

// Padding: str_padding.cpp.
enum class Alignment : std::uint8_t { Left, Right, Center };
PyResult<PyValue> justify(std::string_view text, Arguments arguments, Alignment alignment);
PyResult<PyValue> zfill(std::string_view text, Arguments arguments);

}  // namespace qor::py::str_methods

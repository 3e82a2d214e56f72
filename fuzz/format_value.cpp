// format() of a fuzzed value with a fuzzed format spec: a text or a runtime error, never
// more text than the width and precision caps allow for the value.
//
// Input: the value on the first line as "kind:text" (kind one of none, bool, int, float,
// complex, fraction, str; int, float and fraction read their text as int(), float() and
// Fraction() do), the format spec on the rest.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "py/builtins.h"
#include "py/value.h"
#include "pyfmt/format.h"
#include "pyfrac/fraction.h"
#include "text/utf8.h"

using namespace torvik::fuzz;
using qor::py::PyValue;

namespace {

std::optional<PyValue> fuzzed_value(std::string_view line) {
    const std::size_t colon = line.find(':');
    const std::string_view kind = line.substr(0, colon);
    const std::string_view text = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    const PyValue str = qor::py::make_str(text);
    if (kind == "none") return PyValue::none();
    if (kind == "bool") return PyValue::boolean(text == "1");
    if (kind == "str") return str;
    if (kind == "complex") {
        const std::string owned(text);
        char* end = nullptr;
        const double re = std::strtod(owned.c_str(), &end);
        const double im = *end == ',' ? std::strtod(end + 1, nullptr) : 0.0;
        return PyValue::complex(re, im);
    }
    auto read = kind == "int"        ? qor::py::builtin_int(str)
                : kind == "float"    ? qor::py::builtin_float(str)
                : kind == "fraction" ? qor::py::make_fraction(str)
                                     : qor::py::builtin_int(PyValue::integer(0));
    if (!read) return std::nullopt;
    return std::move(*read);
}

// The size of the decimal exponent a fraction is written with: Fraction("2e9000") holds, and
// prints, every one of the 9,001 digits its text stands for, in its numerator or (for a
// negative exponent) its denominator. Other kinds print no more digits than their text has,
// or than a float's widest form.
std::uint64_t written_decimal_exponent(std::string_view line) {
    if (!line.starts_with("fraction:")) return 0;
    const std::size_t e_at = line.find_first_of("eE");
    if (e_at == std::string_view::npos) return 0;
    std::string_view exponent = line.substr(e_at + 1);
    if (exponent.starts_with('+') || exponent.starts_with('-')) exponent.remove_prefix(1);
    std::uint64_t magnitude = 0;
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), magnitude);
    return magnitude;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return 0;
    const std::string_view spec = input.substr(newline + 1);
    const std::string_view value_line = input.substr(0, newline);
    const std::optional<PyValue> value = fuzzed_value(value_line);
    if (!value) return 0;

    const auto parsed = qor::py::parse_format_spec(spec);
    if (parsed) require(parsed->width <= qor::py::max_format_width, "a parsed width keeps to its cap");

    const auto text = qor::py::format_value_text(*value, spec);
    if (!text) return 0;
    // The longest text a value may give: its width (a complex number pads each of its two
    // parts to the width, then adds the sign and "j"), or for each of a complex number's two
    // parts its digits (every digit of the value's own text and those its decimal exponent
    // stands for, in binary at most four bits a decimal digit and a group mark each four) plus
    // the precision's, which past its cap
    // writes no digits, and a float's widest exponent.
    const bool two_parts = value->kind() == qor::py::Kind::Complex;
    const std::uint64_t width = parsed ? (two_parts ? 2 * parsed->width + 2 : parsed->width) : 0;
    // A spec the strict reader refuses is no error by itself: the float formatter's plain form
    // reads it directly, its precision under the same cap.
    const std::uint64_t precision = parsed ? parsed->precision.value_or(0) : qor::py::max_format_precision;
    const std::size_t produced = qor::text::code_point_count(*text);
    const std::uint64_t value_digits = size + written_decimal_exponent(value_line);
    const std::uint64_t allowed = std::max<std::uint64_t>(
        width, 2 * (std::min(precision, qor::py::max_format_precision) + 5 * value_digits + 400));
    require(produced <= allowed, "a formatted text keeps to the width and precision caps", spec);
    return 0;
}

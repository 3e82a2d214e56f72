#pragma once

// The format mini-language of format() and of template fields:
// [[fill]align][sign][z][#][0][width][grouping][.precision][type].
//
// It follows Python 3 closely but not everywhere; the differences are part of this
// system's behaviour and are kept on purpose:
// - floats: the empty type with a sign, grouping or precision is the 12-digit
//   (or precision-digit) '%g' text ('+' on 1.0 gives '+1'); 'E', 'F' and 'G' write lower
//   case; '#', 'z' and the '_' grouping have no effect on floats, and without a width only
//   a leading '+' and ',' are flags, so a head such as '-.2', '#.2' or '_.2' is read
//   without its precision; a type outside the float types gives repr() instead of failing;
// - ints: 'c' ignores precision, sign, '#' and grouping, aligns left by default and refuses
//   surrogates; a precision is refused before a ',' with b, o, x or X;
// - the '0' flag fills with zeros only when no alignment is given, and a fill is never
//   grouped ('08,' on 1234 gives '0001,234');
// - a str takes only the empty format spec.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "num/big_integer.h"
#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// Widths above this make a format spec invalid, so no format spec can ask for an
// unbounded amount of padding.
inline constexpr std::uint64_t max_format_width = std::uint64_t{1} << 20;

// Precisions above this are refused wherever digits would be written for them.
inline constexpr std::uint64_t max_format_precision = 65535;
inline constexpr std::string_view precision_too_big_message = "precision too big";

struct FormatSpec {
    std::optional<std::uint64_t> precision;
    std::optional<char32_t> type;  // any code point; the formatters interpret it
    std::uint64_t width = 0;       // at most max_format_width
    char32_t fill = U' ';
    char sign = '-';       // '-', '+' or ' '
    char align = 0;        // '<', '>', '^', '=' or 0 when none was given
    char grouping = 0;     // ',', '_' or 0
    bool alternate = false;  // the '#' flag
    bool zero = false;       // the '0' flag; without an alignment it means fill '0', align '='
};

// The parsed format spec, or empty when it is invalid: a width above max_format_width or
// beyond 64 bits, a '.' without digits, a precision beyond 64 bits, or more than one code
// point left for the type. The 'z' flag is accepted and has no effect.
std::optional<FormatSpec> parse_format_spec(std::string_view spec);

// format(value, spec) as a str value. Only the empty format spec formats values that are
// not numbers (their str()); a str or such a value with any other one fails with
// `Unsupported` "format spec {spec} for this value".
PyResult<PyValue> format_value(const PyValue& value, std::string_view spec);

// format_value's text, for callers that join the pieces themselves.
PyResult<std::string> format_value_text(const PyValue& value, std::string_view spec);

// The text of a str value; the empty text for every other kind.
std::string_view str_value_text(const PyValue& value) noexcept;

// An integer as format_integer takes it: a sign and a magnitude, the magnitude a machine
// word or a big integer (whose own sign is ignored). Only a big magnitude is held to the
// 4300-digit limit of decimal text.
struct IntegerOperand {
    bool negative = false;
    std::uint64_t small = 0;
    const num::BigInteger* big = nullptr;

    static IntegerOperand of(std::int64_t value) noexcept;
    static IntegerOperand of(const num::BigInteger& value) noexcept;
};

struct IntegerFormat {
    enum class Status : std::uint8_t {
        Text,           // `text` is the result
        Failure,        // `text` is the message of a Value error
        NotAnInteger,   // an invalid format spec or a type of no integer presentation
    };
    Status status;
    std::string text;
};

// The integer presentations: '', 'd' and 'n' (decimal, no locale), 'b', 'o', 'x', 'X' and
// 'c'. Every other type, and an invalid format spec, answers NotAnInteger so that the
// caller formats the value as a float.
IntegerFormat format_integer(const IntegerOperand& value, std::string_view spec);

// A float by the format spec. Fails only for a precision above max_format_precision with
// a type that would write that many digits.
PyResult<std::string> format_float(double x, std::string_view spec);

// `x` rounded exactly to `precision` places, ties to even ("-0.00" keeps its sign); with
// `grouping`, thousands separated by ",". NaN and infinities give "nan", "inf", "-inf".
// `precision` must not exceed max_format_precision.
std::string format_fixed(double x, std::uint64_t precision, bool grouping);

// "," between every three digits of the leading digit run (after an optional "-"); the
// rest of the text is kept as it is: "-1234567.891" gives "-1,234,567.891".
std::string insert_thousands(std::string_view number);

// sign + prefix + body, filled to the width with the format spec's fill. The fill goes
// where the format spec's alignment says, or `default_align` when it gives none: '<'
// after, '>' before, '=' between prefix and body, '^' around (the smaller half on the left).
std::string pad_to_width(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                         std::string_view body, char default_align);

}  // namespace qor::py

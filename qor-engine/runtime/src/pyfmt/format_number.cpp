#include <gmp.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "num/float_text.h"
#include "py/text_forms.h"
#include "pyfmt/format.h"
#include "text/utf8.h"

namespace qor::py {

namespace {

constexpr std::string_view precision_not_allowed_message = "Precision not allowed in integer format specifier";
constexpr std::string_view char_out_of_range_message = "%c arg not in range(0x110000)";

IntegerFormat integer_text(std::string text) { return {IntegerFormat::Status::Text, std::move(text)}; }
IntegerFormat integer_failure(std::string message) { return {IntegerFormat::Status::Failure, std::move(message)}; }
IntegerFormat not_an_integer() { return {IntegerFormat::Status::NotAnInteger, {}}; }

bool is_scalar_value(const IntegerOperand& value) noexcept {
    if (value.big != nullptr || value.negative) return false;
    return value.small <= 0x10FFFF && !(value.small >= 0xD800 && value.small <= 0xDFFF);
}

// The digits of the magnitude in `base`; upper-case letters when `upper`.
std::string magnitude_digits(const IntegerOperand& value, int base, bool upper) {
    std::string digits;
    if (value.big == nullptr) {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.small, base).ptr;
        digits.assign(buffer, end);
    } else {
        const mpz_srcptr z = value.big->mpz().get_mpz_t();
        // mpz_sizeinbase may count one digit too many, and mpz_get_str writes a "-" and a NUL.
        digits.resize_and_overwrite(mpz_sizeinbase(z, base) + 2, [&](char* buffer, std::size_t) {
            mpz_get_str(buffer, upper ? -base : base, z);
            std::size_t size = std::char_traits<char>::length(buffer);
            if (buffer[0] == '-') {
                std::char_traits<char>::move(buffer, buffer + 1, size - 1);
                --size;
            }
            return size;
        });
        return digits;
    }
    if (upper)
        for (char& c : digits)
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return digits;
}

// The digits split into groups of `group` counted from the right, joined by `separator`.
std::string group_digits(std::string_view digits, char separator, std::size_t group) {
    std::string out;
    out.reserve(digits.size() + digits.size() / group);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % group == 0) out += separator;
        out += digits[i];
    }
    return out;
}

bool is_ascii_letter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The precision a plain-form head gives: "." then an optional "+" and a run of ASCII digits
// that fits 64 bits; anything else gives none.
std::optional<std::uint64_t> head_precision(std::string_view head) {
    if (head.empty() || head[0] != '.') return std::nullopt;
    std::size_t position = 1;
    if (position < head.size() && head[position] == '+') ++position;
    if (position == head.size()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(head.data() + position, head.data() + head.size(), value);
    if (error != std::errc() || end != head.data() + head.size()) return std::nullopt;
    return value;
}

// The text `write(first, last)` puts in a buffer of `capacity` chars, returning its end.
// The usual short texts are written on the stack and copied once.
std::string with_text_buffer(std::size_t capacity, const auto& write) {
    constexpr std::size_t stack_capacity = 512;
    if (capacity <= stack_capacity) {
        char buffer[stack_capacity];
        return std::string(buffer, write(buffer, buffer + capacity));
    }
    std::string out;
    out.resize_and_overwrite(capacity,
                             [&](char* buffer, std::size_t size) { return write(buffer, buffer + size) - buffer; });
    return out;
}

// '%.{p}e' for a finite x: one digit, the point and p digits, then a signed exponent of at
// least two digits. Digits are those of the exact value rounded to p + 1 figures.
std::string scientific(double x, std::uint64_t precision) {
    return with_text_buffer(precision + 32, [&](char* first, char* last) {
        return std::to_chars(first, last, x, std::chars_format::scientific, static_cast<int>(precision)).ptr;
    });
}

// The float formatters the plain form knows; every other type shows the float's repr.
bool writes_precision_digits(char type) noexcept {
    switch (type) {
        case 0:
        case 'f':
        case 'F':
        case '%':
        case 'e':
        case 'E':
        case 'g':
        case 'G': return true;
        default: return false;
    }
}

// The float text read from a format spec by its plain form: an optional leading "+"
// (sign) and "," (grouping), then a head and a type that starts at the first ASCII letter
// or "%". Nothing else in the text is read as a flag; the only precision is a head of
// "." and digits.
PyResult<std::string> plain_float(double x, std::string_view spec) {
    std::size_t position = 0;
    const bool plus = position < spec.size() && spec[position] == '+';
    if (plus) ++position;
    const bool grouping = position < spec.size() && spec[position] == ',';
    if (grouping) ++position;
    const std::string_view rest = spec.substr(position);
    std::size_t cut = 0;
    while (cut < rest.size() && !is_ascii_letter(rest[cut]) && rest[cut] != '%') ++cut;
    const std::string_view head = rest.substr(0, cut);
    const std::string_view type = rest.substr(cut);  // starts with an ASCII character

    std::string text;
    const char type_char = type.size() == 1 ? type[0] : type.empty() ? 0 : '?';
    const std::optional<std::uint64_t> precision = head_precision(head);
    if (precision && *precision > max_format_precision && type.size() <= 1 && writes_precision_digits(type_char))
        return value_error(std::string(precision_too_big_message));
    const auto p = [&](unsigned fallback) { return precision ? static_cast<unsigned>(*precision) : fallback; };
    switch (type_char) {
        case 0:
            text = num::format_significant(x, p(12));
            if (grouping) text = insert_thousands(text);
            break;
        case 'f':
        case 'F': text = format_fixed(x, p(6), grouping); break;
        case '%':
            text = format_fixed(x * 100.0, p(6), grouping);
            text += '%';
            break;
        case 'e':
        case 'E': text = std::isfinite(x) ? scientific(x, p(6)) : num::format_significant(x, 6); break;
        case 'g':
        case 'G':
            text = num::format_significant(x, p(6));
            if (grouping) text = insert_thousands(text);
            break;
        default: text = num::float_repr(x); break;
    }
    if (plus && (text.empty() || text[0] != '-')) text.insert(0, 1, '+');
    return text;
}

}  // namespace

IntegerOperand IntegerOperand::of(std::int64_t value) noexcept {
    const bool negative = value < 0;
    const auto bits = static_cast<std::uint64_t>(value);
    return {negative, negative ? ~bits + 1 : bits, nullptr};
}

IntegerOperand IntegerOperand::of(const num::BigInteger& value) noexcept {
    return {value.sign() < 0, 0, &value};
}

IntegerFormat format_integer(const IntegerOperand& value, std::string_view spec_text) {
    const std::optional<FormatSpec> parsed = parse_format_spec(spec_text);
    if (!parsed) return not_an_integer();
    const FormatSpec& spec = *parsed;
    int base = 10;
    bool upper = false;
    std::string_view prefix;
    switch (spec.type.value_or(U'd')) {
        case U'd':
        case U'n': break;
        case U'b':
            base = 2;
            prefix = "0b";
            break;
        case U'o':
            base = 8;
            prefix = "0o";
            break;
        case U'x':
            base = 16;
            prefix = "0x";
            break;
        case U'X':
            base = 16;
            upper = true;
            prefix = "0X";
            break;
        case U'c': {
            // A character ignores precision, sign, '#' and grouping.
            if (!is_scalar_value(value)) return integer_failure(std::string(char_out_of_range_message));
            std::string character;
            text::append_utf8(character, static_cast<char32_t>(value.small));
            return integer_text(pad_to_width(spec, {}, {}, character, '<'));
        }
        default: return not_an_integer();
    }
    if (spec.precision) return integer_failure(std::string(precision_not_allowed_message));
    if (spec.grouping == ',' && base != 10) {
        std::string type;
        text::append_utf8(type, *spec.type);
        return integer_failure("Cannot specify ',' with '" + type + "'.");
    }

    std::string digits;
    if (base == 10 && value.big != nullptr) {
        // Decimal text of a big integer is held to the digit limit, judged from its bit length.
        auto text = big_int_to_text(*value.big);
        if (!text) return integer_failure(std::move(text.error().message));
        digits = std::move(*text);
        if (value.negative) digits.erase(0, 1);
    } else {
        digits = magnitude_digits(value, base, upper);
    }
    if (spec.grouping != 0) digits = group_digits(digits, spec.grouping, base == 10 ? 3 : 4);

    std::string_view sign;
    if (value.negative) sign = "-";
    else if (spec.sign == '+') sign = "+";
    else if (spec.sign == ' ') sign = " ";
    if (!spec.alternate) prefix = {};
    return integer_text(pad_to_width(spec, sign, prefix, digits, '>'));
}

std::string format_fixed(double x, std::uint64_t precision, bool grouping) {
    if (!std::isfinite(x)) return num::format_significant(x, 6);
    // The whole part of a double has at most 309 digits.
    std::string out = with_text_buffer(precision + 320, [&](char* first, char* last) {
        return std::to_chars(first, last, x, std::chars_format::fixed, static_cast<int>(precision)).ptr;
    });
    if (grouping) return insert_thousands(out);
    return out;
}

PyResult<std::string> format_float(double x, std::string_view spec) {
    if (spec.empty()) return num::float_repr(x);
    const std::optional<FormatSpec> parsed = parse_format_spec(spec);
    if (!parsed || (parsed->width == 0 && parsed->align == 0 && parsed->sign != ' ')) return plain_float(x, spec);

    // The padded form: the number comes from a format spec reduced to the parts the plain
    // form reads, and its sign is set apart so that '=' puts the fill after it.
    std::string reduced;
    if (parsed->sign == '+') reduced += '+';
    if (parsed->grouping != 0) reduced += parsed->grouping;
    if (parsed->precision) {
        reduced += '.';
        reduced += std::to_string(*parsed->precision);
    }
    if (parsed->type) text::append_utf8(reduced, *parsed->type);
    const std::string text = reduced.empty() ? num::float_repr(x) : TRY(plain_float(x, reduced));

    std::string_view sign;
    std::string_view body = text;
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
        sign = body.substr(0, 1);
        body.remove_prefix(1);
    } else if (parsed->sign == ' ') {
        sign = " ";
    }
    return pad_to_width(*parsed, sign, {}, body, '>');
}

}  // namespace qor::py

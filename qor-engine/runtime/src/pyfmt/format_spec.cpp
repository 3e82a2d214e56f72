/*
 * Parses a format spec and lays out padded text. parse_format_spec reads each field at most once,
 * strictly left to right, so a flag out of order is left for the type and fails the one-code-point
 * check; pad_to_width measures in code points and splits the padding by alignment.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pyfmt/format.h"
#include "text/utf8.h"

namespace qor::py {

namespace {

bool is_align(char32_t c) noexcept { return c == U'<' || c == U'>' || c == U'=' || c == U'^'; }

bool is_ascii_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Reads the run of ASCII digits at `position` (possibly empty) into `value`; false when
// it does not fit 64 bits.
bool read_digit_run(std::string_view text, std::size_t& position, std::uint64_t& value) noexcept {
    value = 0;
    for (; position < text.size() && is_ascii_digit(text[position]); ++position) {
        const auto digit = static_cast<std::uint64_t>(text[position] - '0');
        // Rejects the step before value * 10 + digit would exceed UINT64_MAX, so the multiply
        // never wraps.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

void append_fill(std::string& out, const std::string& fill, std::uint64_t count) {
    if (fill.size() == 1) {
        out.append(count, fill[0]);
        return;
    }
    for (std::uint64_t i = 0; i < count; ++i) out += fill;
}

}  // namespace

std::optional<FormatSpec> parse_format_spec(std::string_view spec) {
    FormatSpec out;
    std::size_t position = 0;
    if (!spec.empty()) {
        std::size_t after_first = 0;
        const char32_t first = text::next_code_point(spec, after_first);
        // Any code point followed by an alignment char is a fill, so "<<" gives fill '<' and align
        // '<'; otherwise the first char may be the alignment alone.
        if (after_first < spec.size() && is_align(static_cast<unsigned char>(spec[after_first]))) {
            out.fill = first;
            out.align = spec[after_first];
            position = after_first + 1;
        } else if (is_align(first)) {
            out.align = static_cast<char>(first);
            position = after_first;
        }
    }
    const auto next_is = [&](char c) { return position < spec.size() && spec[position] == c; };

    if (next_is('+') || next_is('-') || next_is(' ')) out.sign = spec[position++];
    if (next_is('z')) ++position;
    if (next_is('#')) {
        out.alternate = true;
        ++position;
    }
    if (next_is('0')) {
        out.zero = true;
        ++position;
    }
    // An empty run leaves width 0; with "08" the '0' is read as the flag, then the width is 8.
    if (!read_digit_run(spec, position, out.width) || out.width > max_format_width) return std::nullopt;
    if (next_is(',') || next_is('_')) out.grouping = spec[position++];
    if (next_is('.')) {
        ++position;
        const std::size_t digits_start = position;
        std::uint64_t precision = 0;
        // A '.' must be followed by at least one digit, so ".f" is invalid.
        if (!read_digit_run(spec, position, precision) || position == digits_start) return std::nullopt;
        out.precision = precision;
    }
    if (position < spec.size()) {
        out.type = text::next_code_point(spec, position);
        if (position != spec.size()) return std::nullopt;
    }
    // The '0' flag takes effect only here, after the whole spec is read, and an explicit alignment
    // keeps its own fill.
    if (out.zero && out.align == 0) {
        out.fill = U'0';
        out.align = '=';
    }
    return out;
}

std::string pad_to_width(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                         std::string_view body, char default_align) {
    std::string out;
    const std::uint64_t length = text::code_point_count(sign) + text::code_point_count(prefix) + text::code_point_count(body);
    // Width is measured in code points, not bytes; a width not above the length adds no fill.
    if (spec.width <= length) {
        out.reserve(sign.size() + prefix.size() + body.size());
        out.append(sign).append(prefix).append(body);
        return out;
    }
    const std::uint64_t padding = spec.width - length;
    std::uint64_t before = 0, between = 0, after = 0;
    switch (spec.align != 0 ? spec.align : default_align) {
        case '<': after = padding; break;
        case '=': between = padding; break;
        // The odd unit of padding goes on the right: a padding of 5 gives 2 before and 3 after.
        case '^':
            before = padding / 2;
            after = padding - before;
            break;
        default: before = padding; break;
    }
    std::string fill;
    text::append_utf8(fill, spec.fill);
    out.reserve(sign.size() + prefix.size() + body.size() + padding * fill.size());
    append_fill(out, fill, before);
    out.append(sign).append(prefix);
    append_fill(out, fill, between);
    out.append(body);
    append_fill(out, fill, after);
    return out;
}

std::string insert_thousands(std::string_view number) {
    std::string out;
    // Only a leading '-' is carried ahead of the digit run; with "+1234" the run is empty and the
    // text is kept as it is.
    const std::size_t sign = !number.empty() && number[0] == '-' ? 1 : 0;
    std::size_t run_end = sign;
    while (run_end < number.size() && is_ascii_digit(number[run_end])) ++run_end;
    const std::size_t run = run_end - sign;
    out.reserve(number.size() + run / 3);
    out.append(number.substr(0, sign));
    for (std::size_t i = 0; i < run; ++i) {
        // A comma goes before each digit whose count of remaining digits is a multiple of three,
        // so "1234567" gives "1,234,567".
        if (i > 0 && (run - i) % 3 == 0) out += ',';
        out += number[sign + i];
    }
    out.append(number.substr(run_end));
    return out;
}

}  // namespace qor::py

#include "num/float_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <climits>
#include <cmath>
#include <cstring>

namespace qor::num {
namespace {

// No double has more significant digits than this in its exact decimal expansion
// (the greatest subnormal has exactly this many); past it every digit is zero.
constexpr unsigned kMaxExactDigits = 767;

// Room for std::to_chars scientific output of `digits` digits, "d.ddd...e-324",
// and for any layout write_decimal makes of them, sign included.
constexpr std::size_t text_capacity(std::size_t digits) { return digits + 16; }

// Shortest round-trip digits of a double never number more than 17.
constexpr std::size_t kShortestCapacity = text_capacity(17);

// Digits d1..dn, contiguous but not owned, and the exponent of d1.
struct DigitRun {
    char* digits;
    std::size_t size;
    int exponent;
};

// Splits what std::to_chars writes in scientific form, "d.ddde+XX" or "de-XXX",
// into digits and exponent. The leading digit is copied over the point, which
// joins the digits into one run without shifting the rest.
DigitRun split_scientific(char* first, char* last) {
    char* const e = std::find(first + 1, last, 'e');
    char* digits = first;
    if (e - first > 1) {
        first[1] = first[0];
        digits = first + 1;
    }
    int magnitude = 0;
    for (const char* p = e + 2; p != last; ++p) magnitude = magnitude * 10 + (*p - '0');
    return {digits, static_cast<std::size_t>(e - digits), e[1] == '-' ? -magnitude : magnitude};
}

// `buf` must hold kShortestCapacity chars. Zero comes out as digits "0", exponent 0.
DigitRun shortest_run(char* buf, double abs) {
    return split_scientific(buf, std::to_chars(buf, buf + kShortestCapacity, abs,
                                               std::chars_format::scientific).ptr);
}

// `buf` must hold text_capacity(significant) chars; `significant` >= 1.
DigitRun rounded_run(char* buf, double abs, unsigned significant) {
    const auto end = std::to_chars(buf, buf + text_capacity(significant), abs,
                                   std::chars_format::scientific, static_cast<int>(significant - 1));
    return split_scientific(buf, end.ptr);
}

// Python's two float layouts differ only in where scientific notation starts and
// whether a whole number keeps ".0". Writes at most sign + max(n, exponent + 1) + 7 chars.
char* write_decimal(char* out, bool negative, const DigitRun& run, int scientific_from,
                    bool whole_keeps_point) {
    const char* const d = run.digits;
    const std::size_t n = run.size;
    const int e = run.exponent;
    if (negative) *out++ = '-';
    if (e < -4 || e >= scientific_from) {
        *out++ = d[0];
        if (n > 1) {
            *out++ = '.';
            out = std::copy(d + 1, d + n, out);
        }
        *out++ = 'e';
        *out++ = e < 0 ? '-' : '+';
        const unsigned magnitude = e < 0 ? -static_cast<unsigned>(e) : static_cast<unsigned>(e);
        if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
        *out++ = static_cast<char>('0' + magnitude / 10 % 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
        return out;
    }
    if (e < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -e - 1, '0');
        return std::copy(d, d + n, out);
    }
    const std::size_t whole = static_cast<std::size_t>(e) + 1;
    if (n <= whole) {
        out = std::copy(d, d + n, out);
        out = std::fill_n(out, whole - n, '0');
        if (whole_keeps_point) {
            *out++ = '.';
            *out++ = '0';
        }
        return out;
    }
    out = std::copy(d, d + whole, out);
    *out++ = '.';
    return std::copy(d + whole, d + n, out);
}

std::string non_finite_text(double x) { return std::isnan(x) ? "nan" : x < 0 ? "-inf" : "inf"; }

}  // namespace

DecimalDigits shortest_digits(double finite_nonzero_abs) {
    char buf[kShortestCapacity];
    const DigitRun run = shortest_run(buf, finite_nonzero_abs);
    return {std::string(run.digits, run.size), run.exponent};
}

DigitView shortest_digits_view(char (&buffer)[shortest_digits_capacity], double finite_nonzero_abs) {
    static_assert(shortest_digits_capacity == kShortestCapacity);
    const DigitRun run = shortest_run(buffer, finite_nonzero_abs);
    return {std::string_view(run.digits, run.size), run.exponent};
}

DecimalDigits rounded_digits(double finite_nonzero_abs, unsigned significant) {
    // to_chars takes the precision as an int; no real request comes near the cap.
    const unsigned q = std::clamp(significant, 1u, static_cast<unsigned>(INT_MAX / 2));
    DecimalDigits result;
    result.digits.resize_and_overwrite(text_capacity(q), [&](char* buf, std::size_t) {
        const DigitRun run = rounded_run(buf, finite_nonzero_abs, q);
        result.exponent = run.exponent;
        std::memmove(buf, run.digits, run.size);
        return run.size;
    });
    return result;
}

std::string float_repr(double x) {
    std::string text;
    append_float_repr(text, x);
    return text;
}

void append_float_repr(std::string& out, double x) {
    if (!std::isfinite(x)) {
        out += non_finite_text(x);
        return;
    }
    // A whole number below the scientific threshold is its integer digits and ".0"; such
    // numbers are common in lists typed by hand, and the integer path is several times faster.
    if (std::fabs(x) < 1e16 && x == std::trunc(x)) {
        if (std::signbit(x)) out += '-';
        char digits[20];
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(std::fabs(x))).ptr;
        out.append(digits, end).append(".0");
        return;
    }
    // Zeros need no branch: their digits are "0" at exponent 0, which lays out as "0.0".
    char digits[kShortestCapacity];
    const DigitRun run = shortest_run(digits, std::fabs(x));
    char text[kShortestCapacity];
    out.append(text, write_decimal(text, std::signbit(x), run, 16, true));
}

std::string format_significant(double x, unsigned p) {
    if (!std::isfinite(x)) return non_finite_text(x);
    // Precision is clamped to kMaxExactDigits: more only adds zeros that are stripped, and
    // no exponent reaches it, so the text is unchanged while the buffers stay bounded.
    const unsigned q = std::clamp(p, 1u, kMaxExactDigits);
    char digits[text_capacity(kMaxExactDigits)];
    DigitRun run = rounded_run(digits, std::fabs(x), q);
    while (run.size > 1 && run.digits[run.size - 1] == '0') --run.size;
    char text[text_capacity(kMaxExactDigits)];
    return std::string(text, write_decimal(text, std::signbit(x), run, static_cast<int>(q), false));
}

}  // namespace qor::num

#include "figures/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace qor::figures {
namespace {

// Room for the longest fixed text: 309 integer digits of the largest double, or the 324
// decimals of the smallest subnormal's shortest form, or 40 decimals after a sign.
constexpr std::size_t fixed_capacity = 400;

// Non-finite values have no digits to write.
bool append_non_finite(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

}  // namespace

void append_shortest_number(std::string& out, double value) {
    if (append_non_finite(out, value)) return;
    char buffer[fixed_capacity];
    const auto written = std::to_chars(buffer, buffer + fixed_capacity, value, std::chars_format::fixed);
    out.append(buffer, static_cast<std::size_t>(written.ptr - buffer));
}

std::string shortest_number_text(double value) {
    std::string out;
    append_shortest_number(out, value);
    return out;
}

namespace {

// Most numbers a chart writes are pixel coordinates and opacities with one or two decimals.
// Scaled by 10^decimals they stay below 2^32, where the product is within 5e-7 of the exact
// one; a product clearly away from a half then rounds as the exact decimal does, and is
// written from an integer. A possible tie, and every other number, takes the exact conversion.
bool append_small_fixed(std::string& out, double value, int decimals) {
    static constexpr std::array<std::uint64_t, 4> scales{1, 10, 100, 1000};
    if (decimals < 0 || decimals >= static_cast<int>(scales.size())) return false;
    const double scaled = std::fabs(value) * static_cast<double>(scales[static_cast<std::size_t>(decimals)]);
    if (!(scaled < 4e9)) return false;
    const double below = std::floor(scaled);
    const double past_half = scaled - below - 0.5;
    if (std::fabs(past_half) < 1e-6) return false;
    const auto rounded = static_cast<std::uint64_t>(below) + (past_half > 0 ? 1 : 0);

    // Digits from the last one backwards, the point placed `decimals` digits from the end.
    char digits[32];
    char* start = digits + sizeof digits;
    std::uint64_t rest = rounded;
    for (int written = 0; rest > 0 || written <= decimals; ++written) {
        if (written == decimals && decimals > 0) *--start = '.';
        *--start = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    if (std::signbit(value)) *--start = '-';
    out.append(start, static_cast<std::size_t>(digits + sizeof digits - start));
    return true;
}

}  // namespace

void append_fixed_number(std::string& out, double value, int decimals) {
    if (append_non_finite(out, value) || append_small_fixed(out, value, decimals)) return;
    char buffer[fixed_capacity];
    const auto written =
        std::to_chars(buffer, buffer + fixed_capacity, value, std::chars_format::fixed, std::clamp(decimals, 0, 40));
    out.append(buffer, static_cast<std::size_t>(written.ptr - buffer));
}

std::string fixed_number_text(double value, int decimals) {
    std::string out;
    append_fixed_number(out, value, decimals);
    return out;
}

}  // namespace qor::figures

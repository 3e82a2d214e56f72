#include "figures/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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
    out.append(buffer, written.ptr);
}

std::string shortest_number_text(double value) {
    std::string out;
    append_shortest_number(out, value);
    return out;
}

void append_fixed_number(std::string& out, double value, int decimals) {
    if (append_non_finite(out, value)) return;
    char buffer[fixed_capacity];
    const auto written =
        std::to_chars(buffer, buffer + fixed_capacity, value, std::chars_format::fixed, std::clamp(decimals, 0, 40));
    out.append(buffer, written.ptr);
}

std::string fixed_number_text(double value, int decimals) {
    std::string out;
    append_fixed_number(out, value, decimals);
    return out;
}

}  // namespace qor::figures

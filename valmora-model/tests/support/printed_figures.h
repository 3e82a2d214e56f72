#pragma once

// Values that a statement prints to a few figures: the computed double must round to them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace valmora::printed_figures {

// Half a unit of the last printed digit, for text such as "0.547506" or "-0.000205882".
inline double half_last_digit(std::string_view printed) {
    const std::size_t point = printed.find('.');
    const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(printed.size() - point - 1);
    return 0.5 * std::pow(10.0, -decimals);
}

inline void expect_printed(double actual, std::string_view printed, const std::string& what) {
    const double stated = std::strtod(std::string(printed).c_str(), nullptr);
    EXPECT_LE(std::fabs(actual - stated), half_last_digit(printed)) << what << ": " << actual << " printed as " << printed;
}

}  // namespace valmora::printed_figures

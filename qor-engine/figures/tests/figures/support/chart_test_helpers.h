#pragma once

// Small builders and counters the chart tests share.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/records.h"

namespace qor::figures::testing {

// How many times `part` occurs in `text`, occurrences not overlapping.
inline std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// What kind of variation a test wants: its flags, its step, its declared bounds and any
// explicit sample points.
struct VariationKind {
    bool whole = false;
    bool wide = false;
    bool log = false;
    std::optional<double> step{};
    std::optional<double> min{};
    std::optional<double> max{};
    std::optional<std::vector<double>> points{};
};

inline Variation variation(double value, const VariationKind& kind = {}) {
    Variation v;
    v.value = value;
    v.whole_number = kind.whole;
    v.wide = kind.wide;
    v.logarithmic = kind.log;
    v.fixed_step = kind.step.has_value();
    v.step = kind.step.value_or(0.0);
    v.has_min = kind.min.has_value();
    v.min = kind.min.value_or(0.0);
    v.has_max = kind.max.has_value();
    v.max = kind.max.value_or(0.0);
    v.sample_points = kind.points;
    return v;
}

}  // namespace qor::figures::testing

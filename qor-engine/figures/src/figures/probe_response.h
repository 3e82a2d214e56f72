#pragma once

// How strongly the answer reacts to a probe. The answer at the entered inputs is the
// baseline: the numbers of the outputs a figure would plot (or every numeric output) and
// the short texts of up to four text outputs. Each answered probe point is read the same
// way, and the response is the largest relative change of a number, plus one when any
// followed text changed.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "figures/records.h"

namespace qor::figures {

// Most whole outputs compared, and most text outputs followed, while probing.
inline constexpr std::size_t max_value_selectors = 12;
inline constexpr std::size_t max_followed_texts = 4;

// A response at or below this is no reaction.
inline constexpr double reaction_threshold = 1e-9;

// True when the context plots entries of a list output rather than whole outputs.
bool plots_entries(const FigureContext& context);

// What probe points are compared with: which numbers and which texts, and their values in
// the answer at the entered inputs (absent when not a finite number or not a short text).
struct ProbeBaseline {
    std::vector<OutputSelector> value_selectors;
    std::vector<std::optional<double>> base_values;
    std::vector<std::string> text_outputs;
    std::vector<std::optional<std::string>> base_texts;
};
ProbeBaseline probe_baseline(const FigureContext& context);

// One answered probe point, read as the baseline is.
struct ProbeRecord {
    std::vector<std::optional<double>> values;
    std::vector<std::optional<std::string>> texts;
};
ProbeRecord probe_record(const ProbeBaseline& baseline, std::span<const OutputValue> outputs);

// The response of one probe over its answered points: per value selector the largest
// |y - y0| / (|y0| + |y|) where both numbers exist, per followed text whether it ever
// differed from its base (present against absent counts), and the whole response: the
// largest of the former plus one when any text changed.
struct ProbeResponse {
    double response = 0.0;
    std::vector<double> selector_responses;
    std::vector<bool> texts_changed;
};
ProbeResponse probe_response(const ProbeBaseline& baseline, std::span<const ProbeRecord> records);

}  // namespace qor::figures

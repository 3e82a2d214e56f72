/*
 * Scores how strongly a probe moves the answer. probe_baseline fixes which numbers and texts are
 * followed and reads their values at the entered inputs. Each probe record must be read through
 * that same baseline, because probe_response pairs base and record entries by index.
 * probe_response folds the records into per-number largest relative changes and per-text change
 * flags, then into one response.
 */
#include "figures/probe_response.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "figures/figure_texts.h"
#include "figures/outputs.h"

namespace qor::figures {

namespace {

// Keeps the relative change finite when both numbers are zero.
constexpr double tiny = 1e-300;

// When entries are plotted, the plotted selectors are followed as given; otherwise up to twelve
// finite-number outputs are followed whole, in output order.
std::vector<OutputSelector> value_selectors(const FigureContext& context) {
    if (plots_entries(context)) return context.selectors;
    std::vector<OutputSelector> selectors;
    for (const OutputValue& output : context.outputs) {
        if (selectors.size() == max_value_selectors) break;
        if (finite_json_number(output.value)) selectors.push_back({output.symbol, std::nullopt});
    }
    return selectors;
}

// The context's text output first, then every other output with a short text, except the
// exact forms of numbers.
std::vector<std::string> followed_text_outputs(const FigureContext& context) {
    std::vector<std::string> names;
    // The context's text output comes first whether or not its value is a short text; its base
    // text may then be absent.
    if (context.text_output) names.push_back(*context.text_output);
    for (const OutputValue& output : context.outputs) {
        // The cap of four counts the context's text output.
        if (names.size() >= max_followed_texts) break;
        if (!short_text_value(output.value) || std::string_view(output.symbol).ends_with("_exact")) continue;
        // Duplicates are skipped, so the context's text output is never followed twice.
        if (std::ranges::find(names, output.symbol) == names.end()) names.push_back(output.symbol);
    }
    return names;
}

// A missing output and a value that is not a short text both give nothing.
std::optional<std::string> short_text_of(std::span<const OutputValue> outputs, const std::string& name) {
    const OutputValue* output = find_output_value(outputs, name);
    return output ? short_text_value(output->value) : std::nullopt;
}

// The relative change; NaN (both numbers beyond half the double range) compares as no change.
void keep_larger_change(double& largest, double y0, double y) {
    // The change never exceeds 1: y0 = 2 and y = 3 give 1/5 = 0.2, y0 = 0 and y = 5 give 1, and y0
    // = -1 and y = 1 give 1. When both are zero the quotient is 0 rather than NaN.
    const double change = std::fabs(y - y0) / (std::fabs(y0) + std::fabs(y) + tiny);
    if (change > largest) largest = change;
}

}  // namespace

bool plots_entries(const FigureContext& context) {
    // An empty selector list gives false.
    return !context.selectors.empty() &&
           std::ranges::all_of(context.selectors, [](const OutputSelector& s) { return s.entry.has_value(); });
}

ProbeBaseline probe_baseline(const FigureContext& context) {
    // Fields in declaration order: selectors, their base values, followed text names, their base
    // texts.
    ProbeBaseline baseline{value_selectors(context), {}, followed_text_outputs(context), {}};
    for (const OutputSelector& selector : baseline.value_selectors) {
        baseline.base_values.push_back(output_number(context.outputs, selector));
    }
    for (const std::string& name : baseline.text_outputs)
        baseline.base_texts.push_back(short_text_of(context.outputs, name));
    return baseline;
}

ProbeRecord probe_record(const ProbeBaseline& baseline, std::span<const OutputValue> outputs) {
    ProbeRecord record;
    record.values.reserve(baseline.value_selectors.size());
    for (const OutputSelector& selector : baseline.value_selectors)
        record.values.push_back(output_number(outputs, selector));
    record.texts.reserve(baseline.text_outputs.size());
    for (const std::string& name : baseline.text_outputs) record.texts.push_back(short_text_of(outputs, name));
    return record;
}

ProbeResponse probe_response(const ProbeBaseline& baseline, std::span<const ProbeRecord> records) {
    ProbeResponse result;
    // Every response starts at zero, so a probe without records scores 0.
    result.selector_responses.assign(baseline.base_values.size(), 0.0);
    result.texts_changed.assign(baseline.base_texts.size(), false);
    for (const ProbeRecord& record : records) {
        for (std::size_t k = 0; k < result.selector_responses.size() && k < record.values.size(); ++k) {
            // Only pairs where both numbers exist count; a number that appears or disappears
            // changes nothing here.
            if (baseline.base_values[k] && record.values[k]) {
                keep_larger_change(result.selector_responses[k], *baseline.base_values[k], *record.values[k]);
            }
        }
        for (std::size_t t = 0; t < result.texts_changed.size() && t < record.texts.size(); ++t) {
            // Optionals compare by presence and then by text, so a text turning absent counts as a
            // change.
            if (record.texts[t] != baseline.base_texts[t]) result.texts_changed[t] = true;
        }
    }
    for (const double r : result.selector_responses) result.response = std::max(result.response, r);
    // Numeric changes are at most 1, so adding 1 ranks any text change above every number change:
    // a 0.3 change plus a changed text scores 1.3.
    if (std::ranges::find(result.texts_changed, true) != result.texts_changed.end()) result.response += 1.0;
    return result;
}

}  // namespace qor::figures

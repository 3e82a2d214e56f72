/*
 * Builds bar-chart figures from the computed values themselves. values_bar_figure tries the
 * outputs in answer order and returns the first one that entries_figure can chart: an object of
 * finite numbers that is not a complex number. side_by_side_values gathers the finite numeric
 * outputs, keeps those of the most common unit and charts them as one bar group. Both hand
 * category labels, a single BarGroup and an axis title to bar_chart, and write a caption that
 * lists each charted value.
 */
#include "figures/value_figures.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "figures/bar_chart.h"
#include "figures/computed_title.h"
#include "figures/figure_texts.h"
#include "figures/outputs.h"
#include "json/map_find.h"
#include "num/float_text.h"
#include "text/text_helpers.h"

namespace qor::figures {
namespace {

constexpr std::size_t most_entries = 30;          // an object with more is a table, not a few values
// Category labels are cut to these lengths, but the caption's list keeps the full keys and
// symbols.
constexpr std::size_t entry_label_characters = 10;
constexpr std::size_t most_side_by_side = 12;
constexpr std::size_t output_label_characters = 12;
constexpr unsigned value_digits = 4;

// Any object holding both re and im members counts as a complex number, whatever other members it
// has.
bool is_complex_number(const json::JsonValue& value) {
    return json::json_map_find(value, "re").has_value() && json::json_map_find(value, "im").has_value();
}

// The selector names only the output's symbol and leaves its second field empty, so the caption
// describes the whole output.
std::string whole_output_caption(const FigureContext& context, const OutputValue& output) {
    return selector_caption(context.outputs, OutputSelector{output.symbol, std::nullopt});
}

struct Entry {
    std::string_view key;
    double value;
};

// min_count is checked twice: first against the member count, then against the members that are
// finite numbers. An object of 5 members with 3 numbers passes the first check for min_count 4 but
// fails the second. Bars follow the object's member order.
std::optional<FigureContent> entries_figure(const FigureContext& context, const OutputValue& output,
                                            std::size_t min_count) {
    const json::JsonValue& value = output.value;
    if (!value.is_object() || is_complex_number(value)) return std::nullopt;
    const json::JsonObject& members = value.members();
    if (members.size() < min_count || members.size() > most_entries) return std::nullopt;
    std::vector<Entry> entries;
    for (const json::JsonMember& member : members) {
        if (const std::optional<double> number = finite_json_number(member.second)) entries.push_back({member.first, *number});
    }
    // With min_count 0, the empty check keeps an object that has no finite numbers from being
    // drawn.
    if (entries.size() < min_count || entries.empty()) return std::nullopt;  // nothing to draw

    // The full caption titles the axis; the figure title and caption text use only the part before
    // a parenthesis.
    const std::string caption_text = whole_output_caption(context, output);
    const std::string meaning = text_before_parenthesis(caption_text);
    std::vector<std::string> categories;
    BarGroup group{output.symbol, {}};
    categories.reserve(entries.size());
    group.values.reserve(entries.size());
    std::string listed;
    // Each entry adds "key value" to the list, with entries joined by a comma and a blank.
    for (const Entry& entry : entries) {
        categories.push_back(text::truncate_text(entry.key, entry_label_characters));
        group.values.emplace_back(entry.value);
        if (!listed.empty()) listed += ", ";
        listed += entry.key;
        listed += ' ';
        listed += num::format_significant(entry.value, value_digits);
    }
    FigureContent figure;
    figure.body = bar_chart(categories, std::span(&group, 1), {}, "", caption_text, context.summary);
    figure.title = computed_title(meaning);
    figure.caption = text::capitalize_first(meaning) + " for your inputs: " + listed + ".";
    return figure;
}

struct NumericOutput {
    const OutputValue* output;
    double value;
};

}  // namespace

// The first output that yields a figure wins, and later outputs are not tried.
std::optional<FigureContent> values_bar_figure(const FigureContext& context, std::size_t min_count) {
    for (const OutputValue& output : context.outputs) {
        if (std::optional<FigureContent> figure = entries_figure(context, output, min_count)) return figure;
    }
    return std::nullopt;
}

// Only outputs whose value is a finite number take part; objects and texts are passed over.
std::optional<FigureContent> side_by_side_values(const FigureContext& context, std::size_t min_count) {
    std::vector<NumericOutput> numeric;
    for (const OutputValue& output : context.outputs) {
        if (const std::optional<double> number = finite_json_number(output.value)) numeric.push_back({&output, *number});
    }
    if (numeric.empty()) return std::nullopt;

    // The largest group of one unit; between groups of equal size, the unit met first in the
    // answer's order.
    std::string_view unit;
    // Units m, s, m, s, kg give groups of 2, 2 and 1. s ties with m but is not larger, so m stays.
    std::size_t largest = 0;
    for (std::size_t i = 0; i < numeric.size(); ++i) {
        const std::string_view candidate = numeric[i].output->unit;
        bool met_before = false;
        // A unit already met at an earlier index was counted then, so each unit is counted once.
        for (std::size_t j = 0; j < i && !met_before; ++j) met_before = numeric[j].output->unit == candidate;
        if (met_before) continue;
        std::size_t size = 0;
        for (const NumericOutput& item : numeric) size += item.output->unit == candidate ? 1 : 0;
        if (size > largest) {
            largest = size;
            unit = candidate;
        }
    }
    // Any numeric output makes largest at least 1, so only a min_count above the biggest group
    // stops here.
    if (largest < min_count) return std::nullopt;

    // At most 12 bars, taken in answer order. largest still counts the whole group, so the title
    // and subject follow the full group size even when bars are cut.
    std::vector<const NumericOutput*> shown;
    for (const NumericOutput& item : numeric) {
        if (item.output->unit == unit && shown.size() < most_side_by_side) shown.push_back(&item);
    }
    std::vector<std::string> categories;
    BarGroup group;
    std::string listed;
    for (const NumericOutput* item : shown) {
        const OutputValue& output = *item->output;
        categories.push_back(text::truncate_text(output.symbol, output_label_characters));
        group.values.emplace_back(item->value);
        if (!listed.empty()) listed += "; ";
        listed += output.symbol;
        listed += " (";
        listed += output.meaning.empty() ? output.symbol : output.meaning;
        listed += ") = ";
        listed += num::format_significant(item->value, value_digits);
    }
    // An empty unit or "1" is treated as no unit, and the axis just says Value.
    const std::string y_title = unit.empty() || unit == "1" ? std::string("Value") : "Value (" + std::string(unit) + ")";

    FigureContent figure;
    figure.body = bar_chart(categories, std::span(&group, 1), {}, "", y_title, context.summary);
    std::string_view subject;
    // A lone value takes its title from its own output's caption.
    if (largest == 1) {
        figure.title = computed_title(text_before_parenthesis(whole_output_caption(context, *shown.front()->output)));
        subject = "The answer";
    } else {
        figure.title = "The computed values side by side";
        subject = "Every answer of one unit";
    }
    figure.caption = std::string(subject) + " for your inputs: " + listed + ".";
    return figure;
}

}  // namespace qor::figures

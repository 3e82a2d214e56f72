/*
 * Turns list-valued outputs of an answer into one chart without evaluating anything new.
 * series_figure first collects outputs holding 2 to 400 finite numbers. find_pairing looks for a
 * strictly increasing list of at least four values with one to three same-length partners that
 * have fractions, and paired_figure draws these as lines with dots and stems. Failing that,
 * entry_figure takes the first list as its reference and gathers up to three similar lists through
 * next_similar_list. It draws their entries as grouped bars for up to 40 entries and as lines
 * beyond that. Each NumericList points into the context's outputs, so the context must outlive the
 * lists.
 */
#include "figures/series_figure.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "figures/axis_margins.h"
#include "figures/bar_chart.h"
#include "figures/chart_kit.h"
#include "figures/computed_title.h"
#include "figures/figure_texts.h"
#include "figures/line_chart.h"
#include "figures/number_text.h"
#include "figures/outputs.h"
#include "num/float_text.h"
#include "text/char_vec.h"
#include "text/join.h"
#include "text/text_helpers.h"

namespace qor::figures {
namespace {

constexpr std::size_t most_list_items = 400;
constexpr std::size_t least_axis_values = 4;
constexpr std::size_t most_partners = 3;
constexpr std::size_t most_stem_values = 40;
constexpr std::size_t most_dots = 200;
constexpr std::size_t most_bar_entries = 40;
constexpr std::size_t title_part_characters = 50;
constexpr std::size_t entry_label_characters = 10;
constexpr std::size_t caption_values = 8;
constexpr unsigned caption_digits = 4;
constexpr std::size_t related_name_characters = 3;

std::string_view name_of(const NumericList& list) { return list.output->symbol; }

// A value has a fraction when it differs from its truncation: 2.5 does, -3.0 does not.
bool has_fraction(const std::vector<double>& values) {
    return std::ranges::any_of(values, [](double v) { return v - std::trunc(v) != 0.0; });
}

// Equal neighbours break the order as well: [1, 2, 2] is not strictly increasing.
bool strictly_increasing(const std::vector<double>& values) {
    return std::ranges::adjacent_find(values, [](double a, double b) { return !(b > a); }) == values.end();
}

// An empty unit or "1" is left out of the y title.
bool shows_unit(std::string_view unit) { return !unit.empty() && unit != "1"; }

// The outputs whose value is an array of 1 to 400 finite numbers holding more than one.
std::vector<NumericList> numeric_lists(std::span<const OutputValue> outputs) {
    std::vector<NumericList> lists;
    for (const OutputValue& output : outputs) {
        if (!output.value.is_array()) continue;
        const json::JsonArray& items = output.value.items();
        // Empty arrays and arrays over 400 items are skipped before conversion; an array that
        // fails to convert, or converts to a single number, is dropped too.
        if (items.empty() || items.size() > most_list_items) continue;
        std::optional<std::vector<double>> values = json_numbers_to_floats(items);
        if (values && values->size() > 1) lists.push_back({&output, std::move(*values)});
    }
    return lists;
}

// --- Paired mode: lists plotted against a strictly increasing list -------------------------

struct Pairing {
    const NumericList* x = nullptr;
    std::vector<const NumericList*> partners;  // 1 to 3
};

std::optional<Pairing> find_pairing(std::span<const NumericList> lists) {
    for (const NumericList& x : lists) {
        // Axis candidates are tried in output order, and the first one with any partner wins, even
        // if a later axis would have more partners.
        if (x.values.size() < least_axis_values || !strictly_increasing(x.values)) continue;
        Pairing pairing{&x, {}};
        for (const NumericList& partner : lists) {
            if (pairing.partners.size() == most_partners) break;
            // A partner needs a different name, the same length and at least one fractional value,
            // so an all-whole list such as period numbers is never a partner. Partners are taken
            // in output order, three at most.
            if (name_of(partner) != name_of(x) && partner.values.size() == x.values.size() &&
                has_fraction(partner.values)) {
                pairing.partners.push_back(&partner);
            }
        }
        if (!pairing.partners.empty()) return pairing;
    }
    return std::nullopt;
}

void append_stem(std::string& body, double px, double zero_py, double py) {
    body += R"(<line class="qorp-g" x1=")";
    append_fixed_number(body, px, 1);
    body += R"(" y1=")";
    append_fixed_number(body, zero_py, 1);
    body += R"(" x2=")";
    append_fixed_number(body, px, 1);
    body += R"(" y2=")";
    append_fixed_number(body, py, 1);
    body += R"("/>)";
}

void append_dot(std::string& body, std::string_view css_class, double px, double py) {
    append_circle(body, css_class, px, py, "3.5");
}

FigureContent paired_figure(const FigureContext& context, const Pairing& pairing) {
    const std::vector<double>& xs = pairing.x->values;
    const std::size_t n = xs.size();
    const auto [x_least, x_greatest] = std::ranges::minmax(xs);
    // The y span starts from 0, so the zero line the stems grow from is always in range: partners
    // between 5 and 9 give a span of 0 to 9 before margins.
    double y_least = 0.0;
    double y_greatest = 0.0;
    for (const NumericList* partner : pairing.partners) {
        const auto [least, greatest] = std::ranges::minmax(partner->values);
        y_least = std::min(y_least, least);
        y_greatest = std::max(y_greatest, greatest);
    }
    const AxisRange x_range = axis_range_with_margins(x_least, x_greatest);
    const AxisRange y_range = axis_range_with_margins(y_least, y_greatest);
    const AxisRecord x_axis = horizontal_axis(x_range.lo, x_range.hi);
    const AxisRecord y_axis = vertical_axis(y_range.lo, y_range.hi);

    const bool single = pairing.partners.size() == 1;
    const std::string x_title = selector_caption(context.outputs, {std::string(name_of(*pairing.x)), std::nullopt});
    const std::string y_title =
        single ? selector_caption(context.outputs, {std::string(name_of(*pairing.partners[0])), std::nullopt})
               : std::string("Value");

    FigureContent figure;
    std::string& body = figure.body;
    draw_axes(body, x_axis, y_axis, x_title, y_title, context.summary);
    const double zero_py = axis_pixel(y_axis, 0.0);
    // The points buffer is reused for each partner; every slot is overwritten because each partner
    // has exactly n values.
    std::vector<ChartPoint> points(n);
    for (std::size_t j = 0; j < pairing.partners.size(); ++j) {
        const std::vector<double>& ys = pairing.partners[j]->values;
        for (std::size_t i = 0; i < n; ++i) points[i] = PointXY{xs[i], ys[i]};
        body += R"(<path class=")";
        body += family_member(stroke_classes, j);
        body += R"(" d=")";
        body += path_data(points, x_axis, y_axis);
        body += R"("/>)";
        // The path covers all n values, but only the first 200 get dots, and stems from zero are
        // drawn only when n is at most 40.
        for (std::size_t i = 0; i < std::min(n, most_dots); ++i) {
            const double px = axis_pixel(x_axis, xs[i]);
            const double py = axis_pixel(y_axis, ys[i]);
            if (n <= most_stem_values) append_stem(body, px, zero_py, py);
            append_dot(body, family_member(dot_classes, j), px, py);
        }
    }
    // The legend appears only for two or three partners; a single partner names the y axis
    // instead.
    if (!single) {
        std::vector<LegendEntry> legend;
        for (std::size_t j = 0; j < pairing.partners.size(); ++j) {
            legend.push_back({std::string(name_of(*pairing.partners[j])), family_member(fill_classes, j)});
        }
        draw_legend(body, legend);
    }

    // The title puts y before x, each cut at any parenthesis and to 50 characters, with the x part
    // passed through decapitalize.
    figure.title = text::truncate_text(text_before_parenthesis(y_title), title_part_characters) + " against " +
                   decapitalize(text::truncate_text(text_before_parenthesis(x_title), title_part_characters));
    figure.caption = "The computed " + text::join(pairing.partners, " and ", [](const NumericList* list) {
                         return std::string(name_of(*list));
                     });
    figure.caption += " plotted against ";
    figure.caption += name_of(*pairing.x);
    figure.caption += " (" + std::to_string(n) + " points, from your inputs).";
    return figure;
}

// --- Entry mode: every entry of up to three related lists ----------------------------------

bool shares_three_characters(std::string_view a, std::string_view b) {
    // Equal names match, and two names that are both under 3 bytes match outright. Otherwise both
    // need at least 3 code points and must share the first or last three: "rate_a" and "rate_b"
    // share "rat", but "ab" and "abc" do not match.
    if (a == b) return true;
    if (a.size() < related_name_characters && b.size() < related_name_characters) return true;
    const std::vector<char32_t> left = text::to_char_vec(a);
    const std::vector<char32_t> right = text::to_char_vec(b);
    const std::size_t shortest = std::min(left.size(), right.size());
    if (shortest < related_name_characters) return false;
    const bool same_start = std::equal(left.begin(), left.begin() + related_name_characters, right.begin());
    const bool same_end = std::equal(left.end() - related_name_characters, left.end(), right.end() - related_name_characters);
    return same_start || same_end;
}

bool similar(const NumericList& list, const NumericList& reference) {
    // All four tests must hold; the reference compared with itself always passes.
    return list.values.size() == reference.values.size() && list.output->unit == reference.output->unit &&
           has_fraction(list.values) == has_fraction(reference.values) &&
           shares_three_characters(name_of(list), name_of(reference));
}

// The labels of the n entries: the strings of the first output holding exactly n strings,
// each cut to 10 characters, else 1 to n.
std::vector<std::string> entry_labels(std::span<const OutputValue> outputs, std::size_t n) {
    // The first output holding exactly n strings names the bars; a single non-string item rules
    // that output out.
    for (const OutputValue& output : outputs) {
        if (!output.value.is_array()) continue;
        const json::JsonArray& items = output.value.items();
        if (items.size() != n || !std::ranges::all_of(items, &json::JsonValue::is_string)) continue;
        std::vector<std::string> labels;
        labels.reserve(n);
        for (const json::JsonValue& item : items) labels.push_back(text::truncate_text(item.as_string(), entry_label_characters));
        return labels;
    }
    std::vector<std::string> labels;
    labels.reserve(n);
    for (std::size_t i = 1; i <= n; ++i) labels.push_back(std::to_string(i));
    return labels;
}

// The caption always shows the reference's values, up to the first 8 at 4 significant figures: a
// list of 10 entries shows 8 values and then ", ...".
std::string entry_caption(std::span<const NumericList* const> shown) {
    const NumericList& reference = *shown.front();
    const std::size_t n = reference.values.size();
    std::string caption = "Every entry of ";
    caption += text::join(shown, ", ", [](const NumericList* list) { return std::string(name_of(*list)); });
    caption += " as computed for your inputs (" + std::to_string(n) + " entries";
    if (shown.size() >= 2) {
        caption += ", ";
        caption += name_of(reference);
        caption += " first";
    }
    caption += ": ";
    const std::size_t written = std::min(n, caption_values);
    for (std::size_t i = 0; i < written; ++i) {
        if (i > 0) caption += ", ";
        caption += num::format_significant(reference.values[i], caption_digits);
    }
    if (n > caption_values) caption += ", ...";
    caption += ").";
    return caption;
}

std::optional<FigureContent> entry_figure(const FigureContext& context, std::span<const NumericList> lists) {
    // The walk starts with all lists, reference included; the reference is first and similar to
    // itself, so it is always shown first, followed by at most two others.
    SimilarListWalk walk{lists, &lists.front(), most_partners};
    std::vector<const NumericList*> shown;
    while (const NumericList* list = next_similar_list(walk)) shown.push_back(list);
    const NumericList& reference = *shown.front();
    const std::size_t n = reference.values.size();

    std::string y_title;
    // With several lists the y title is "Value" plus the reference's unit; similar() already made
    // every shown unit the same.
    if (shown.size() == 1) {
        y_title = selector_caption(context.outputs, {std::string(name_of(reference)), std::nullopt});
    } else {
        y_title = "Value";
        if (shows_unit(reference.output->unit)) y_title += " (" + reference.output->unit + ")";
    }

    FigureContent figure;
    // Up to 40 entries become grouped bars labelled by entry_labels; longer lists become lines
    // over x = 1 to n.
    if (n <= most_bar_entries) {
        const std::vector<std::string> categories = entry_labels(context.outputs, n);
        std::vector<BarGroup> groups;
        for (const NumericList* list : shown) {
            groups.push_back({std::string(name_of(*list)), {list->values.begin(), list->values.end()}});
        }
        figure.body = bar_chart(categories, groups, {}, "Entry", y_title, context.summary);
    } else {
        std::vector<LineSeries> series;
        for (const NumericList* list : shown) {
            LineSeries line{std::string(name_of(*list)), {}};
            line.points.reserve(n);
            for (std::size_t i = 0; i < n; ++i) line.points.push_back(PointXY{static_cast<double>(i + 1), list->values[i]});
            series.push_back(std::move(line));
        }
        figure.body = line_chart(series, {}, 1.0, static_cast<double>(n), "Entry", y_title, std::nullopt, "",
                                 context.summary, true, false);
    }
    // An empty body from the chart helper means no figure is returned.
    if (figure.body.empty()) return std::nullopt;

    if (shown.size() == 1) {
        figure.title = computed_title(text_before_parenthesis(y_title));
    } else {
        figure.title = "The computed " +
                       text::join(shown, ", ", [](const NumericList* list) { return std::string(name_of(*list)); });
    }
    figure.caption = entry_caption(shown);
    return figure;
}

}  // namespace

const NumericList* next_similar_list(SimilarListWalk& walk) {
    // Each call uses up the remaining lists until it finds a similar one, so skipped lists are not
    // seen again by later calls; left counts only the lists that are returned.
    while (walk.left > 0 && !walk.remaining.empty()) {
        const NumericList& list = walk.remaining.front();
        walk.remaining = walk.remaining.subspan(1);
        if (similar(list, *walk.reference)) {
            --walk.left;
            return &list;
        }
    }
    return nullptr;
}

std::optional<FigureContent> series_figure(const FigureContext& context) {
    const std::vector<NumericList> lists = numeric_lists(context.outputs);
    if (lists.empty()) return std::nullopt;
    // Paired mode takes precedence and entry mode is the fallback; lists is non-empty here, so
    // entry_figure can take its front.
    if (const std::optional<Pairing> pairing = find_pairing(lists)) return paired_figure(context, *pairing);
    return entry_figure(context, lists);
}

}  // namespace qor::figures

// The complex answers of a procedure (roots of a polynomial, say) as points of the complex
// plane on equal scales, each traced as a line while the planner's top input runs over its
// range, and a dashed unit circle when the answer speaks of a radius.

#include "figures/roots_figure.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/chart_kit.h"
#include "figures/complex_text.h"
#include "figures/figure_names.h"
#include "figures/number_text.h"
#include "figures/outputs.h"
#include "figures/plane_canvas.h"
#include "figures/plane_figure.h"
#include "figures/structured_diagrams.h"
#include "figures/variation.h"
#include "figures/xml_escape.h"
#include "json/map_find.h"
#include "num/float_text.h"
#include "text/join.h"

namespace qor::figures {

namespace {

// Only the first four complex outputs in output order are traced and marked; any later ones are
// ignored.
constexpr std::size_t most_complex_outputs = 4;
constexpr std::uint64_t small_sweep = 9;
constexpr std::size_t fewest_samples = 2;
constexpr std::size_t least_counted_samples = 3;
constexpr std::size_t most_samples = 31;
constexpr double label_dx = 9.0;
constexpr double label_dy = -8.0;
constexpr double label_step = 16.0;

// One marker per traced output whose entered answer reads as complex; the label is escaped only
// when it is appended to the SVG.
struct Marker {
    std::string label;  // "symbol = value", not escaped
    ComplexValue value;
};

// One evaluation of the sweep: the varied value and each complex output's value there.
struct RootStep {
    double x = 0.0;
    // Holds one slot per traced output, in traced order; a slot is empty when that sweep answer
    // lacked the symbol or its value did not read as complex.
    std::vector<std::optional<ComplexValue>> roots;
};

// An output counts as complex when it is a JSON object that has both "re" and "im" keys; the types
// of those values are not checked here.
bool is_complex_object(const json::JsonValue& value) {
    return value.is_object() && json::json_map_find(value, "re") && json::json_map_find(value, "im");
}

std::vector<const OutputValue*> complex_outputs(std::span<const OutputValue> outputs) {
    std::vector<const OutputValue*> found;
    for (const OutputValue& output : outputs) {
        // The size check comes before the test, so scanning stops as soon as four outputs are
        // found.
        if (found.size() == most_complex_outputs) break;
        if (is_complex_object(output.value)) found.push_back(&output);
    }
    return found;
}

std::optional<ComplexValue> root_of(std::span<const OutputValue> outputs, const std::string& symbol) {
    const OutputValue* output = find_output_value(outputs, symbol);
    return output == nullptr ? std::nullopt : complex_from_json(output->value);
}

// The answers over the variation's samples, both ends first, while the budget allows; in
// ascending order of the varied value.
std::vector<RootStep> sweep_roots(EvaluationBudget& budget, const FigureContext& context, const Variation& variation,
                                  const std::vector<const OutputValue*>& traced) {
    // The sample count comes from the evaluations still left in the budget; sample_positions then
    // spreads that many positions over the variation.
    const std::vector<double> samples = sample_positions(variation, root_sweep_samples(remaining_evaluations(budget)));
    std::vector<RootStep> steps;
    // Samples are visited in bisection order rather than left to right; the sort at the end
    // restores ascending x for drawing.
    for (const std::size_t index : bisection_order(samples.size())) {
        // An exhausted budget or a missing model ends the sweep, while a failed solve only skips
        // that one sample.
        if (!evaluation_allowed(budget) || budget.model == nullptr) break;
        const double x = samples[index];
        std::optional<engine::SolveAnswer> answer = budgeted_solve(budget, with_input_number(context.inputs, variation, x));
        if (!answer) continue;
        const std::vector<OutputValue> outputs = output_value(*budget.model, budget.key, std::move(*answer));
        RootStep step{x, {}};
        // Roots are matched by symbol in each answer, so slot k always belongs to traced[k].
        for (const OutputValue* output : traced) step.roots.push_back(root_of(outputs, output->symbol));
        steps.push_back(std::move(step));
    }
    // A stable sort by x keeps each path's points in the varied input's order.
    std::ranges::stable_sort(steps, {}, &RootStep::x);
    return steps;
}

// The match is case-sensitive: the symbol must be exactly "radius", or the meaning must contain
// "radius".
bool speaks_of_radius(std::span<const OutputValue> outputs) {
    return std::ranges::any_of(outputs, [](const OutputValue& output) {
        return output.symbol == "radius" || output.meaning.find("radius") != std::string::npos;
    });
}

// The radius is the pixel distance from the origin to (1, 0), which gives a circle because the
// window uses equal scales. Nothing is drawn when the canvas gives no pixel for either point.
void append_unit_circle(std::string& body, const PlaneCanvas& canvas) {
    const std::optional<PointXY> origin = canvas.pixel(0.0, 0.0);
    const std::optional<PointXY> one = canvas.pixel(1.0, 0.0);
    if (!origin || !one) return;
    body += R"(<circle class="qorp-c4" stroke-dasharray="5 4")";
    append_coordinate(body, "cx", origin->x);
    append_coordinate(body, "cy", origin->y);
    append_coordinate(body, "r", std::fabs(one->x - origin->x));
    body += "/>";
}

// Label j is lowered 16 px per index so that labels of nearby markers stack: j = 2 puts its text 9
// px right of the dot and 24 px below it (-8 + 2·16).
void append_marker(std::string& body, const PlaneCanvas& canvas, const Marker& marker, std::size_t j) {
    const std::optional<PointXY> at = canvas.pixel(marker.value.re, marker.value.im);
    if (!at) return;
    body += R"(<circle class="qorp-m")";
    append_coordinate(body, "cx", at->x);
    append_coordinate(body, "cy", at->y);
    body += R"( r="6"/><text class="qorp-mt")";
    append_coordinate(body, "x", at->x + label_dx);
    append_coordinate(body, "y", at->y + label_dy + label_step * static_cast<double>(j));
    body += '>';
    body += xml_escape(marker.label);
    body += "</text>";
}

}  // namespace

// Takes the larger of min(remaining, 9) and 30% of remaining, then clamps. 5 left gives 5, 20
// gives 9, 50 gives 15, and 200 gives 60 capped to 31. Any count under 3, including 0 left,
// returns 2.
std::size_t root_sweep_samples(std::uint64_t remaining) noexcept {
    const std::uint64_t count = std::max(std::min(remaining, small_sweep), remaining * 3 / 10);
    if (count < least_counted_samples) return fewest_samples;
    return static_cast<std::size_t>(std::min<std::uint64_t>(count, most_samples));
}

std::optional<FigureContent> roots_figure(EvaluationBudget& budget, const FigureContext& context, const Variation* top) {
    const std::vector<const OutputValue*> traced = complex_outputs(context.outputs);
    // With no complex output there is no figure, even when a top variation is given.
    if (traced.empty()) return std::nullopt;

    std::vector<Marker> markers;
    for (const OutputValue* output : traced) {
        // An output whose JSON does not read as complex is still traced but gets no marker.
        if (const std::optional<ComplexValue> value = complex_from_json(output->value)) {
            markers.push_back({output->symbol + " = " + complex_text(value->re, value->im), *value});
        }
    }
    // Without a top variation there is no sweep, and only the markers for the entered inputs are
    // plotted.
    const std::vector<RootStep> steps = top == nullptr ? std::vector<RootStep>{} : sweep_roots(budget, context, *top, traced);
    const bool unit_circle = speaks_of_radius(context.outputs);

    // The origin is always inside the window, and so are ±1 on both axes when the unit circle is
    // drawn, so the whole circle fits.
    std::vector<double> xs{0.0};
    std::vector<double> ys{0.0};
    if (unit_circle) {
        xs.insert(xs.end(), {-1.0, 1.0});
        ys.insert(ys.end(), {-1.0, 1.0});
    }
    for (const RootStep& step : steps) {
        for (const std::optional<ComplexValue>& root : step.roots) {
            if (!root) continue;
            xs.push_back(root->re);
            ys.push_back(root->im);
        }
    }
    for (const Marker& marker : markers) {
        xs.push_back(marker.value.re);
        ys.push_back(marker.value.im);
    }
    // Every swept root and every marker feeds the window, so all of them land inside it on equal
    // scales.
    const PlaneWindow window = equal_scale_window(xs, ys);
    const PlaneCanvas canvas(window);
    const AxisRecord across = horizontal_axis(window.xlo, window.xhi);
    const AxisRecord up = vertical_axis(window.ylo, window.yhi);

    FigureContent figure;
    canvas.draw_axes(figure.body, "Real part", "Imaginary part", context.summary);
    // The traced lines and the circle are clipped to the plot rectangle; the markers are appended
    // after the group closes, so they and their labels are not clipped.
    figure.body += R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)"
                   R"svg(<g clip-path="url(#CLIPID)">)svg";
    if (unit_circle) append_unit_circle(figure.body, canvas);
    // Each traced output gets one path in its own stroke class and skips samples where it had no
    // root; a path with no data is not written.
    for (std::size_t k = 0; k < traced.size(); ++k) {
        std::vector<ChartPoint> points;
        for (const RootStep& step : steps) {
            if (step.roots[k]) points.push_back(PointXY{step.roots[k]->re, step.roots[k]->im});
        }
        const std::string d = path_data(points, across, up);
        if (d.empty()) continue;
        figure.body += R"(<path class=")";
        figure.body += family_member(stroke_classes, k);
        figure.body += R"(" d=")";
        figure.body += d;
        figure.body += R"("/>)";
    }
    figure.body += "</g>";
    for (std::size_t j = 0; j < markers.size(); ++j) append_marker(figure.body, canvas, markers[j], j);

    const std::string label = top == nullptr ? std::string() : candidate_label(*top);
    figure.title = top == nullptr ? "The roots in the complex plane" : "The roots in the complex plane as " + label + " varies";
    figure.caption = "Your inputs give " + text::join(markers, ", ", &Marker::label) + ".";
    if (top != nullptr) {
        // The caption gives the variation's range rounded to 4 significant figures.
        const VariationRange range = variation_range(*top);
        figure.caption += " The lines trace each root as " + label + " runs from " +
                          num::format_significant(range.lo, 4) + " to " + num::format_significant(range.hi, 4) +
                          " (the other inputs as entered).";
    }
    if (unit_circle) figure.caption += " Dashed: the unit circle.";
    return figure;
}

}  // namespace qor::figures

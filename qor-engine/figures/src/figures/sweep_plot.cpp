/*
 * Builds the sweep figure. A Sampler solves the request again at chosen positions of the varied
 * input, either whole steps outwards from the entered value or a spread over the range plus an
 * optional refinement near the answered block, and keeps each result as a SweepSample sorted by x.
 * sweep_plot then trims the samples to the answered span plus the entered value, tests whether the
 * numbers vary and whether the followed text takes 2 to 4 values, and passes line series, shaded
 * bands and the entered-point marker to line_chart. Every solve is charged to the shared
 * EvaluationBudget, and the caption counts answers, gaps and positions cut off by the work limit.
 */
#include "figures/sweep_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "figures/chart_kit.h"
#include "figures/figure_names.h"
#include "figures/figure_texts.h"
#include "figures/line_chart.h"
#include "figures/outputs.h"
#include "figures/variation.h"
#include "num/float_text.h"
#include "text/join.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::figures {
namespace {

// Unit steps stop once this many samples are answered.
constexpr std::size_t unit_steps_enough = 16;
// Whole steps reach at most 400 on either side of the entered value, so at most 800 positions are
// considered, fewer once most_points solves are spent.
constexpr int unit_steps_farthest = 400;
// A refinement pass adds at most this many intervals between the answered block's neighbours.
constexpr std::uint64_t refinement_intervals = 25;
// A followed text shades the plot only when it takes between 2 and this many distinct values in
// range.
constexpr std::size_t max_shading_values = 4;
// A single-series caption longer than this, counted in code points, gives way to the selector
// label and unit on the y axis.
constexpr std::size_t max_y_caption_characters = 34;

// One evaluated position: a number per plotted selector and the followed output's short
// text. A sample with neither is a gap: the inputs admit no answer there.
struct SweepSample {
    std::vector<std::optional<double>> numbers;
    double x = 0.0;
    std::optional<std::string> text;

    // A gap made by evaluate has an empty number for each selector and no text, so it counts as
    // unanswered.
    bool answered() const {
        return text || std::any_of(numbers.begin(), numbers.end(), [](const auto& n) { return n.has_value(); });
    }
};

std::string fmt4(double x) { return num::format_significant(x, 4); }

// The tolerance is 1e-12 of |v|, floored at 1e-300 so that v = 0 still has a tiny nonzero window;
// for v = 1000 any x within 1e-9 counts as the entered point.
bool is_entered_point(double x, double v) { return std::abs(x - v) <= std::max(std::abs(v), 1e-300) * 1e-12; }

// " ({unit})", or nothing for a plain number.
std::string unit_part(std::string_view unit, std::string_view open = " (", std::string_view close = ")") {
    // A unit of "1" counts as no unit; sweep_plot also calls this with open " " and close "" to
    // put a bare " m" after a number.
    if (unit.empty() || unit == "1") return {};
    std::string part(open);
    part += unit;
    part += close;
    return part;
}

// What the sweep knows before it solves anything: the numbers and text of the entered point,
// read from the answer the user already has.
struct SweepBase {
    std::vector<std::optional<double>> numbers;
    std::optional<std::string> text;
};

// What a sweep keeps of an answer: its plotted numbers and its followed text, read from the
// outputs held (OutputValue) or straight from an answer's values (engine::AnswerValue).
template <class Output>
SweepSample sample_of(std::span<const Output> outputs, const Variation& candidate, double x) {
    SweepSample sample;
    sample.numbers.reserve(candidate.selectors.size());
    // There is one entry per selector, in selector order, so numbers[k] always belongs to
    // candidate.selectors[k]; an output that is not found stays an empty optional.
    for (const OutputSelector& selector : candidate.selectors) sample.numbers.push_back(output_number(outputs, selector));
    sample.x = x;
    sample.text = output_short_text(outputs, candidate.text_output);
    return sample;
}

// The sort is stable, so samples with equal x keep the order they were added in; refine and the
// series loop rely on samples being ordered by x.
void sort_by_x(std::vector<SweepSample>& samples) {
    std::stable_sort(samples.begin(), samples.end(), [](const SweepSample& a, const SweepSample& b) { return a.x < b.x; });
}

// Solving at the positions of one sweep: the samples so far and the positions cut off by
// their work limit.
class Sampler {
public:
    // The Sampler keeps only references, so the budget, context and candidate must outlive it.
    Sampler(EvaluationBudget& budget, const FigureContext& context, const Variation& candidate)
        : budget_(budget), context_(context), candidate_(candidate) {}

    std::vector<SweepSample> samples;
    // These positions had their solve interrupted by the work limit; range_pass treats them as
    // held so they are not tried again, and the caption counts those in range.
    std::vector<double> too_long;

    void add_entered_point(double x) {
        // The values are read from the answer already shown, so the entered point costs no
        // evaluation.
        SweepSample sample = sample_of(std::span<const OutputValue>(context_.outputs), candidate_, x);
        samples.push_back(std::move(sample));
    }

    void evaluate(double x) {
        const std::vector<coerce::InputEntry> inputs = with_input_number(context_.inputs, candidate_, x);
        // Comparing the evaluation count before and after the solve tells a refusal (count
        // unchanged) from a solve that ran and failed.
        const std::uint64_t started = budget_.evaluations;
        std::optional<engine::SolveAnswer> answer = budgeted_solve(budget_, inputs);
        if (!answer) {
            // A refused evaluation says nothing about x: no gap, no left-out position.
            if (budget_.evaluations == started) return;
            // An interrupted solve is neither an answer nor a gap: the position is only recorded
            // so that the caption can count it.
            if (budget_.interrupted) {
                too_long.push_back(x);
            } else {
                SweepSample gap;
                // The gap is sized to the selectors so that numbers[k] can be read on every sample
                // when the series are built.
                gap.numbers.resize(candidate_.selectors.size());
                gap.x = x;
                samples.push_back(std::move(gap));
            }
            return;
        }
        samples.push_back(sample_of(std::span<const engine::AnswerValue>(answer->values), candidate_, x));
    }

    std::size_t answered_count() const {
        return static_cast<std::size_t>(std::count_if(samples.begin(), samples.end(), [](const SweepSample& s) { return s.answered(); }));
    }

    // One pass over `positions` from the ends inwards, skipping those already held.
    void range_pass(std::span<const double> positions) {
        samples.reserve(samples.size() + positions.size());
        // bisection_order visits the two ends first and then points further inwards.
        for (const std::size_t index : bisection_order(positions.size())) {
            const double x = positions[index];
            // A position counts as held when its x matches exactly among the samples or the
            // interrupted positions, so refine positions that coincide with earlier ones cost
            // nothing.
            const bool held = std::any_of(samples.begin(), samples.end(), [x](const SweepSample& s) { return s.x == x; }) ||
                              std::find(too_long.begin(), too_long.end(), x) != too_long.end();
            if (held) continue;
            // A position at the entered value, within is_entered_point's tolerance, is taken from
            // the shown answer instead of being solved.
            if (is_entered_point(x, candidate_.value)) {
                add_entered_point(x);
            } else {
                evaluate(x);
            }
        }
        // Refinement, trimming and the series all read samples in x order.
        sort_by_x(samples);
    }

    // Whole steps outwards from the entered value, nearest first, until enough are answered.
    void unit_steps(std::size_t sample_count) {
        const double v = candidate_.value;
        // The entered point goes in first and counts toward unit_steps_enough when it has any
        // plotted number or text.
        add_entered_point(v);
        // This caps solves at 4 x max(24, sample_count): 96 for small requests and 164 for
        // sample_count = 41.
        const std::size_t most_points = 4 * std::max<std::size_t>(24, sample_count);
        std::size_t evaluated = 0;
        for (int d = 1; d <= unit_steps_farthest; ++d) {
            // v - d is tried before v + d, so the two sides grow together, nearest first.
            for (const double x : {v - d, v + d}) {
                // The check runs before each position, so the loop stops as soon as 16 samples are
                // answered, the budget refuses, or most_points solves are spent.
                if (answered_count() >= unit_steps_enough || !evaluation_allowed(budget_) || evaluated >= most_points) {
                    sort_by_x(samples);
                    return;
                }
                // Positions outside a declared min or max are skipped and do not count toward
                // most_points.
                if ((candidate_.has_min && x < candidate_.min) || (candidate_.has_max && x > candidate_.max)) continue;
                evaluate(x);
                ++evaluated;
            }
        }
        sort_by_x(samples);
    }

    // When more than half of the range gave no answer, one more pass between the neighbours
    // of the answered block, as far as the budget allows.
    void refine() {
        std::vector<std::size_t> answered;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (samples[i].answered()) answered.push_back(i);
        }
        // Refinement runs only when gaps outnumber answers: with 4 of 10 samples answered it runs,
        // with 5 of 10 it returns.
        if (answered.empty() || samples.size() <= 2 * answered.size()) return;
        const std::uint64_t remaining = remaining_evaluations(budget_);
        // Refinement needs at least 8 evaluations left.
        if (remaining < 8) return;
        // xa is the sample just before the first answer, or that first answer itself when it is at
        // index 0; samples are already x-ordered by range_pass.
        const double xa = samples[answered.front() == 0 ? 0 : answered.front() - 1].x;
        // xb is the sample just after the last answer, or that last answer itself when it is the
        // final sample.
        const double xb = samples[answered.back() + 1 == samples.size() ? answered.back() : answered.back() + 1].x;
        // Since remaining >= 8 here, this is min(25, max(8, remaining / 2)): 10 left gives m = 8,
        // and 100 left gives 25.
        const std::uint64_t m = std::min(refinement_intervals, std::max(std::min<std::uint64_t>(remaining, 8), remaining / 2));
        std::vector<double> positions;
        // k = 1 .. m - 1 gives the m - 1 points strictly between xa and xb; for example xa = 0, xb
        // = 1 and m = 8 give 0.125 .. 0.875.
        for (std::uint64_t k = 1; k < m; ++k) {
            positions.push_back(xa + static_cast<double>(k) * (xb - xa) / static_cast<double>(m));
        }
        range_pass(positions);
    }

private:
    EvaluationBudget& budget_;
    const FigureContext& context_;
    const Variation& candidate_;
};

// The result is true when no number is present, or when all present numbers, across every selector
// and ignoring NaN, lie within 1e-12 of the largest magnitude; 5, 5, 5 is flat, and so are all
// zeros, since 0 <= 0.
bool all_flat(std::span<const SweepSample> answered) {
    bool any = false;
    double smallest = 0.0;
    double largest = 0.0;
    for (const SweepSample& sample : answered) {
        for (const auto& number : sample.numbers) {
            if (!number || std::isnan(*number)) continue;
            smallest = any ? std::min(smallest, *number) : *number;
            largest = any ? std::max(largest, *number) : *number;
            any = true;
        }
    }
    return !any || largest - smallest <= std::max(std::abs(largest), std::abs(smallest)) * 1e-12;
}

// The axis title of the plotted values.
std::string y_axis_title(const FigureContext& context, const Variation& candidate, std::size_t series_count) {
    // The title is empty when no series is drawn.
    if (series_count == 0) return {};
    const OutputSelector& first = candidate.selectors.front();
    const OutputValue* output = find_output_value(context.outputs, first.name);
    const std::string_view unit = output ? std::string_view(output->unit) : std::string_view();
    // With one series the title is its caption, unless that is over 34 code points, in which case
    // it is the selector label and unit.
    if (candidate.selectors.size() == 1 || series_count == 1) {
        std::string caption = selector_caption(context.outputs, first);
        if (text::code_point_count(caption) <= max_y_caption_characters) return caption;
        return selector_label(first) + unit_part(unit);
    }
    // Several series are titled "Value", with the first selector's unit added only when that
    // selector has no entry and its output is found.
    if (!first.entry && output) return "Value" + unit_part(unit);
    return "Value";
}

}  // namespace

std::optional<FigureContent> sweep_plot(EvaluationBudget& budget, const FigureContext& context,
                                        const Variation& candidate, std::size_t sample_count) {
    const std::vector<OutputSelector>& selectors = candidate.selectors;
    if (selectors.empty() && !candidate.text_output) return std::nullopt;
    const double v = candidate.value;
    // Fixed-step and whole-number inputs count as discrete: 2 answered positions suffice, and no
    // refinement runs.
    const bool discrete = candidate.fixed_step || candidate.whole_number;

    Sampler sampler(budget, context, candidate);
    if (candidate.unit_steps) {
        sampler.unit_steps(sample_count);
    } else {
        // At least 3 positions are spread, even when fewer are asked for.
        const std::vector<double> positions = sample_positions(candidate, std::max<std::size_t>(3, sample_count));
        sampler.range_pass(positions);
        // Refinement is left out for discrete inputs and for candidates that bring their own
        // sample points.
        if (!discrete && !candidate.sample_points) sampler.refine();
    }

    std::vector<SweepSample>& samples = sampler.samples;
    std::vector<const SweepSample*> answered;
    for (const SweepSample& sample : samples) {
        if (sample.answered()) answered.push_back(&sample);
    }
    if (answered.size() < (discrete ? 2u : 3u)) return std::nullopt;

    // The plot runs over the answered positions and the entered value; gaps beyond them go.
    const double x_first = answered.front()->x;
    const double x_last = answered.back()->x;
    // The range takes in the entered value even when it lies outside the answered positions:
    // answers at 2..8 with v = 10 give lo = 2 and hi = 10.
    const double lo = std::fmin(x_first, v);
    const double hi = std::fmax(x_last, v);
    // The pointers in answered are invalid after this line; only x_first and x_last, read above,
    // are used later. The negated test also drops samples with NaN x.
    std::erase_if(samples, [lo, hi](const SweepSample& s) { return !(s.x >= lo && s.x <= hi); });
    std::vector<SweepSample> in_range_answered;
    for (const SweepSample& sample : samples) {
        if (sample.answered()) in_range_answered.push_back(sample);
    }

    std::vector<std::string> shading;  // the distinct texts along x, when 2 to 4 of them
    for (const SweepSample& sample : in_range_answered) {
        // Distinct texts are collected in x order, and collection stops at the fifth, which
        // already rules shading out.
        if (!sample.text || std::find(shading.begin(), shading.end(), *sample.text) != shading.end()) continue;
        shading.push_back(*sample.text);
        if (shading.size() > max_shading_values) break;
    }
    const bool shaded = shading.size() >= 2 && shading.size() <= max_shading_values;
    if (!shaded) shading.clear();

    const bool flat = all_flat(in_range_answered);
    // Nothing is drawn when no number changes and no text shades the range.
    if (flat && !shaded) return std::nullopt;

    std::vector<LineSeries> series;
    if (!flat) {
        for (std::size_t k = 0; k < selectors.size(); ++k) {
            LineSeries one{selector_label(selectors[k]), {}};
            one.points.reserve(samples.size());
            std::size_t present = 0;
            for (const SweepSample& sample : samples) {
                // A missing number is kept as an empty point, so each series stays aligned with
                // samples.
                if (sample.numbers[k]) {
                    one.points.push_back(PointXY{sample.x, *sample.numbers[k]});
                    ++present;
                } else {
                    one.points.push_back(std::nullopt);
                }
            }
            // A selector with fewer than 2 numbers in range gets no series.
            if (present >= 2) series.push_back(std::move(one));
        }
    }
    std::vector<RegionMark> bands;
    if (shaded) {
        bands.reserve(samples.size());
        // Each sample in range, gaps included, gives a band position with its text or with none.
        for (const SweepSample& sample : samples) bands.push_back({sample.x, sample.text});
    }

    // This is the first selector's value in the entered answer, which places the marker.
    const std::optional<double> y0 = selectors.empty() ? std::nullopt : output_number(context.outputs, selectors.front());
    // A flat plot gets no marker, since it has no series.
    const bool marked = y0.has_value() && !flat;
    const double entered_y = y0.value_or(0.0);
    const std::optional<PointXY> marker = marked ? std::optional<PointXY>(PointXY{v, entered_y}) : std::nullopt;

    const std::string varied = candidate_label(candidate);
    const std::string shown_unit = unit_part(candidate.shown_unit, " ", "");
    std::string marker_text;
    if (marked) {
        // This reads, for example, "P = 12.5 at T = 300"; without a marker the text gives only the
        // entered value.
        marker_text = selector_label(selectors.front()) + " = " + fmt4(entered_y) + " at " + varied + " = " + fmt4(v);
    } else {
        marker_text = "your " + varied + " = " + fmt4(v);
    }

    std::string body = line_chart(series, bands, lo, hi, candidate_axis_title(candidate),
                                  y_axis_title(context, candidate, series.size()), marker, marker_text, context.summary,
                                  discrete, candidate.logarithmic);

    std::string subject;
    // Flat numbers mean the figure shows only shading, so its subject is the text output.
    if (!selectors.empty() && !flat) {
        subject = selector_caption(context.outputs, selectors.front());
    } else if (candidate.text_output) {
        subject = output_label(context.outputs, *candidate.text_output);
    }
    const std::string plain_subject = text_before_parenthesis(subject);

    FigureContent figure;
    figure.title = text::capitalize_first(text::truncate_text(plain_subject, 60)) + " as " +
                   decapitalize(text::truncate_text(candidate.label, 50)) + " varies";

    std::string& caption = figure.caption;
    // The stated range is the answered span x_first..x_last, not lo..hi, and the solution count
    // includes the entered point when it is answered.
    caption = text::capitalize_first(plain_subject) + " as " + varied + " runs from " + fmt4(x_first) + " to " +
              fmt4(x_last) + shown_unit + ", every other input as you entered it (" +
              std::to_string(in_range_answered.size()) + " solutions).";
    // Gaps are the unanswered samples left after trimming to lo..hi.
    const std::size_t gaps = samples.size() - in_range_answered.size();
    if (gaps > 0) {
        caption += " Values in this range where the inputs admit no answer (" + std::to_string(gaps) + " of " +
                   std::to_string(samples.size()) + ") are left out.";
    }
    // Only interrupted positions inside lo..hi are counted, matching the plotted range.
    const auto too_long = static_cast<std::size_t>(std::count_if(
        sampler.too_long.begin(), sampler.too_long.end(), [lo, hi](double x) { return x >= lo && x <= hi; }));
    if (too_long > 0) {
        caption += " " + std::to_string(too_long) + (too_long == 1 ? " value" : " values") +
                   " that would take too long to compute here " + (too_long == 1 ? "is" : "are") + " left out.";
    }
    if (marked) {
        caption += " Marked: your " + varied + " = " + fmt4(v) + shown_unit + " gives " + selector_label(selectors.front()) +
                   " = " + fmt4(entered_y) + ".";
    }
    if (shaded) {
        caption += " Shaded by " + decapitalize(output_label(context.outputs, *candidate.text_output)) + ": " +
                   text::join(shading, ", ") + ".";
    }
    figure.body = std::move(body);
    return figure;
}

}  // namespace qor::figures

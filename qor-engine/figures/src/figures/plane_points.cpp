/*
 * Draws the point form of the plane diagram: each row of a two-column matrix becomes a dot,
 * coloured by class when an output or a vector input has one label per row. point_marks gathers
 * the other marks first. point_window then fits an equal-scale window around the dots, squares and
 * stars, point_body writes the SVG, and point_caption writes the text. Squares come from other
 * two-column tables, stars from the request's vectors other than "w", and a dashed line from the
 * vector "w" with the input "b".
 */
#include "figures/plane_points.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/chart_kit.h"
#include "figures/figure_texts.h"
#include "figures/number_text.h"
#include "figures/numeric_matrix.h"
#include "figures/outputs.h"
#include "figures/plane_canvas.h"
#include "figures/plane_figure.h"
#include "figures/plane_pieces.h"
#include "num/float_text.h"

namespace qor::figures {

namespace {

// A table from the answer is drawn up to its first 40 rows; a table typed as an input marks
// points only when it is small.
constexpr std::size_t most_squares_drawn = 40;
constexpr std::size_t most_input_square_rows = 20;
// More classes than the legend row holds would need a key that the figure cannot give.
constexpr std::size_t most_legend_labels = 4;
// A weight below this is no direction at all.
constexpr double negligible_weight = 1e-300;

// "w" is drawn as a line, never as a star, and "b" is read from the typed inputs rather than the
// coerced ones.
constexpr std::string_view line_vector_symbol = "w";
constexpr std::string_view line_offset_symbol = "b";

// Everything after this opening, up to the closing "</g>" in point_body, is clipped to this
// rectangle, so a separating line whose ends fall outside the window is cut at its edge.
constexpr std::string_view clip_opening =
    R"svg(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath><g clip-path="url(#CLIPID)">)svg";

// The class label of every point and where it comes from.
struct PointLabels {
    // The output symbol or input name the labels were read from; it heads each legend entry and
    // appears in the caption.
    std::string source;
    std::vector<std::string> texts;
};

struct SquareSet {
    std::string symbol;
    std::vector<PointXY> points;
};

// The line w1 x + w2 y + b = 0.
struct SeparatingLine {
    double w1 = 0.0;
    double w2 = 0.0;
    double b = 0.0;
};

std::string four_digits(double value) { return num::format_significant(value, 4); }

// A label item of an output: a text as it is, a number to 4 significant digits (0 when it is
// not a finite double); nothing for any other item.
std::optional<std::string> label_item_text(const json::JsonValue& item) {
    if (item.is_string()) return std::string(item.as_string());
    // A number that does not read as a finite double is labelled as 0.
    if (item.is_number()) return four_digits(finite_json_number(item).value_or(0.0));
    return std::nullopt;
}

// Takes the first output that is an array of exactly count items, each a text or a number. An
// array holding any other item is passed over for the next output.
std::optional<PointLabels> output_labels(std::span<const OutputValue> outputs, std::size_t count) {
    for (const OutputValue& output : outputs) {
        if (!output.value.is_array() || output.value.items().size() != count) continue;
        std::vector<std::string> texts;
        texts.reserve(count);
        for (const json::JsonValue& item : output.value.items()) {
            std::optional<std::string> text = label_item_text(item);
            if (!text) break;
            texts.push_back(std::move(*text));
        }
        if (texts.size() == count) return PointLabels{output.symbol, std::move(texts)};
    }
    return std::nullopt;
}

// Used only when no output gives labels: takes the first coerced input holding a vector of count
// entries, its numbers written to 4 significant digits.
std::optional<PointLabels> input_labels(std::span<const CoercedRequestInput> inputs, std::size_t count) {
    for (const CoercedRequestInput& input : inputs) {
        if (!input.value || input.value->kind() != coerce::CoercedValue::Kind::vector) continue;
        const std::vector<double>& entries = input.value->as_vector();
        if (entries.size() == count) return PointLabels{std::string(input.name), significant_texts(entries)};
    }
    return std::nullopt;
}

// Reads only the first two entries of each row, as across and up.
std::vector<PointXY> row_points(const std::vector<std::vector<double>>& rows) {
    std::vector<PointXY> points;
    points.reserve(rows.size());
    for (const std::vector<double>& row : rows) points.push_back({row[0], row[1]});
    return points;
}

std::vector<SquareSet> square_sets(const FigureContext& context, const PlaneRequest& request,
                                   std::string_view matrix_symbol) {
    std::vector<SquareSet> sets;
    for (const OutputValue& output : context.outputs) {
        // Every output that reads as a list of numeric rows with two entries in its first row is
        // taken, however long; point_body draws at most 40 of its points.
        const std::optional<std::vector<std::vector<double>>> rows = numeric_list_values(output.value);
        if (rows && rows->front().size() == 2) sets.push_back({output.symbol, row_points(*rows)});
    }
    for (const CoercedRequestInput& input : request.coerced) {
        const coerce::Matrix* rows = two_column_rows(input.value);
        // An input becomes squares only when it is not the plotted matrix itself and has at most
        // 20 rows.
        if (rows && input.name != matrix_symbol && rows->size() <= most_input_square_rows)
            sets.push_back({std::string(input.name), row_points(*rows)});
    }
    return sets;
}

// The line needs a vector "w" and a first input "b" that reads as a number; a "b" that does
// not read leaves the figure without a line, whatever later inputs say.
std::optional<SeparatingLine> separating_line(const FigureContext& context, std::span<const PlaneVector> vectors) {
    const auto w = std::ranges::find(vectors, line_vector_symbol, &PlaneVector::symbol);
    if (w == vectors.end()) return std::nullopt;
    const auto b = std::ranges::find(context.inputs, line_offset_symbol, &coerce::InputEntry::name);
    if (b == context.inputs.end()) return std::nullopt;
    const std::optional<std::string> text = input_value_text(b->value);
    if (!text) return std::nullopt;
    // Only the number's value is kept, and any rest of the text after it is ignored. For example,
    // w = (1, 2) with b typed as 3 gives the line x + 2y + 3 = 0.
    const std::optional<NumberWithRest> offset = parse_number_text(*text);
    if (!offset) return std::nullopt;
    return SeparatingLine{w->x, w->y, offset->value};
}

// Each point's class index: the place of its label among the distinct labels in order of
// first appearance. Labels compare as exact texts.
struct LabelClasses {
    std::vector<std::string_view> distinct;
    std::vector<std::size_t> of_point;
};

// For example, labels "a", "b", "a" give distinct ["a", "b"] and of_point [0, 1, 0]. A point past
// the end of the labels counts under the empty label. The views borrow labels.texts, which must
// outlive the result.
LabelClasses label_classes(const PointLabels& labels, std::size_t count) {
    LabelClasses classes;
    classes.of_point.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view label = i < labels.texts.size() ? std::string_view(labels.texts[i]) : std::string_view();
        auto found = std::ranges::find(classes.distinct, label);
        if (found == classes.distinct.end()) found = classes.distinct.insert(found, label);
        classes.of_point.push_back(static_cast<std::size_t>(found - classes.distinct.begin()));
    }
    return classes;
}

void append_separating_line(std::string& body, const PlaneCanvas& canvas, const PlaneWindow& window,
                            const SeparatingLine& line) {
    std::optional<PointXY> start;
    std::optional<PointXY> end;
    // With a non-negligible w2, the line is solved for y at the window's left and right edges, y =
    // -(w1 x + b) / w2; for w = (1, 2), b = 3 and xlo = -5 this gives y = 1. With only w1, it is
    // the vertical line x = -b / w1 from bottom to top. With neither, or with a non-finite end,
    // nothing is drawn.
    if (std::fabs(line.w2) > negligible_weight) {
        start = canvas.pixel(window.xlo, -(line.w1 * window.xlo + line.b) / line.w2);
        end = canvas.pixel(window.xhi, -(line.w1 * window.xhi + line.b) / line.w2);
    } else if (std::fabs(line.w1) > negligible_weight) {
        const double crossing = -line.b / line.w1;
        start = canvas.pixel(crossing, window.ylo);
        end = canvas.pixel(crossing, window.yhi);
    }
    if (!start || !end) return;
    body += R"(<line class="qorp-c4" stroke-dasharray="6 4")";
    append_coordinate(body, "x1", start->x);
    append_coordinate(body, "y1", start->y);
    append_coordinate(body, "x2", end->x);
    append_coordinate(body, "y2", end->y);
    body += "/>";
}

// A 12-pixel square centred on the point.
void append_square(std::string& body, const PointXY& pixel) {
    body += R"(<rect class="qorp-k")";
    append_coordinate(body, "x", pixel.x - 6.0);
    append_coordinate(body, "y", pixel.y - 6.0);
    body += R"( width="12" height="12"/>)";
}

void append_path_point(std::string& body, double x, double y) {
    append_fixed_number(body, x, 1);
    body += ',';
    append_fixed_number(body, y, 1);
}

// A five-pointed star drawn as one closed stroke through its tips.
void append_star(std::string& body, const PointXY& pixel) {
    const double px = pixel.x;
    const double py = pixel.y;
    body += R"(<path class="qorp-m" d="M)";
    // The tips go top, lower right, upper left, upper right, lower left, so each stroke skips one
    // tip and the closed path forms the star.
    append_path_point(body, px, py - 9.0);
    body += " L";
    append_path_point(body, px + 8.0, py + 6.0);
    body += " L";
    append_path_point(body, px - 8.0, py - 3.0);
    body += " L";
    append_path_point(body, px + 8.0, py - 3.0);
    body += " L";
    append_path_point(body, px - 8.0, py + 6.0);
    body += R"( Z"/>)";
}

// Everything the figure marks besides the points themselves.
struct PointMarks {
    std::optional<PointLabels> labels;
    std::vector<SquareSet> squares;
    std::optional<SeparatingLine> line;
    std::vector<const PlaneVector*> stars;  // the request's vectors, borrowed
};

PointMarks point_marks(const FigureContext& context, const PlaneRequest& request, const PointMatrix& matrix) {
    PointMarks marks;
    marks.labels = output_labels(context.outputs, matrix.points.size());
    // Labels from an output win over those from an input.
    if (!marks.labels) marks.labels = input_labels(request.coerced, matrix.points.size());
    marks.squares = square_sets(context, request, matrix.symbol);
    marks.line = separating_line(context, request.vectors);
    // "w" is left out of the stars even when no line results because "b" is missing or does not
    // read.
    for (const PlaneVector& vector : request.vectors)
        if (vector.symbol != line_vector_symbol) marks.stars.push_back(&vector);
    return marks;
}

// The window holds the points, the squares and the stars; the line may leave it.
PlaneWindow point_window(const PointMatrix& matrix, const PointMarks& marks) {
    std::vector<double> xs;
    std::vector<double> ys;
    const auto take = [&](double x, double y) {
        xs.push_back(x);
        ys.push_back(y);
    };
    for (const PointXY& point : matrix.points) take(point.x, point.y);
    // Every point of each square set counts here, not only the 40 drawn, so a long table still
    // shapes the window.
    for (const SquareSet& set : marks.squares)
        for (const PointXY& point : set.points) take(point.x, point.y);
    for (const PlaneVector* star : marks.stars) take(star->x, star->y);
    return equal_scale_window(xs, ys);
}

std::string point_body(const FigureContext& context, const PointMatrix& matrix, const PointMarks& marks) {
    const PlaneWindow window = point_window(matrix, marks);
    const PlaneCanvas canvas(window);
    std::string body;
    canvas.draw_axes(body, "First column", "Second column", context.summary);
    // The axes are written before the clip so they are not cut. The line goes first so that dots,
    // squares and stars are drawn over it.
    body += clip_opening;
    if (marks.line) append_separating_line(body, canvas, window, *marks.line);
    const std::size_t count = matrix.points.size();
    const LabelClasses classes = marks.labels ? label_classes(*marks.labels, count) : LabelClasses{};
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<PointXY> pixel = canvas.pixel(matrix.points[i].x, matrix.points[i].y);
        if (!pixel) continue;
        // Without labels every dot takes the first dot class; with them, the point's class index
        // picks a member of dot_classes.
        append_circle(body, marks.labels ? family_member(dot_classes, classes.of_point[i]) : dot_classes[0],
                      pixel->x, pixel->y, "5");
    }
    for (const SquareSet& set : marks.squares) {
        for (std::size_t i = 0; i < std::min(set.points.size(), most_squares_drawn); ++i)
            if (const std::optional<PointXY> pixel = canvas.pixel(set.points[i].x, set.points[i].y))
                append_square(body, *pixel);
    }
    for (const PlaneVector* star : marks.stars)
        if (const std::optional<PointXY> pixel = canvas.pixel(star->x, star->y)) append_star(body, *pixel);
    body += "</g>";
    // More than four distinct labels still colour the dots but get no legend. Each entry reads as
    // the source, a space and the label.
    if (marks.labels && classes.distinct.size() <= most_legend_labels) {
        std::vector<LegendEntry> entries;
        for (std::size_t k = 0; k < classes.distinct.size(); ++k)
            entries.push_back(
                {marks.labels->source + " " + std::string(classes.distinct[k]), family_member(dot_classes, k)});
        draw_legend(body, entries);
    }
    return body;
}

std::string point_caption(const PointMatrix& matrix, const PointMarks& marks) {
    std::string caption = "The " + std::to_string(matrix.points.size()) + " rows of " + matrix.symbol +
                          " as points (first column across, second up)";
    if (marks.labels) caption += ", coloured by " + marks.labels->source;
    caption += ".";
    for (const SquareSet& set : marks.squares)
        caption += " Squares: " + set.symbol + " (" + std::to_string(set.points.size()) + " points).";
    for (const PlaneVector* star : marks.stars)
        caption += " Star: " + star->symbol + " = (" + four_digits(star->x) + ", " + four_digits(star->y) + ").";
    // Also when w has no direction and nothing could be drawn: the request asked for it.
    if (marks.line) caption += " Line: where w.x + b = 0.";
    return caption;
}

}  // namespace

// The marks are gathered once and shared by the body and the caption, so both describe the same
// labels, squares, stars and line.
FigureContent point_form(const FigureContext& context, const PlaneRequest& request, const PointMatrix& matrix) {
    const PointMarks marks = point_marks(context, request, matrix);
    return {"The points of " + matrix.symbol + " in the plane", point_body(context, matrix, marks),
            point_caption(matrix, marks)};
}

}  // namespace qor::figures

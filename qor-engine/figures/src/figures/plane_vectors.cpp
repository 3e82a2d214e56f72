/*
 * Builds the vector form of the plane diagram. The request's two-entry vector inputs are joined by
 * the two-entry numeric answers, filtered to the first answer's unit and stripped of zero vectors.
 * At most five are kept, and each is drawn as an arrow from the origin on a window that spans the
 * origin and every end. append_vector writes each arrow's line, end dot and label into the SVG
 * body. The caption lists every kept vector, plus the zero ones left out, and the form gives
 * nothing unless two vectors, one of them an answer, remain.
 */
#include "figures/plane_vectors.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "figures/chart_kit.h"
#include "figures/number_text.h"
#include "figures/outputs.h"
#include "figures/plane_canvas.h"
#include "figures/plane_figure.h"
#include "figures/plane_pieces.h"
#include "figures/xml_escape.h"
#include "num/float_text.h"

namespace qor::figures {

namespace {

// More arrows than this crowd the origin.
constexpr std::size_t most_vectors_drawn = 5;
// Answers cycle through the first three series colours; the fourth marks the inputs.
constexpr std::size_t answer_colours = 3;
// Inputs keep this one fixed colour whatever their position, so they stay apart from the three
// answer colours.
constexpr std::string_view input_line_class = "qorp-c4";
constexpr std::string_view input_dot_class = "qorp-d4";

// Each coordinate is written to four significant digits.
std::string coordinates_text(const PlaneVector& vector) {
    return "(" + num::format_significant(vector.x, 4) + ", " + num::format_significant(vector.y, 4) + ")";
}

// Only array outputs of exactly two items are tried, and an output whose items do not all convert
// to numbers is skipped; answers are appended after the inputs, flagged as answers.
void append_answers(std::span<const OutputValue> outputs, std::vector<PlaneVector>& vectors) {
    for (const OutputValue& output : outputs) {
        if (!output.value.is_array() || output.value.items().size() != 2) continue;
        const std::optional<std::vector<double>> entries = json_numbers_to_floats(output.value.items());
        if (entries) vectors.push_back({output.symbol, (*entries)[0], (*entries)[1], true});
    }
}

// Only vectors of the first answer's unit are drawn together: arrows of different units
// on one scale would compare what cannot be compared.
void keep_first_answer_unit(const FigureContext& context, std::vector<PlaneVector>& vectors) {
    // With no answer nothing is filtered; vector_form then gives nothing anyway.
    const auto first_answer = std::ranges::find(vectors, true, &PlaneVector::answer);
    if (first_answer == vectors.end()) return;
    const OutputValue* output = find_output_value(context.outputs, first_answer->symbol);
    // An answer symbol not found among the outputs falls back to an empty unit to compare against.
    const std::string unit = output ? output->unit : std::string();
    // Every vector, the first answer included, is tested through same_unit, as an output or as an
    // input according to its answer flag.
    std::erase_if(vectors, [&](const PlaneVector& vector) {
        return !same_unit(context, unit, QuantitySelector{vector.symbol, vector.answer});
    });
}

// Removes the vectors at the origin, which have no direction to draw, and gives their
// symbols in order.
std::vector<std::string> remove_zero_vectors(std::vector<PlaneVector>& vectors) {
    // The test is exact, so a tiny non-zero vector is kept and drawn.
    std::vector<std::string> zero;
    for (const PlaneVector& vector : vectors)
        if (vector.x == 0.0 && vector.y == 0.0) zero.push_back(vector.symbol);
    // Symbols are collected before erasing, so the zero list keeps the vectors' original order.
    std::erase_if(vectors, [](const PlaneVector& vector) { return vector.x == 0.0 && vector.y == 0.0; });
    return zero;
}

void append_vector(std::string& body, const PlaneVector& vector, std::size_t position, const PointXY& origin,
                   const PointXY& end) {
    // Colour follows the position in the kept list, inputs included: answers at positions 0, 1, 2
    // and 3 take colours 0, 1, 2 and 0 again, and an answer after two inputs takes colour 2.
    const std::string_view line_class =
        vector.answer ? stroke_classes[position % answer_colours] : input_line_class;
    const std::string_view dot_class = vector.answer ? dot_classes[position % answer_colours] : input_dot_class;
    body += R"(<line class=")";
    body += line_class;
    body += '"';
    append_coordinate(body, "x1", origin.x);
    append_coordinate(body, "y1", origin.y);
    append_coordinate(body, "x2", end.x);
    append_coordinate(body, "y2", end.y);
    body += "/>";
    append_circle(body, dot_class, end.x, end.y, "4.5");
    body += R"(<text class="qorp-bt")";
    // The label sits 7 pixels right of the end and 7 above it, since SVG's y grows downward.
    append_coordinate(body, "x", end.x + 7.0);
    append_coordinate(body, "y", end.y - 7.0);
    body += '>';
    // Symbols are arbitrary text and must be escaped before entering the SVG.
    body += xml_escape(vector.symbol + " " + coordinates_text(vector));
    body += "</text>";
}

// Entries are separated by ", "; an empty span gives an empty string.
std::string joined(std::span<const std::string> texts) {
    std::string text;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) text += ", ";
        text += texts[i];
    }
    return text;
}

}  // namespace

std::optional<FigureContent> vector_form(const FigureContext& context, std::vector<PlaneVector> input_vectors) {
    std::vector<PlaneVector> vectors = std::move(input_vectors);
    append_answers(context.outputs, vectors);
    keep_first_answer_unit(context, vectors);
    // Zero vectors are removed after the unit filter, so the caption names only zero vectors of
    // the kept unit.
    const std::vector<std::string> zero = remove_zero_vectors(vectors);
    // One input and one answer pass this test; two inputs without an answer, or a lone answer, do
    // not.
    if (vectors.size() < 2 || std::ranges::none_of(vectors, &PlaneVector::answer)) return std::nullopt;
    // The first five are kept in list order, inputs before answers.
    if (vectors.size() > most_vectors_drawn) vectors.resize(most_vectors_drawn);

    // The origin is always in the window: every arrow starts there.
    std::vector<double> xs{0.0};
    // Both lists start at zero, so the window always holds the origin even when every vector
    // points away from it.
    std::vector<double> ys{0.0};
    for (const PlaneVector& vector : vectors) {
        xs.push_back(vector.x);
        ys.push_back(vector.y);
    }
    const PlaneCanvas canvas(equal_scale_window(xs, ys));

    FigureContent content;
    canvas.draw_axes(content.body, "First entry", "Second entry", context.summary);
    // pixel may give nothing; an arrow whose origin or end has no pixel is not drawn, but the
    // vector is still listed in the caption.
    const std::optional<PointXY> origin = canvas.pixel(0.0, 0.0);
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        const std::optional<PointXY> end = canvas.pixel(vectors[i].x, vectors[i].y);
        if (origin && end) append_vector(content.body, vectors[i], i, *origin, *end);
        listed.push_back(vectors[i].symbol + " = " + coordinates_text(vectors[i]));
    }
    content.title = "The vectors in the plane";
    content.caption = "Each vector drawn from the origin: " + joined(listed) + " (answers drawn bold).";
    // Zero vectors removed earlier are named here so the reader knows they existed.
    if (!zero.empty()) content.caption += " Zero (not drawn): " + joined(zero) + ".";
    return content;
}

}  // namespace qor::figures

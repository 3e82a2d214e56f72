// A network drawn from its edges: nodes on a circle, or at the coordinates a matrix input
// gives them, edges as lines with their weights, the nodes the answer names filled and those
// other inputs name ringed. Nothing is evaluated.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "figures/chart_kit.h"
#include "figures/network_reading.h"
#include "figures/number_text.h"
#include "figures/plane_canvas.h"
#include "figures/plane_figure.h"
#include "figures/structured_diagrams.h"
#include "figures/xml_escape.h"
#include "num/float_text.h"
#include "text/join.h"
#include "text/text_helpers.h"

namespace qor::figures {

namespace {

// The circle the nodes stand on when no coordinates are given: node 0 at the top.
constexpr double circle_x = 300.0;
constexpr double circle_y = 165.0;
constexpr double circle_rx = 136.25;
constexpr double circle_ry = 109.0;
// Weights are written on the edges of small networks only.
constexpr std::size_t most_weighted_labels = 30;
// Smaller nodes for many.
constexpr std::size_t small_node_from = 17;
constexpr int node_radius = 13;
constexpr int small_node_radius = 9;
constexpr int ring_margin = 5;
constexpr double label_drop = 4.5;
constexpr double value_gap = 15.0;
constexpr double weight_shift = 4.0;
constexpr std::size_t label_characters = 4;

// n = 4 puts the nodes at angles -90, 0, 90 and 180 degrees: top, right, bottom and left of the
// centre.
std::vector<PointXY> circle_positions(std::size_t n) {
    std::vector<PointXY> points;
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double angle =
            2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n) - std::numbers::pi / 2.0;
        points.push_back({circle_x + circle_rx * std::cos(angle), circle_y + circle_ry * std::sin(angle)});
    }
    return points;
}

// The nodes at their coordinates on one scale across and up; none when a node would not
// land on a finite pixel (coordinates near the limits of a double), so that the circle
// serves instead of a drawing of nothing.
std::optional<std::vector<PointXY>> coordinate_positions(const NodeCoordinates& coordinates) {
    // One shared scale keeps the given distances in proportion across and up.
    const PlaneCanvas canvas(equal_scale_window(coordinates.xs, coordinates.ys));
    std::vector<PointXY> points;
    points.reserve(coordinates.xs.size());
    for (std::size_t i = 0; i < coordinates.xs.size(); ++i) {
        const std::optional<PointXY> pixel = canvas.pixel(coordinates.xs[i], coordinates.ys[i]);
        // A single node that cannot be placed drops every coordinate, so no mix of given and
        // circle positions is ever drawn.
        if (!pixel) return std::nullopt;
        points.push_back(*pixel);
    }
    return points;
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::ranges::find(list, name) != list.end();
}

void append_text_open(std::string& body, std::string_view css_class, double x, double y) {
    body += R"(<text class=")";
    body += css_class;
    body += '"';
    append_coordinate(body, "x", x);
    append_coordinate(body, "y", y);
    body += R"( text-anchor="middle">)";
}

// True when a weight was written.
bool append_edges(std::string& body, const std::vector<coerce::Edge>& edges, const NetworkNodes& nodes,
                  const std::vector<PointXY>& points) {
    // Above 30 edges the lines are drawn without any weights.
    const bool label_weights = edges.size() <= most_weighted_labels;
    bool weighted = false;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const coerce::Edge& edge = edges[i];
        // `nodes.ends[i]` holds index pairs into `points`, which are in the order of the node
        // names.
        const PointXY& from = points[nodes.ends[i].first];
        const PointXY& to = points[nodes.ends[i].second];
        body += R"(<line class="qorp-k")";
        append_coordinate(body, "x1", from.x);
        append_coordinate(body, "y1", from.y);
        append_coordinate(body, "x2", to.x);
        append_coordinate(body, "y2", to.y);
        body += "/>";
        if (!label_weights || !edge.weight) continue;
        // The weight sits 4 units right of and above the edge's midpoint, so the line does not
        // strike through it.
        append_text_open(body, "qorp-vt", (from.x + to.x) / 2.0 + weight_shift, (from.y + to.y) / 2.0 - weight_shift);
        body += xml_escape(num::format_significant(*edge.weight, 4));
        body += "</text>";
        weighted = true;
    }
    return weighted;
}

void append_nodes(std::string& body, const std::vector<std::string>& nodes, const std::vector<PointXY>& points,
                  const AnswerMarks& marks, const std::vector<std::string>& ringed) {
    // Up to 16 nodes get radius 13; 17 or more get radius 9.
    const int radius = nodes.size() < small_node_from ? node_radius : small_node_radius;
    const std::string radius_text = std::to_string(radius);
    // The ring is 5 units wider than the node: 18.0 or 14.0.
    const std::string ring_text = std::to_string(radius + ring_margin) + ".0";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const PointXY& at = points[i];
        // The ring is drawn before the node's circle, so the filled circle covers its inside.
        if (contains(ringed, nodes[i])) append_circle(body, "qorp-k", at.x, at.y, ring_text);
        append_circle(body, contains(marks.filled, nodes[i]) ? "qorp-d" : "qorp-d4", at.x, at.y, radius_text);
        append_text_open(body, "qorp-bt", at.x, at.y + label_drop);
        // Names are cut to 4 characters to fit inside the circle.
        body += xml_escape(text::truncate_text(nodes[i], label_characters));
        body += "</text>";
        // `per_node` is read by the node's index, one value below each node.
        if (marks.per_node_symbol) {
            append_text_open(body, "qorp-vt", at.x, at.y + radius + value_gap);
            body += xml_escape(marks.per_node[i]);
            body += "</text>";
        }
    }
}

std::string caption(const NetworkEdges& network, bool weighted, bool at_coordinates, const AnswerMarks& marks,
                     const std::vector<std::string>& ringed) {
    // Three weighted edges on a circle read "The 3 edges as given (weights written on them), drawn
    // with the nodes on a circle."
    std::string text = "The " + std::to_string(network.edges.size()) + " edges as given" +
                       (weighted ? " (weights written on them)" : "") + ", drawn " +
                       (at_coordinates ? "at the given coordinates" : "with the nodes on a circle") + ".";
    if (!marks.filled.empty()) text += " Filled: nodes named by the answer (" + text::join(marks.filled, ", ") + ").";
    if (!ringed.empty()) text += " Ringed: nodes named in the inputs (" + text::join(ringed, ", ") + ").";
    if (marks.per_node_symbol) text += " Under each node: its " + *marks.per_node_symbol + ".";
    return text;
}

}  // namespace

std::optional<FigureContent> graph_figure(const FigureContext& context) {
    const std::optional<NetworkEdges> network = network_edges(context);
    // A network with no edges, or with more than `most_network_edges`, gets no figure.
    if (!network || network->edges.empty() || network->edges.size() > most_network_edges) return std::nullopt;
    const std::optional<NetworkNodes> network_graph = network_nodes(network->edges);
    if (!network_graph) return std::nullopt;
    const std::vector<std::string>& nodes = network_graph->names;

    std::optional<std::vector<PointXY>> points;
    if (const std::optional<NodeCoordinates> coordinates = node_coordinates(context, nodes)) {
        points = coordinate_positions(*coordinates);
    }
    const bool at_coordinates = points.has_value();
    // The circle is used both when no coordinates are given and when they cannot be placed.
    if (!points) points = circle_positions(nodes.size());
    const AnswerMarks marks = answer_marks(context.outputs, nodes);
    const std::vector<std::string> ringed = ringed_nodes(context, nodes, network->source);

    FigureContent figure;
    // About 80 bytes an edge and 200 a node.
    figure.body.reserve(256 + 80 * network->edges.size() + 200 * nodes.size());
    // SVG paints later elements on top, so edges drawn before nodes are covered at their ends by
    // the node circles.
    draw_headline(figure.body, context.summary);
    const bool weighted = append_edges(figure.body, network->edges, *network_graph, *points);
    append_nodes(figure.body, nodes, *points, marks, ringed);
    // A network computed by the answer is titled by its source alone; an input network also gives
    // its node and edge counts.
    figure.title = network->from_answer ? "The computed " + network->source + " as a graph"
                                        : "The network of " + network->source + " (" + std::to_string(nodes.size()) +
                                              " nodes, " + std::to_string(network->edges.size()) + " edges)";
    figure.caption = caption(*network, weighted, at_coordinates, marks, ringed);
    return figure;
}

}  // namespace qor::figures

#pragma once

// What the network diagram reads from a request and its answer: the edges (from an "edges"
// input, else from the answer's edge lists), the nodes they join, coordinates for the nodes
// from a two-column matrix input, the nodes the answer names, the nodes other inputs name,
// and one number per node when the answer has such a list.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coerce/coerced_value.h"
#include "figures/records.h"

namespace qor::figures {

// A network is drawn with at most this many edges and nodes.
inline constexpr std::size_t most_network_edges = 60;
inline constexpr std::size_t most_network_nodes = 32;

struct NetworkEdges {
    std::vector<coerce::Edge> edges;
    std::string source;   // the input's name, or the symbol of the last edge output
    bool from_answer = false;
};

// The edges of the first "edges" input that reads as a non-empty edge list; else those of the
// outputs whose symbol holds "edge" (the first 60 items of each). None when an edge output
// holds an item that is not a list of at least two values.
std::optional<NetworkEdges> network_edges(const FigureContext& context);

// The distinct node names of the edges in order of first appearance, and the positions of
// each edge's two ends among them; none past 32 nodes.
struct NetworkNodes {
    std::vector<std::string> names;
    std::vector<std::pair<std::size_t, std::size_t>> ends;  // one per edge
};
std::optional<NetworkNodes> network_nodes(std::span<const coerce::Edge> edges);

// The coordinates (x, y) of each node, in node order, from the last matrix input of two
// columns in which every node name is a row number; none without one.
struct NodeCoordinates {
    std::vector<double> xs;
    std::vector<double> ys;
};
std::optional<NodeCoordinates> node_coordinates(const FigureContext& context, std::span<const std::string> nodes);

// What the answer says about the nodes: those it names, and a number under each node.
struct AnswerMarks {
    std::vector<std::string> filled;
    std::optional<std::string> per_node_symbol;  // the output that holds the per-node list
    std::vector<std::string> per_node;           // one text per node, or none
};
AnswerMarks answer_marks(std::span<const OutputValue> outputs, std::span<const std::string> nodes);

// The nodes that the request's other inputs name (not the input `source`), each once.
std::vector<std::string> ringed_nodes(const FigureContext& context, std::span<const std::string> nodes,
                                      std::string_view source);

}  // namespace qor::figures

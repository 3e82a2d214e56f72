/*
 * Reads a network for the diagram: first the edges, then the distinct nodes they name, then
 * coordinates, answer marks and ringed inputs for those nodes. The later readers take a list of
 * node names and match each by exact text. Inputs are read only through their declared spec and
 * type, and answer values as JSON. Each reader gives none rather than a partial result when a
 * piece does not fit, except the mark and ring lists, which just stay short.
 */
#include "figures/network_reading.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "coerce/coerce_input.h"
#include "figures/figure_texts.h"
#include "figures/list_items.h"
#include "figures/outputs.h"
#include "json/json.h"
#include "num/float_text.h"
#include "text/utf8.h"

namespace qor::figures {

namespace {

// A list output of the answer is read as a per-node list or as named nodes up to this length.
constexpr std::size_t most_marking_items = 64;
// Words that mark an output holding one node as naming it.
constexpr std::string_view node_words[] = {"best", "most", "node", "nearest", "farthest"};

// The first spec declared under this symbol, or null; the pointer refers into `specs`.
const InputSpec* declared_spec(std::span<const InputSpec> specs, std::string_view name) {
    const auto found = std::ranges::find(specs, name, &InputSpec::symbol);
    return found == specs.end() ? nullptr : &*found;
}

// The input's value as the declared type reads it, when it is declared `type` with a record.
std::optional<coerce::CoercedValue> coerced_as(const FigureContext& context, const coerce::InputEntry& input,
                                               std::string_view type) {
    const InputSpec* spec = declared_spec(context.specs, input.name);
    // An undeclared input, one of another type, one without a declared record, or one whose value
    // fails coercion gives none, so callers move on to the next input.
    if (spec == nullptr || spec->type != type || spec->declared == nullptr) return std::nullopt;
    coerce::CoerceResult read = coerce::coerce_input(*spec->declared, input.value);
    if (!read) return std::nullopt;
    return std::move(*read);
}

// A node name of an edge output's item: a string's text, any other value's JSON text.
std::string item_node_name(const json::JsonValue& value) {
    // Non-string items, numbers included, are named by their written JSON text.
    return value.is_string() ? std::string(value.as_string()) : json::write_json(value);
}

std::optional<NetworkEdges> answer_edges(std::span<const OutputValue> outputs) {
    NetworkEdges found;
    // This is set before any output is read. An answer with no edge outputs therefore gives empty
    // edges marked as from the answer, rather than none.
    found.from_answer = true;
    for (const OutputValue& output : outputs) {
        if (output.symbol.find("edge") == std::string::npos || !output.value.is_array()) continue;
        const json::JsonArray& items = output.value.items();
        // The cap is per output. With exactly 60 edges after one output the loop reads on; a
        // second output's 5 edges then make 65 and end it.
        const std::size_t read = std::min(items.size(), most_network_edges);
        for (std::size_t i = 0; i < read; ++i) {
            // One malformed item among those read rejects the whole answer, not just that output.
            if (!items[i].is_array() || items[i].items().size() < 2) return std::nullopt;
            const json::JsonArray& ends = items[i].items();
            // Only an item's first two entries are its ends; any further entries are dropped.
            found.edges.push_back({item_node_name(ends[0]), item_node_name(ends[1]), std::nullopt});
        }
        found.source = output.symbol;
        // More edges than a figure draws: no need to read further outputs.
        if (found.edges.size() > most_network_edges) break;
    }
    return found;
}

bool is_node(std::span<const std::string> nodes, std::string_view name) {
    return std::ranges::find(nodes, name) != nodes.end();
}

// A row number written in decimal, "+" allowed before it.
std::optional<std::uint64_t> row_number(std::string_view name) {
    if (name.starts_with('+')) name.remove_prefix(1);
    // Digits only: "+3" reads as row 3, while "-1", " 3" and "3.0" give none. A digit run past 64
    // bits fails in from_chars.
    if (name.empty() || !std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return value;
}

std::optional<NodeCoordinates> matrix_coordinates(const coerce::Matrix& rows, std::span<const std::string> nodes) {
    // The first row must have exactly two columns; later rows need at least two, and only their
    // first two are used.
    if (rows.empty() || rows.front().size() != 2) return std::nullopt;
    NodeCoordinates coordinates;
    for (const std::string& node : nodes) {
        const std::optional<std::uint64_t> row = row_number(node);
        // Node names are row numbers counted from 0. In a 3-row matrix node "2" takes the last
        // row, while "3" or a non-numeric name rejects the whole matrix.
        if (!row || *row >= rows.size() || rows[*row].size() < 2) return std::nullopt;
        coordinates.xs.push_back(rows[*row][0]);
        coordinates.ys.push_back(rows[*row][1]);
    }
    return coordinates;
}

// A JSON string's text, or a number written as a 64-bit integer in decimal; none otherwise.
std::optional<std::string> item_text(const json::JsonValue& value) {
    if (value.is_string()) return std::string(value.as_string());
    if (!value.is_number()) return std::nullopt;
    // A number counts only as plain integer text: "7" gives "7", while "7.0", "1e3" or a value
    // beyond 64 bits give none.
    std::string_view text = value.number_text();
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int64_t integer = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), integer);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return std::to_string(integer);
}

void add_once(std::vector<std::string>& list, std::string name) {
    if (!is_node(list, name)) list.push_back(std::move(name));
}

// A list output as one number per node: as many numbers as nodes, not all of them node names.
std::optional<std::vector<std::string>> per_node_texts(const json::JsonArray& items,
                                                       std::span<const std::string> nodes) {
    // The list must match the node count exactly, with position i standing for node i. A single
    // non-numeric or non-finite item rejects it.
    if (items.size() != nodes.size()) return std::nullopt;
    std::vector<std::string> texts;
    bool names_other = false;
    for (const json::JsonValue& item : items) {
        const std::optional<double> number = finite_json_number(item);
        if (!number) return std::nullopt;
        const std::optional<std::string> text = item_text(item);
        // A list whose every item names a node is not taken as per-node values. With nodes "0" to
        // "2", [2, 0, 1] gives none while [0.5, 1, 2] is accepted.
        if (!text || !is_node(nodes, *text)) names_other = true;
        texts.push_back(num::format_significant(*number, 3));
    }
    if (!names_other) return std::nullopt;
    return texts;
}

// A list output as named nodes: every item a node, fewer items than nodes.
std::optional<std::vector<std::string>> named_nodes(const json::JsonArray& items, std::span<const std::string> nodes) {
    // There must be strictly fewer items than nodes, each one a node. With 5 nodes, ["A", "C"]
    // passes and any 5 items give none; repeats are kept here.
    if (items.size() >= nodes.size()) return std::nullopt;
    std::vector<std::string> names;
    for (const json::JsonValue& item : items) {
        std::optional<std::string> text = item_text(item);
        if (!text || !is_node(nodes, *text)) return std::nullopt;
        names.push_back(std::move(*text));
    }
    return names;
}

bool names_a_node(std::string_view symbol) {
    // Case-sensitive substring match: "best_node" and "farthest_city" qualify, but "Best" does
    // not.
    return std::ranges::any_of(node_words, [&](std::string_view word) { return symbol.find(word) != symbol.npos; });
}

// The tokens an input names nodes with, when there are fewer of them than nodes and each is
// a node; none otherwise.
std::optional<std::vector<std::string>> naming_tokens(std::string_view type, std::string_view text,
                                                      std::span<const std::string> nodes) {
    std::vector<std::string> tokens;
    // A number input is one token: its whole trimmed text.
    if (type == "number") {
        tokens.emplace_back(text::trim_white_space(text));
    } else if (type == "text" || type == "integer" || type == "vector") {
        // Tokens are checked as they come. With 3 nodes, "A, B" passes but "A, B, C" fails at C,
        // since 2 + 1 reaches 3.
        ListItemSplit split{text};
        while (std::optional<std::string> token = next_list_item(split)) {
            // Past as many tokens as nodes, or at a token that is no node, nothing is marked.
            if (tokens.size() + 1 >= nodes.size() || !is_node(nodes, *token)) return std::nullopt;
            tokens.push_back(std::move(*token));
        }
    }
    // These checks also cover the number path, which skips the loop's tests. Its single token must
    // be a node, and there must be at least two nodes.
    if (tokens.empty() || tokens.size() >= nodes.size()) return std::nullopt;
    if (!std::ranges::all_of(tokens, [&](const std::string& token) { return is_node(nodes, token); })) {
        return std::nullopt;
    }
    return tokens;
}

}  // namespace

std::optional<NetworkEdges> network_edges(const FigureContext& context) {
    for (const coerce::InputEntry& input : context.inputs) {
        std::optional<coerce::CoercedValue> read = coerced_as(context, input, "edges");
        if (!read || read->kind() != coerce::CoercedValue::Kind::edges) continue;
        // An empty edge list ends the search and falls back to the answer's edges; a later "edges"
        // input is not tried.
        if (read->as_edges().empty()) break;
        return NetworkEdges{read->as_edges(), input.name, false};
    }
    return answer_edges(context.outputs);
}

std::optional<NetworkNodes> network_nodes(std::span<const coerce::Edge> edges) {
    NetworkNodes nodes;
    nodes.ends.reserve(edges.size());
    // The position of a node, added when new; none past the most nodes.
    const auto position = [&](const std::string& name) -> std::optional<std::size_t> {
        const auto found = std::ranges::find(nodes.names, name);
        if (found != nodes.names.end()) return static_cast<std::size_t>(found - nodes.names.begin());
        // A 33rd distinct name fails the whole network rather than dropping edges.
        if (nodes.names.size() == most_network_nodes) return std::nullopt;
        nodes.names.push_back(name);
        return nodes.names.size() - 1;
    };
    for (const coerce::Edge& edge : edges) {
        const std::optional<std::size_t> from = position(edge.from);
        if (!from) return std::nullopt;
        const std::optional<std::size_t> to = position(edge.to);
        if (!to) return std::nullopt;
        // Positions index into names, one pair per edge in edge order; a self-loop gives two equal
        // positions.
        nodes.ends.emplace_back(*from, *to);
    }
    return nodes;
}

std::optional<NodeCoordinates> node_coordinates(const FigureContext& context, std::span<const std::string> nodes) {
    std::optional<NodeCoordinates> accepted;
    // Every matrix input is tried, and a later one that fits replaces an earlier one, so the last
    // fitting matrix wins.
    for (const coerce::InputEntry& input : context.inputs) {
        const std::optional<coerce::CoercedValue> read = coerced_as(context, input, "matrix");
        if (!read || read->kind() != coerce::CoercedValue::Kind::matrix) continue;
        if (std::optional<NodeCoordinates> coordinates = matrix_coordinates(read->as_matrix(), nodes)) {
            accepted = std::move(coordinates);
        }
    }
    return accepted;
}

AnswerMarks answer_marks(std::span<const OutputValue> outputs, std::span<const std::string> nodes) {
    AnswerMarks marks;
    for (const OutputValue& output : outputs) {
        if (!output.value.is_array()) {
            std::optional<std::string> text = item_text(output.value);
            // A scalar marks a node only when its value reads as a node name and its symbol holds
            // a node word. For example, output "best" holding 3 fills node "3". Scalars skip the
            // repeat check.
            if (text && is_node(nodes, *text) && names_a_node(output.symbol)) marks.filled.push_back(std::move(*text));
            continue;
        }
        const json::JsonArray& items = output.value.items();
        // Empty lists and lists of more than 64 items mark nothing.
        if (items.empty() || items.size() > most_marking_items) continue;
        // Only the first list that reads as per-node values is kept; later lists are read only as
        // named nodes.
        if (!marks.per_node_symbol) {
            if (std::optional<std::vector<std::string>> texts = per_node_texts(items, nodes)) {
                marks.per_node_symbol = output.symbol;
                marks.per_node = std::move(*texts);
                continue;
            }
        }
        if (std::optional<std::vector<std::string>> names = named_nodes(items, nodes)) {
            for (std::string& name : *names) add_once(marks.filled, std::move(name));
        }
    }
    return marks;
}

std::vector<std::string> ringed_nodes(const FigureContext& context, std::span<const std::string> nodes,
                                      std::string_view source) {
    std::vector<std::string> ringed;
    for (const coerce::InputEntry& input : context.inputs) {
        if (input.name == source) continue;
        const InputSpec* spec = declared_spec(context.specs, input.name);
        if (spec == nullptr) continue;
        // An input without a text form is read as empty text.
        const std::string text = input_value_text(input.value).value_or(std::string());
        if (std::optional<std::vector<std::string>> tokens = naming_tokens(spec->type, text, nodes)) {
            for (std::string& token : *tokens) add_once(ringed, std::move(token));
        }
    }
    return ringed;
}

}  // namespace qor::figures

/*
 * Checks graph_figure, which turns the edges of a solved network_weight request into an SVG figure
 * of nodes and edges with a title, body and caption. Each test builds a SolvedRequest and then
 * edits its context (inputs, declared specs, outputs) before calling graph_figure, so one request
 * serves many cases. The tests pin the drawing limits, weight labels, the fallback to edges held
 * by an output, placement by a coordinate matrix, filled and ringed nodes, and escaping. renders
 * passes content through write_svg and reports the checked document's problems, which the tests
 * expect to be empty.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/figure.h"
#include "figures/structured_diagrams.h"
#include "figures/support/chart_test_helpers.h"
#include "figures/support/request_entries.h"
#include "figures/testing/diagram_fixtures.h"
#include "figures/testing/document_check.h"
#include "support/solved_request.h"

namespace qor::figures {
namespace {

using testing::count_of;
using testing::json_entry;
using testing::json_value;
using testing::SolvedRequest;
using testing::text_entry;

// Builds a declared spec. An input needs one to be read as naming nodes, as the undeclared case
// further down shows.
InputSpec text_spec(std::string symbol, std::string type) {
    InputSpec spec;
    spec.symbol = std::move(symbol);
    spec.type = std::move(type);
    return spec;
}

// Wraps edge text as the single input named "edges".
std::vector<coerce::InputEntry> edges(std::string text) { return {text_entry("edges", std::move(text))}; }

std::string renders(const FigureContent& content) {
    std::vector<Figure> figures;
    write_svg("", "network-weight", figures, content);
    // Gives "no figure" when write_svg leaves the vector empty; otherwise gives the problem text
    // for the first SVG.
    return figures.empty() ? "no figure" : testing::document_problems(figures.front().svg);
}

// "n0-n1 1; n1-n2 1; ...": a ring through `nodes` nodes, then chords two apart, `count` edges.
std::string numbered_edges(std::size_t count, std::size_t nodes, bool chain = false) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // For i below nodes this walks the ring from i to i + 1. Past that, i / nodes is 1 and the
        // edge jumps two: with nodes 20, i 20 gives n0-n2. In chain mode the modulo branch is
        // never evaluated, so nodes may be 0, and count edges touch count + 1 nodes.
        const std::size_t from = chain ? i : i % nodes;
        const std::size_t to = chain ? i + 1 : (i + 1 + i / nodes) % nodes;
        text += "n" + std::to_string(from) + "-n" + std::to_string(to) + " 1; ";
    }
    return text;
}

TEST(GraphFigure, DrawsAWeightedEdgeListOnACircle) {
    SolvedRequest request(testing::network_weight_key, edges("A-B 4; B-C 2; A-C 7"));
    const std::optional<FigureContent> figure = graph_figure(request.context);
    ASSERT_TRUE(figure);
    // The title counts distinct nodes and given edges. Weight 4 is drawn at (363.0, 133.8); the
    // midpoint of A-B is (359.0, 137.75), so the label sits 4 right and about 4 up.
    EXPECT_EQ(figure->title, "The network of edges (3 nodes, 3 edges)");
    // A at the top, B and C clockwise; each weight at its edge's middle, moved right and up.
    EXPECT_NE(figure->body.find(R"(<line class="qorp-k" x1="300.0" y1="56.0" x2="418.0" y2="219.5"/>)"
                                R"(<text class="qorp-vt" x="363.0" y="133.8" text-anchor="middle">4</text>)"),
              std::string::npos);
    // The answer's best node is A: filled; B and C are not.
    EXPECT_NE(figure->body.find(R"(<circle class="qorp-d" cx="300.0" cy="56.0" r="13"/>)"
                                R"(<text class="qorp-bt" x="300.0" y="60.5" text-anchor="middle">A</text>)"),
              std::string::npos);
    // qorp-d marks a filled node and qorp-d4 an unfilled one, both at radius 13 with three nodes.
    EXPECT_NE(figure->body.find(R"(<circle class="qorp-d4" cx="418.0" cy="219.5" r="13"/>)"), std::string::npos);
    EXPECT_NE(figure->body.find(R"(<circle class="qorp-d4" cx="182.0" cy="219.5" r="13"/>)"), std::string::npos);
    EXPECT_EQ(figure->caption,
              "The 3 edges as given (weights written on them), drawn with the nodes on a circle. Filled: nodes named "
              "by the answer (A).");
    EXPECT_EQ(renders(*figure), "");
}

TEST(GraphFigure, WritesWeightsOnSmallNetworksOnly) {
    struct Case {
        const char* what;
        std::string edges;
        std::size_t weight_labels;
        bool weight_note;
    };
    // Weights are labelled up to 30 weighted edges. At 31, no edge gets a label and the caption
    // drops its weight note. numbered_edges(30, 20) is the 20-edge ring plus 10 chords.
    const std::vector<Case> cases = {
        {"no weights", "A-B; B-C; A-C", 0, false},
        {"30 weighted edges", numbered_edges(30, 20), 30, true},
        {"31 weighted edges", numbered_edges(31, 20), 0, false},
    };
    for (const Case& c : cases) {
        SolvedRequest request(testing::network_weight_key, edges(c.edges));
        const std::optional<FigureContent> figure = graph_figure(request.context);
        ASSERT_TRUE(figure) << c.what;
        EXPECT_EQ(count_of(figure->body, R"(<text class="qorp-vt")"), c.weight_labels) << c.what;
        EXPECT_EQ(figure->caption.find("(weights written on them)") != std::string::npos, c.weight_note) << c.what;
    }
}

TEST(GraphFigure, DrawsNothingPastSixtyEdgesOrThirtyTwoNodes) {
    struct Case {
        const char* what;
        std::string edges;
        bool drawn;
    };
    // numbered_edges(60, 32) and (61, 32) both span 32 nodes, so only the edge count differs. The
    // chains of 31 and 32 edges reach 32 and 33 nodes with few edges, so only the node count
    // differs.
    const std::vector<Case> cases = {
        {"60 edges", numbered_edges(60, 32), true},
        {"61 edges", numbered_edges(61, 32), false},
        {"32 nodes", numbered_edges(31, 0, true), true},
        {"33 nodes", numbered_edges(32, 0, true), false},
    };
    for (const Case& c : cases) {
        SolvedRequest request(testing::network_weight_key, edges(c.edges));
        const std::optional<FigureContent> figure = graph_figure(request.context);
        // Past either limit, graph_figure returns nullopt.
        EXPECT_EQ(figure.has_value(), c.drawn) << c.what;
        if (figure) {
            EXPECT_EQ(renders(*figure), "") << c.what;
        }
    }
}

TEST(GraphFigure, MakesSmallerNodesForSeventeenOrMore) {
    // A 16-edge chain has 17 nodes, which are expected at radius 9 instead of 13.
    SolvedRequest request(testing::network_weight_key, edges(numbered_edges(16, 0, true)));
    // A ring around the first node, named by another input.
    request.context.specs.push_back(text_spec("focus", "text"));
    const std::vector<coerce::InputEntry> inputs = {request.input("edges"), text_entry("focus", "n0")};
    request.context.inputs = inputs;
    const std::optional<FigureContent> figure = graph_figure(request.context);
    ASSERT_TRUE(figure);
    // The ring circle carries r="14.0", so it does not add to this count of 17 node circles.
    EXPECT_EQ(count_of(figure->body, R"(r="9"/>)"), 17u);
    EXPECT_NE(figure->body.find(R"(<circle class="qorp-k" cx="300.0" cy="56.0" r="14.0"/>)"), std::string::npos);
}

TEST(GraphFigure, DrawsTheAnswersEdgesWhenNoInputHoldsAny) {
    SolvedRequest request(testing::network_weight_key, edges("A-B 4"));
    // With no inputs, the edges must come from an output.
    request.context.inputs = {};
    struct Case {
        const char* what;
        const char* value;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"pairs of names", R"([["A", "B"], ["B", "C"]])", true},
        {"numbers and longer items", R"([[1, 2.50, "x"], [true, null]])", true},
        {"an item of one name", R"([["A", "B"], ["C"]])", false},
        {"an item that is no list", R"([["A", "B"], "C"])", false},
        {"no items", "[]", false},
    };
    for (const Case& c : cases) {
        // Each case replaces the outputs, and the output symbol goes into the title. Every item
        // must be a list of at least two entries; an item of one name, a non-list item, or an
        // empty list gives no figure.
        request.context.outputs = {OutputValue{"mst_edges", "", "", json_value(c.value)}};
        const std::optional<FigureContent> figure = graph_figure(request.context);
        ASSERT_EQ(figure.has_value(), c.drawn) << c.what;
        if (!figure) continue;
        EXPECT_EQ(figure->title, "The computed mst_edges as a graph") << c.what;
        // Edges read from an output carry no weights, so there are no weight labels and no weight
        // note.
        EXPECT_EQ(count_of(figure->body, R"(<text class="qorp-vt")"), 0u) << c.what;
        EXPECT_EQ(figure->caption.find("weights"), std::string::npos) << c.what;
    }
    request.context.outputs = {OutputValue{"mst_edges", "", "", json_value(R"([[1, 2.50], [true, null]])")}};
    const std::optional<FigureContent> figure = graph_figure(request.context);
    ASSERT_TRUE(figure);
    // Names keep their JSON text: 2.50 stays 2.50, and true and null are written as words.
    for (const char* label : {">1<", ">2.50<", ">true<", ">null<"}) {
        EXPECT_EQ(count_of(figure->body, label), 1u) << label;
    }

    // Only the first 60 items are read: a malformed 61st is never seen.
    std::string items = "[";
    for (int i = 0; i < 60; ++i) items += R"(["A", "B"], )";
    // Sixty good items followed by a one-name item still draw, and path_edges is read like
    // mst_edges.
    request.context.outputs = {OutputValue{"path_edges", "", "", json_value(items + R"(["C"]])")}};
    EXPECT_TRUE(graph_figure(request.context));
}

// Edge text starting with [ is read as JSON, anything else as plain text. coords is a JSON matrix
// whose row k places node k.
std::optional<FigureContent> with_coordinates(std::string edge_text, std::string matrix) {
    coerce::InputEntry edge_entry =
        edge_text.starts_with('[') ? json_entry("edges", edge_text) : text_entry("edges", std::move(edge_text));
    SolvedRequest request(testing::network_weight_key, {std::move(edge_entry), json_entry("coords", matrix)});
    return graph_figure(request.context);
}

TEST(GraphFigure, PlacesNumberedNodesAtTheRowsOfAMatrixInput) {
    const std::optional<FigureContent> placed = with_coordinates("0-1; 1-2", "[[0, 0], [1, 0], [0, 1]]");
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->caption.starts_with("The 2 edges as given, drawn at the given coordinates."));
    // One scale both ways: the unit up is as long as the unit across.
    EXPECT_NE(placed->body.find(R"(cx="199.1" cy="261.9")"), std::string::npos);
    EXPECT_NE(placed->body.find(R"(cx="400.9" cy="261.9")"), std::string::npos);
    EXPECT_NE(placed->body.find(R"(cx="199.1" cy="60.1")"), std::string::npos);

    // All at one point: the middle of the plot. "+1" is a node of its own that reads as row 1.
    const std::optional<FigureContent> one_point = with_coordinates("0-+1; 1-2", "[[2, 3], [2, 3], [2, 3]]");
    ASSERT_TRUE(one_point);
    // Nodes 0, +1, 1 and 2 all take the coordinates (2, 3), so four circles share the centre
    // (300.0, 161.0).
    EXPECT_EQ(count_of(one_point->body, R"(cx="300.0" cy="161.0")"), 4u);

    struct Case {
        const char* what;
        const char* edges;
        const char* matrix;
    };
    // Each case leaves some node without a usable row, or gives coordinates that make no finite
    // pixels, and the caption then reports the circle layout.
    const std::vector<Case> on_a_circle = {
        {"names that are no row numbers", "A-B; B-C", "[[0, 0], [1, 0], [0, 1]]"},
        {"three columns", "0-1; 1-2", "[[0, 0, 0], [1, 0, 0], [0, 1, 0]]"},
        {"a row past the matrix", "0-1; 1-3", "[[0, 0], [1, 0], [0, 1]]"},
        {"a negative row", R"([["0", "-1"]])", "[[0, 0], [1, 0]]"},
        // Coordinates at the ends of the double range have no finite pixels: the circle serves.
        {"coordinates at the limits", "0-1; 1-2", "[[1e308, 1e308], [-1e308, -1e308], [0, 0]]"},
    };
    for (const Case& c : on_a_circle) {
        const std::optional<FigureContent> figure = with_coordinates(c.edges, c.matrix);
        ASSERT_TRUE(figure) << c.what;
        EXPECT_NE(figure->caption.find("drawn with the nodes on a circle"), std::string::npos) << c.what;
        // No NaN or inf may reach the pixel text.
        EXPECT_EQ(count_of(figure->body, "NaN") + count_of(figure->body, "inf"), 0u) << c.what;
        EXPECT_EQ(renders(*figure), "") << c.what;
    }
}

TEST(GraphFigure, FillsTheNodesTheAnswerNamesAndWritesItsPerNodeNumbers) {
    SolvedRequest request(testing::network_weight_key, edges("1-2; 2-3; 3-4"));
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> outputs;  // symbol, JSON value
        const char* tail;                                         // the caption after the edge sentence
    };
    // Nodes are filled from outputs naming them: a string or number equal to a node name, or a
    // list of these. A count whose symbol contains node is read as a node, but edge_count is not,
    // and 3.0 matches no name. Naming every node drops the note, repeats stay in it, and of two
    // per-node number lists only the first is written.
    const std::vector<Case> cases = {
        {"a best node", {{"best_node", R"("3")"}}, " Filled: nodes named by the answer (3)."},
        {"a path", {{"path", R"(["1", 3])"}}, " Filled: nodes named by the answer (1, 3)."},
        {"a list of every node", {{"path", R"([1, 2, 3, 4])"}}, ""},
        {"twice the same node", {{"best_node", R"("3")"}, {"nearest_node", "3"}},
         " Filled: nodes named by the answer (3, 3)."},
        {"a count whose name holds node", {{"node_count", "3"}}, " Filled: nodes named by the answer (3)."},
        {"a count of edges", {{"edge_count", "3"}}, ""},
        {"a node written as a fraction", {{"best_node", "3.0"}}, ""},
        {"a number per node", {{"score", "[3, 5, 2.5, 1]"}}, " Under each node: its score."},
        {"a number per node, the first taken", {{"score", "[3, 5, 2.5, 1]"}, {"rank", "[9, 8, 7, 6]"}},
         " Under each node: its score."},
    };
    for (const Case& c : cases) {
        request.context.outputs.clear();
        for (const auto& [symbol, value] : c.outputs) {
            request.context.outputs.push_back(OutputValue{symbol, "", "", json_value(value)});
        }
        const std::optional<FigureContent> figure = graph_figure(request.context);
        ASSERT_TRUE(figure) << c.what;
        EXPECT_EQ(figure->caption, std::string("The 3 edges as given, drawn with the nodes on a circle.") + c.tail)
            << c.what;
    }
    // The list gives nodes 1 to 4 their numbers in order; node 1 sits at the top at (300.0, 56.0).
    request.context.outputs = {OutputValue{"score", "", "", json_value("[3, 5, 2.5, 1]")}};
    const std::optional<FigureContent> figure = graph_figure(request.context);
    ASSERT_TRUE(figure);
    // Under node 1, at the top: its number 3, radius plus 15 below the centre.
    EXPECT_NE(figure->body.find(R"(<text class="qorp-vt" x="300.0" y="84.0" text-anchor="middle">3</text>)"),
              std::string::npos);
    // 2.5 belongs to node 3 and is written once, as given.
    EXPECT_EQ(count_of(figure->body, ">2.5<"), 1u);
}

TEST(GraphFigure, RingsTheNodesOtherInputsName) {
    SolvedRequest request(testing::network_weight_key, edges("A-B; B-C; C-D"));
    request.context.outputs.clear();
    request.context.specs.push_back(text_spec("focus", "text"));
    request.context.specs.push_back(text_spec("level", "number"));
    struct Case {
        const char* what;
        std::vector<coerce::InputEntry> others;
        const char* tail;
    };
    // Declared text and number inputs are split like list items, trimmed, and matched to node
    // names, with repeats collapsed ("A;A" gives A once). An input naming E, which is no node,
    // rings nothing. Naming every node, giving only separators, or using an undeclared input drops
    // the note.
    const std::vector<Case> cases = {
        {"two named nodes", {text_entry("focus", "A, C")}, " Ringed: nodes named in the inputs (A, C)."},
        {"a node and a number", {text_entry("focus", "A;A"), text_entry("level", " D ")},
         " Ringed: nodes named in the inputs (A, D)."},
        {"a name of no node", {text_entry("focus", "A, E")}, ""},
        {"every node", {text_entry("focus", "A B C D")}, ""},
        {"an undeclared input", {text_entry("other", "A")}, ""},
        {"nothing", {text_entry("focus", " ,; ")}, ""},
    };
    for (const Case& c : cases) {
        std::vector<coerce::InputEntry> inputs = {request.input("edges")};
        inputs.insert(inputs.end(), c.others.begin(), c.others.end());
        request.context.inputs = inputs;
        const std::optional<FigureContent> figure = graph_figure(request.context);
        ASSERT_TRUE(figure) << c.what;
        EXPECT_EQ(figure->caption, std::string("The 3 edges as given, drawn with the nodes on a circle.") + c.tail)
            << c.what;
    }
}

// JSON edges carry a weight as the third entry. Alpha is cut to A..., and <, >, & and the double
// quote are written as entities.
TEST(GraphFigure, CutsLongNodeNamesAndEscapesMarkup) {
    SolvedRequest request(testing::network_weight_key,
                          {json_entry("edges", R"([["Alpha", "<b>&", 2], ["<b>&", "\"q\"", 3]])")});
    const std::optional<FigureContent> figure = graph_figure(request.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(count_of(figure->body, ">A...<"), 1u);
    EXPECT_EQ(count_of(figure->body, ">&lt;b&gt;&amp;<"), 1u);
    EXPECT_EQ(count_of(figure->body, ">&quot;q&quot;<"), 1u);
    EXPECT_EQ(renders(*figure), "");
}

}  // namespace
}  // namespace qor::figures

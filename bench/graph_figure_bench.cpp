#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "coerce/input_value.h"
#include "figures/records.h"
#include "figures/structured_diagrams.h"
#include "json/json.h"
#include "pack/model_pack.h"

namespace {

using qor::figures::FigureContext;

constexpr std::size_t nodes = 32;
constexpr std::size_t edges = 60;

// A ring through the nodes and chords two apart.
std::string edge_end(std::size_t i, bool to) {
    return "node" + std::to_string(to ? (i + 1 + i / nodes) % nodes : i % nodes);
}

// The edges as a user types them: "node0-node1 1; node1-node2 2; ...".
qor::coerce::InputValue typed_edges() {
    std::string text;
    for (std::size_t i = 0; i < edges; ++i) {
        text += edge_end(i, false) + '-' + edge_end(i, true) + ' ' + std::to_string(i + 1) + "; ";
    }
    return qor::coerce::InputValue::text(std::move(text));
}

// The edges as a request's JSON gives them: [["node0", "node1", 1], ...].
qor::coerce::InputValue json_edges() {
    qor::json::JsonValue list = qor::json::JsonValue::array();
    for (std::size_t i = 0; i < edges; ++i) {
        qor::json::JsonValue edge = qor::json::JsonValue::array();
        edge.push_back(qor::json::JsonValue::from_string(edge_end(i, false)));
        edge.push_back(qor::json::JsonValue::from_string(edge_end(i, true)));
        edge.push_back(qor::json::JsonValue::from_int(static_cast<std::int64_t>(i + 1)));
        list.push_back(std::move(edge));
    }
    return qor::coerce::json_to_input(list);
}

// A network as its largest figure draws it: 60 weighted edges over 32 nodes, the node the
// answer names, and another input naming two nodes. Argument 0 types the edges as text
// (read by the engine's edge patterns), 1 gives them as JSON.
void BM_GraphFigure(benchmark::State& state) {
    qor::pack::ProcedureInput declared;
    declared.symbol = "roads";
    declared.kind = "number";
    declared.type = "edges";
    std::vector<qor::figures::InputSpec> specs(2);
    specs[0].symbol = "roads";
    specs[0].type = "edges";
    specs[0].declared = &declared;
    specs[1].symbol = "visit";
    specs[1].type = "text";
    const std::vector<qor::coerce::InputEntry> inputs = {{"roads", state.range(0) == 0 ? typed_edges() : json_edges()},
                                                         {"visit", qor::coerce::InputValue::text("node3, node7")}};
    FigureContext context;
    context.outputs = {{"best_node", "", "", qor::json::JsonValue::from_string("node5")}};
    context.summary = "best_node = node5";
    context.specs = specs;
    context.inputs = inputs;
    for (auto _ : state) benchmark::DoNotOptimize(qor::figures::graph_figure(context));
}
BENCHMARK(BM_GraphFigure)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

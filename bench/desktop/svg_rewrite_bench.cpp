#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/svg_rewrite.h"
#include "figures/figure_request.h"
#include "figures/plan_figures.h"
#include "json/json.h"
#include "lib/model.h"

namespace {

// A figure document of about 20 KB: npv's first planned figure (its stylesheet, grid, ticks,
// labels, clipped curve and marker) with its drawing repeated until the document is that long.
std::string twenty_kilobyte_figure() {
    const auto request = qor::json::parse_json(
        R"({"key":"npv","inputs":{"rate":"0.1","cash_flows":"-1000, 300, 400, 500"},"target":null})");
    if (!request) return {};
    const std::vector<qor::figures::Figure> figures =
        qor::figures::plan_figures(valmora::pack_model(), qor::figures::read_figure_request(*request), std::nullopt,
                                   qor::figures::steady_clock())
            .figures;
    if (figures.empty()) return {};
    const std::string& svg = figures.front().svg;
    const std::size_t drawing_start = svg.find("</desc>");
    const std::size_t drawing_end = svg.rfind("</svg>");
    if (drawing_start == std::string::npos || drawing_end == std::string::npos) return {};
    const std::string_view drawing =
        std::string_view(svg).substr(drawing_start + 7, drawing_end - drawing_start - 7);
    std::string document = svg.substr(0, drawing_end);
    while (document.size() + 6 < 20'000) document += drawing;
    document += "</svg>";
    return document;
}

const std::string& figure_document() {
    static const std::string document = twenty_kilobyte_figure();
    return document;
}

bool have_document(benchmark::State& state) {
    if (!figure_document().empty()) return true;
    state.SkipWithError("npv's worked example draws no figure");
    return false;
}

// The text handed to the SVG parser, in the light and in the dark theme.
void BM_PrepareSvgFigure(benchmark::State& state) {
    if (!have_document(state)) return;
    const bool dark = state.range(0) != 0;
    for (auto _ : state) benchmark::DoNotOptimize(torvik::compute::prepare_svg(figure_document(), dark));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * figure_document().size()));
    state.counters["bytes"] = static_cast<double>(figure_document().size());
}
BENCHMARK(BM_PrepareSvgFigure)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor the rewriting is measured against: a plain copy of the same document.
void BM_CopySvgFigure(benchmark::State& state) {
    if (!have_document(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(std::string(figure_document()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * figure_document().size()));
}
BENCHMARK(BM_CopySvgFigure)->Unit(benchmark::kMicrosecond);

}  // namespace

/*
 * Times write_svg turning one fixed chart body of about 10 KB, a title and a caption into figures,
 * starting each pass from an empty figure vector. The body's byte count is reported as a counter.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "figures/figure.h"

namespace {

// A chart body of about 10 KB, as a line chart with its grid, ticks and a clipped path writes it.
std::string chart_body() {
    std::string body = R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)";
    // Adds a grid line and its tick label as one pair until the body reaches 10,000 bytes, so it
    // can end up to one pair past that before the clipped path is added.
    while (body.size() < 10'000) {
        body += R"(<line class="qorp-g" x1="196.0" y1="44" x2="196.0" y2="278"/>)"
                R"(<text class="qorp-t" x="196.0" y="298" text-anchor="middle">0.125</text>)";
    }
    body += R"svg(<g clip-path="url(#CLIPID)"><path class="qorp-c" d="M96.0,278.0 L300.0,161.0"/></g>)svg";
    return body;
}

void BM_WriteSvg(benchmark::State& state) {
    const qor::figures::FigureContent content{"Net present value as rate varies", chart_body(),
                                              "Net present value as rate runs from 0.025 to 0.175."};
    for (auto _ : state) {
        std::vector<qor::figures::Figure> figures;
        qor::figures::write_svg(" Your inputs: rate = 0.1, cash_flows = -1000, 300, 400, 500.", "npv", figures,
                                content);
        benchmark::DoNotOptimize(figures);
    }
    state.counters["body_bytes"] = static_cast<double>(content.body.size());
}
BENCHMARK(BM_WriteSvg);

}  // namespace

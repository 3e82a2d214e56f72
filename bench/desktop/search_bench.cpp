#include <benchmark/benchmark.h>

#include <cstddef>

#include "ask/search.h"
#include "compute/search_box.h"
#include "lib/model.h"

namespace {

// The side panel asks again with the same text on every redraw: the kept answer's copy.
void BM_SearchBoxKeptAnswer(benchmark::State& state) {
    if (torvik::compute::search_box("loan", 60).empty()) {
        state.SkipWithError("no hits for loan");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(torvik::compute::search_box("loan", 60));
}
BENCHMARK(BM_SearchBoxKeptAnswer);

// A search the kept answer cannot serve: the limit alternates, so every call searches, names
// its hits, orders them and keeps them.
void BM_SearchBoxSearchLoan(benchmark::State& state) {
    static_cast<void>(torvik::compute::search_box("loan", 60));
    std::size_t limit = 60;
    for (auto _ : state) {
        limit = limit == 60 ? 59 : 60;
        benchmark::DoNotOptimize(torvik::compute::search_box("loan", limit));
    }
}
BENCHMARK(BM_SearchBoxSearchLoan);

// The engine's search alone, for the share the search box adds on top of it.
void BM_SearchCapabilitiesLoan(benchmark::State& state) {
    const qor::pack::ModelPack& pack = valmora::pack_model();
    static_cast<void>(qor::ask::search_capabilities(pack, "loan", 60));
    for (auto _ : state) benchmark::DoNotOptimize(qor::ask::search_capabilities(pack, "loan", 60));
}
BENCHMARK(BM_SearchCapabilitiesLoan);

}  // namespace

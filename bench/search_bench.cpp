/*
 * Times building the search index from the embedded model pack and from a full-size pack, and
 * times the whole capability search call on five kinds of query. The index benchmarks report the
 * pack's procedure and form counts, and for the full-size pack the index vocabulary size, as
 * counters. The search benchmark makes one untimed call per query before the loop, so the timed
 * calls never include the work of that first call.
 */
#include <benchmark/benchmark.h>

#include <string_view>

#include "ask/search.h"
#include "ask/search_index.h"
#include "full_size_pack.h"
#include "lib/model.h"

namespace {

void BM_BuildSearchIndex_RealPack(benchmark::State& state) {
    const qor::pack::ModelPack& pack = valmora::pack_model();
    for (auto _ : state) benchmark::DoNotOptimize(qor::ask::build_search_index(pack));
    // The counters are set after the loop from the pack alone, so they describe the input size,
    // not anything measured per iteration.
    state.counters["procedures"] = static_cast<double>(pack.procedures.size());
    state.counters["forms"] = static_cast<double>(pack.forms.size());
}
BENCHMARK(BM_BuildSearchIndex_RealPack)->Unit(benchmark::kMillisecond);

// Target: under 20 ms, on the warm-up thread before the first query.
void BM_BuildSearchIndex_FullSize(benchmark::State& state) {
    const qor::pack::ModelPack& pack = bench::full_size_pack();
    // Declared outside the loop so the last index's vocabulary size survives for the counter
    // below; it stays 0 only if no iteration runs.
    std::size_t vocabulary = 0;
    for (auto _ : state) {
        // A fresh index each iteration, so the timing includes its allocation and its destruction
        // at the end of the loop body.
        const qor::ask::SearchIndex index = qor::ask::build_search_index(pack);
        vocabulary = index.vocabulary.size();
        benchmark::DoNotOptimize(index);
    }
    state.counters["procedures"] = static_cast<double>(pack.procedures.size());
    state.counters["forms"] = static_cast<double>(pack.forms.size());
    state.counters["vocabulary"] = static_cast<double>(vocabulary);
}
BENCHMARK(BM_BuildSearchIndex_FullSize)->Unit(benchmark::kMillisecond);

// Target: under 1 ms; the search box asks on every keystroke with limit 60. The whole call:
// fingerprint, cache lookup, terms, scoring and the JSON answer.
void BM_SearchCapabilities_FullSize(benchmark::State& state, std::string_view query) {
    const qor::pack::ModelPack& pack = bench::full_size_pack();
    benchmark::DoNotOptimize(qor::ask::search_capabilities(pack, query, 60));  // builds the index once
    for (auto _ : state) benchmark::DoNotOptimize(qor::ask::search_capabilities(pack, query, 60));
}
BENCHMARK_CAPTURE(BM_SearchCapabilities_FullSize, two_words, std::string_view("loan payment"))->Unit(benchmark::kMicrosecond);
// Two letters, as the box sees while the first word is still being typed.
BENCHMARK_CAPTURE(BM_SearchCapabilities_FullSize, typing_prefix, std::string_view("pr"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchCapabilities_FullSize, misspelt, std::string_view("anuity discuonted"))
    ->Unit(benchmark::kMicrosecond);
// A long query that mixes content words with many short common ones such as of, an and a.
BENCHMARK_CAPTURE(BM_SearchCapabilities_FullSize, twelve_words,
                  std::string_view("present value of an annuity with level payments at a monthly interest rate over "
                                   "thirty years amortization schedule"))
    ->Unit(benchmark::kMicrosecond);
// One hyphen-joined word of 48 short pieces, the same 16 pieces three times over.
BENCHMARK_CAPTURE(BM_SearchCapabilities_FullSize, hyphen_pieces,
                  std::string_view("ca-pi-ta-lo-ren-du-mo-vex-sar-bel-ti-qua-nor-fi-zel-um-ca-pi-ta-lo-ren-du-mo-vex-sar-"
                                   "bel-ti-qua-nor-fi-zel-um-ca-pi-ta-lo-ren-du-mo-vex-sar-bel-ti-qua-nor-fi-zel-um"))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "ask/search.h"
#include "ask/search_index.h"
#include "lib/model.h"

namespace {

// A pseudo-word from a number: three of sixteen syllables, so that the vocabulary of the
// generated pack is as large as the real catalogue's (1-2 thousand words).
std::string pseudo_word(unsigned n) {
    static constexpr std::string_view syllables[] = {"ca", "pi", "ta", "lo", "ren", "du", "mo", "vex",
                                                     "sar", "bel", "ti", "qua", "nor", "fi", "zel", "um"};
    std::string word;
    for (int i = 0; i < 3; ++i, n /= 16) word += syllables[n % 16];
    return word;
}

// The catalogue as it will be: the procedures of the real pack (however many have been
// written) repeated under new keys to 96, each with a dozen words of its own, and its
// documented questions repeated to 212.
const qor::pack::ModelPack& full_size_pack() {
    static const qor::pack::ModelPack pack = [] {
        const qor::pack::ModelPack& real = valmora::pack_model();
        qor::pack::ModelPack full;
        full.model = real.model;
        full.version = real.version;
        full.kinds = real.kinds;
        for (std::size_t p = 0; p < 96 && !real.procedures.empty(); ++p) {
            qor::pack::Procedure procedure = real.procedures[p % real.procedures.size()];
            const std::string copy = "_" + std::to_string(p / real.procedures.size());
            procedure.key += copy;
            procedure.name += " " + pseudo_word(static_cast<unsigned>(p) * 977u + 5u);
            for (unsigned w = 0; w < 12; ++w) procedure.keywords.push_back(pseudo_word(static_cast<unsigned>(p) * 12u + w));
            full.procedures.push_back(std::move(procedure));
        }
        for (std::size_t f = 0; f < 212 && !real.forms.empty(); ++f) {
            qor::json::JsonValue form = real.forms[f % real.forms.size()];
            if (const auto* key = form.find("key"); key != nullptr && key->is_string()) {
                form.set("key", qor::json::JsonValue::from_string(key->as_string() + "_" +
                                                                  std::to_string(f / real.forms.size())));
            }
            full.forms.push_back(std::move(form));
        }
        return full;
    }();
    return pack;
}

void BM_BuildSearchIndex_RealPack(benchmark::State& state) {
    const qor::pack::ModelPack& pack = valmora::pack_model();
    for (auto _ : state) benchmark::DoNotOptimize(qor::ask::build_search_index(pack));
    state.counters["procedures"] = static_cast<double>(pack.procedures.size());
    state.counters["forms"] = static_cast<double>(pack.forms.size());
}
BENCHMARK(BM_BuildSearchIndex_RealPack)->Unit(benchmark::kMillisecond);

// Target: under 20 ms, on the warm-up thread before the first query.
void BM_BuildSearchIndex_FullSize(benchmark::State& state) {
    const qor::pack::ModelPack& pack = full_size_pack();
    std::size_t vocabulary = 0;
    for (auto _ : state) {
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
    const qor::pack::ModelPack& pack = full_size_pack();
    benchmark::DoNotOptimize(qor::ask::search_capabilities(pack, query, 60));  // builds the index once
    for (auto _ : state) benchmark::DoNotOptimize(qor::ask::search_capabilities(pack, query, 60));
}
BENCHMARK_CAPTURE(BM_SearchCapabilities_FullSize, two_words, std::string_view("loan payment"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchCapabilities_FullSize, typing_prefix, std::string_view("pr"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchCapabilities_FullSize, misspelt, std::string_view("anuity discuonted"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchCapabilities_FullSize, twelve_words,
                  std::string_view("present value of an annuity with level payments at a monthly interest rate over "
                                   "thirty years amortization schedule"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchCapabilities_FullSize, hyphen_pieces,
                  std::string_view("ca-pi-ta-lo-ren-du-mo-vex-sar-bel-ti-qua-nor-fi-zel-um-ca-pi-ta-lo-ren-du-mo-vex-sar-"
                                   "bel-ti-qua-nor-fi-zel-um-ca-pi-ta-lo-ren-du-mo-vex-sar-bel-ti-qua-nor-fi-zel-um"))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

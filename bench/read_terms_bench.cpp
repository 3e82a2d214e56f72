#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ask/read_by_terms.h"
#include "ask/read_question.h"
#include "ask/search.h"
#include "ask/search_index.h"
#include "ask/tokens.h"
#include "pack/model_pack.h"

namespace {

const qor::pack::ModelPack& relation_pack() {
    static const qor::pack::ModelPack pack = [] {
        std::ifstream in(TORVIK_RELATION_PACK, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto loaded = qor::pack::load_pack_text(text.str());
        if (!loaded) {
            std::fprintf(stderr, "relation pack: %s\n", loaded.error().c_str());
            std::abort();
        }
        return std::move(*loaded);
    }();
    return pack;
}

// Target: under 1 ms for reading a question by terms, without its solve. The questions end
// in a reading by terms that is not solved (a refused wording, a missing speed), so only the
// reader's work is measured: tokens, the scoring, the term tables and the relations.
void BM_ReadQuestion_ByTerms(benchmark::State& state, std::string_view question) {
    const qor::pack::ModelPack& pack = relation_pack();
    benchmark::DoNotOptimize(qor::ask::search_index(pack));  // built once, before the first question
    for (auto _ : state) benchmark::DoNotOptimize(qor::ask::read_question(pack, question));
}
BENCHMARK_CAPTURE(BM_ReadQuestion_ByTerms, refused_wording,
                  std::string_view("What distance is travelled at a negative speed of 20 m/s in 2 h?"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadQuestion_ByTerms, missing_speed, std::string_view("What distance is travelled in 2 h?"))
    ->Unit(benchmark::kMicrosecond);

// The reading by terms alone, on a question it reads completely.
void BM_ReadByTerms_Complete(benchmark::State& state) {
    const qor::pack::ModelPack& pack = relation_pack();
    const auto index = qor::ask::search_index(pack);
    const std::vector<qor::ask::QuestionToken> tokens =
        qor::ask::tokenize_question("What distance is travelled at a speed of 20 m/s in 2 h?");
    std::vector<qor::ask::TermExpansion> terms;
    for (const std::string& word : qor::ask::index_words("What distance is travelled at a speed of 20 m/s in 2 h?")) {
        terms.push_back({qor::ask::WeightedWord{word, 1.0f}});
    }
    const std::vector<qor::ask::CapabilityHit> scored = qor::ask::score_capabilities(*index, terms);
    for (auto _ : state) benchmark::DoNotOptimize(qor::ask::read_by_terms(*index, pack, tokens, scored));
}
BENCHMARK(BM_ReadByTerms_Complete)->Unit(benchmark::kMicrosecond);

}  // namespace

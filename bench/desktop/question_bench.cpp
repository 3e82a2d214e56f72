#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "ask/read_question.h"
#include "ask/search.h"
#include "compute/question_bridge.h"
#include "data/model_descriptor.h"
#include "lib/model.h"

namespace {

// Target: under 1 ms for the Ask box's reading of a worked question, npv's, solve included.
// Its two parts are measured alone beside it: the question reader, and the search that gives
// the chosen capability its score.
std::string npv_question(benchmark::State& state) {
    const torvik::data::CapData* npv = torvik::data::model_descriptor(0).find_cap("npv");
    if (!npv) state.SkipWithError("the model has no npv");
    return npv ? npv->question : std::string();
}

void BM_ReadQuestionInWordsNpv(benchmark::State& state) {
    const std::string question = npv_question(state);
    const auto first = torvik::compute::read_question_in_words(question);
    const auto* reading = std::get_if<torvik::compute::QuestionReading>(&first);
    if (!reading || !reading->answered) {
        state.SkipWithError("npv's worked question is not read and answered");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(torvik::compute::read_question_in_words(question));
}
BENCHMARK(BM_ReadQuestionInWordsNpv)->Unit(benchmark::kMicrosecond);

void BM_ReadQuestionNpv(benchmark::State& state) {
    const std::string question = npv_question(state);
    const qor::pack::ModelPack& pack = valmora::pack_model();
    for (auto _ : state) benchmark::DoNotOptimize(qor::ask::read_question(pack, question));
}
BENCHMARK(BM_ReadQuestionNpv)->Unit(benchmark::kMicrosecond);

void BM_ScoreSearchNpv(benchmark::State& state) {
    const std::string question = npv_question(state);
    const qor::pack::ModelPack& pack = valmora::pack_model();
    for (auto _ : state) benchmark::DoNotOptimize(qor::ask::search_capabilities(pack, question, 20));
}
BENCHMARK(BM_ScoreSearchNpv)->Unit(benchmark::kMicrosecond);

}  // namespace

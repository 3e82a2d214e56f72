#include <benchmark/benchmark.h>

#include <string_view>

#include "ask/read_question.h"
#include "ask/search_index.h"
#include "full_size_pack.h"
#include "lib/model.h"

namespace {

// Target: under 5 ms for reading a question, without its solve, against the full-size
// catalogue. The questions below end in a reading that is not solved (something is missing
// or doubtful), so only the reader's own work is measured: tokens, the documented
// questions, the scoring and up to twelve capability readings.
void BM_ReadQuestion_FullSize(benchmark::State& state, std::string_view question) {
    const qor::pack::ModelPack& pack = bench::full_size_pack();
    benchmark::DoNotOptimize(qor::ask::search_index(pack));  // built once, before the first question
    for (auto _ : state) benchmark::DoNotOptimize(qor::ask::read_question(pack, question));
}
BENCHMARK_CAPTURE(BM_ReadQuestion_FullSize, missing_input,
                  std::string_view("What is the net present value of these cash flows at a rate of 10%?"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadQuestion_FullSize, loan_words,
                  std::string_view("A loan of 250000 at 6% a year is repaid monthly over 30 years; what is the "
                                   "balance after 60 payments if we don't pay early?"))
    ->Unit(benchmark::kMicrosecond);

// For comparison: the documented npv question on the real pack, solve included.
void BM_ReadQuestion_DocumentedNpvWithSolve(benchmark::State& state) {
    const qor::pack::ModelPack& pack = valmora::pack_model();
    constexpr std::string_view question = "Find the net present value with rate = 10%, cash flows = [-1000, 300, 400, 500].";
    benchmark::DoNotOptimize(qor::ask::search_index(pack));
    for (auto _ : state) benchmark::DoNotOptimize(qor::ask::read_question(pack, question));
}
BENCHMARK(BM_ReadQuestion_DocumentedNpvWithSolve)->Unit(benchmark::kMicrosecond);

}  // namespace

#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "pyre/pattern.h"
#include "symparse/parse_expression.h"

namespace {

using qor::symparse::parse_expression;

// The reader's fixed patterns are compiled on this thread's first call; the counter shows
// how many patterns the timed calls added to the cache (0: none was compiled again).
void report_compiles(benchmark::State& state, std::size_t cache_after_first_call) {
    state.counters["patterns_compiled_while_timed"] =
        static_cast<double>(qor::py::pattern_cache_size() - cache_after_first_call);
}

void run_reader(benchmark::State& state, const std::string& text, bool expect_expression) {
    if (parse_expression(text).has_value() != expect_expression) state.SkipWithError("unexpected reading");
    const std::size_t cache_after_first_call = qor::py::pattern_cache_size();
    for (auto _ : state) {
        auto reading = parse_expression(text);
        benchmark::DoNotOptimize(reading);
    }
    report_compiles(state, cache_after_first_call);
}

// A typical formula: every stage runs, from the notation rewrites to the canonical sum.
void BM_ParsePolynomial(benchmark::State& state) { run_reader(state, "3x^2 - 2x + 1", true); }
BENCHMARK(BM_ParsePolynomial);

// 300 characters that are read in full: every term of a long sum rewritten and built.
void BM_Parse300CharactersRead(benchmark::State& state) {
    std::string text = "sin^2(x) + cos^2(x) + 3x^2 - 2xy + (x+1)(x-1) + 0.25t + 2pi*z";
    while (text.size() < 300) text += ' ';
    if (text.size() != 300) state.SkipWithError("text is not 300 characters");
    run_reader(state, text, true);
}
BENCHMARK(BM_Parse300CharactersRead);

// 300 characters of dense notation: every rewrite busy, refused at the weight limit.
void BM_Parse300CharactersDense(benchmark::State& state) {
    std::string text;
    while (text.size() + 7 <= 300) text += "2xy^2+";
    text += "1";
    while (text.size() < 300) text += ' ';
    if (text.size() != 300) state.SkipWithError("text is not 300 characters");
    run_reader(state, text, false);
}
BENCHMARK(BM_Parse300CharactersDense);

// The first call on a new thread, which compiles the four fixed patterns into that
// thread's cache, against the calls after it.
void BM_ParseFirstCallOnNewThread(benchmark::State& state) {
    std::size_t compiled = 0;
    for (auto _ : state) {
        std::thread worker([&compiled] {
            const std::size_t before = qor::py::pattern_cache_size();
            auto reading = parse_expression("3x^2 - 2x + 1");
            benchmark::DoNotOptimize(reading);
            compiled = qor::py::pattern_cache_size() - before;
        });
        worker.join();
    }
    state.counters["patterns_compiled_per_thread"] = static_cast<double>(compiled);
}
BENCHMARK(BM_ParseFirstCallOnNewThread)->Unit(benchmark::kMicrosecond);

}  // namespace

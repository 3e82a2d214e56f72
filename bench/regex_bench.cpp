#include <benchmark/benchmark.h>

#include <string>

#include "pyre/match.h"
#include "pyre/pattern.h"

namespace {

using namespace qor::py;

// The edge pattern of the input coercion, read with fullmatch for every entry of an edge list.
constexpr const char* edge_pattern =
    "\\s*([^\\s\\-\xe2\x80\x93]+)\\s*[-\xe2\x80\x93]\\s*([^\\s\\-\xe2\x80\x93]+)"
    "(?:\\s+([-+\xe2\x88\x92]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";

// The input coercion's other edge form: two names and a weight separated by spaces.
constexpr const char* spaced_edge_pattern =
    "\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+\xe2\x88\x92]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";

// 40 characters: two names, a dash and a weight in exponent form, padded with spaces.
constexpr const char* edge_text = "  Warehouse_North - Store_South  1.5e+3 ";

// Compiling a pattern already compiled on this thread: a lookup in the per-thread cache.
void BM_CompileCacheHit(benchmark::State& state) {
    benchmark::DoNotOptimize(re_compile(edge_pattern, 0));
    for (auto _ : state) {
        auto pattern = re_compile(edge_pattern, 0);
        benchmark::DoNotOptimize(pattern);
    }
}
BENCHMARK(BM_CompileCacheHit);

// fullmatch of a 40-character edge with a number-like weight.
void BM_FullmatchEdge40(benchmark::State& state) {
    const Rc<CompiledPattern> pattern = *re_compile(edge_pattern, 0);
    const PyValue subject = make_str(edge_text);
    if (subject.as_str().size() != 40) state.SkipWithError("subject is not 40 characters");
    for (auto _ : state) {
        PyResult<PyValue> m = re_match(*pattern, "fullmatch", subject, 0);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_FullmatchEdge40);

// The same, then reading the groups as the coercion does.
void BM_FullmatchEdge40Groups(benchmark::State& state) {
    const Rc<CompiledPattern> pattern = *re_compile(edge_pattern, 0);
    const PyValue subject = make_str(edge_text);
    for (auto _ : state) {
        PyResult<PyValue> m = re_match(*pattern, "fullmatch", subject, 0);
        PyResult<PyValue> groups = match_method(m->as_match(), "groups", {});
        benchmark::DoNotOptimize(groups);
    }
}
BENCHMARK(BM_FullmatchEdge40Groups);

// fullmatch of a 40-character edge written with spaces only.
void BM_FullmatchSpacedEdge40(benchmark::State& state) {
    const Rc<CompiledPattern> pattern = *re_compile(spaced_edge_pattern, 0);
    const PyValue subject = make_str("  Warehouse_North   Store_South  1.5e+3 ");
    if (subject.as_str().size() != 40) state.SkipWithError("subject is not 40 characters");
    for (auto _ : state) {
        PyResult<PyValue> m = re_match(*pattern, "fullmatch", subject, 0);
        if (!m || m->is(Kind::None)) state.SkipWithError("the edge does not match");
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_FullmatchSpacedEdge40);

// fullmatch of a number-like pattern on a 40-character number.
void BM_FullmatchNumber40(benchmark::State& state) {
    const Rc<CompiledPattern> pattern = *re_compile("\\s*[-+]?\\d+(\\.\\d*)?([eE][-+]?\\d+)?\\s*", 0);
    const PyValue subject = make_str("   -1234567890123456789.0123456789e+12  ");
    if (subject.as_str().size() != 40) state.SkipWithError("subject is not 40 characters");
    for (auto _ : state) {
        PyResult<PyValue> m = re_match(*pattern, "fullmatch", subject, 0);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_FullmatchNumber40);

}  // namespace

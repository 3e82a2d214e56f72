#pragma once

// Timing a procedure through the dispatcher beside the same steps on plain doubles, once both
// are seen to give the same answer and residual.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native_solver.h"
#include "engine/solve.h"
#include "lib/model.h"
#include "plain_procedures.h"
#include "solving/dispatch.h"

namespace dispatch_against_plain {

// The number the outcome shows for `symbol`; its text is the shortest that reads back exactly.
inline std::optional<double> shown_number(const qor::engine::ProcedureOutcome& outcome, std::string_view symbol) {
    if (outcome.kind() != qor::engine::ProcedureOutcome::Kind::outputs) return std::nullopt;
    for (const auto& [name, value] : outcome.output_pairs()) {
        if (name == symbol && value.is_number()) return std::strtod(std::string(value.number_text()).c_str(), nullptr);
    }
    return std::nullopt;
}

// The processor time of this thread, which other work on a busy machine does not inflate.
inline double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Times the dispatcher, then `plain` for as many iterations, in this thread's processor time.
// "dispatch_us", "plain_us" and "ratio" are per call; where a list of `elements` values scales
// the work, "ns_each" and "plain_ns_each" are per value.
template <class Plain>
void time_against_plain(benchmark::State& state, std::string_view key, const qor::engine::CoercedInputs& inputs,
                        std::string_view symbol, Plain plain, std::size_t elements = 1) {
    const qor::engine::ProcedureOutcome outcome = valmora::dispatch_native(key, inputs);
    const std::optional<plain_double::Checked> expected = plain();
    if (!expected || shown_number(outcome, symbol) != expected->value || !(outcome.residual() <= 1e-9) ||
        outcome.residual() != expected->residual) {
        state.SkipWithError((std::string(key) + ": the dispatcher and the plain steps disagree").c_str());
        return;
    }
    const double start = thread_seconds();
    for (auto _ : state) benchmark::DoNotOptimize(valmora::dispatch_native(key, inputs));
    const double dispatch_seconds = thread_seconds() - start;
    const double plain_start = thread_seconds();
    for (benchmark::IterationCount k = 0; k < state.iterations(); ++k) benchmark::DoNotOptimize(plain());
    const double plain_seconds = thread_seconds() - plain_start;
    const double calls = static_cast<double>(state.iterations());
    state.counters["dispatch_us"] = dispatch_seconds / calls * 1e6;
    state.counters["plain_us"] = plain_seconds / calls * 1e6;
    state.counters["ratio"] = dispatch_seconds / plain_seconds;
    if (elements > 1) {
        const double values = static_cast<double>(elements);
        state.counters["ns_each"] = dispatch_seconds / calls / values * 1e9;
        state.counters["plain_ns_each"] = plain_seconds / calls / values * 1e9;
    }
}

// A number as a request types it: six decimals at most, without trailing zeros ("2.5", "100").
inline std::string typed_number(double x) {
    std::string text = std::to_string(x);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// Times the dispatcher on a request that it answers with a residual of 0.
inline void time_dispatch(benchmark::State& state, std::string_view key, const qor::engine::CoercedInputs& inputs) {
    state.SetLabel(std::string(key));
    const qor::engine::ProcedureOutcome outcome = valmora::dispatch_native(key, inputs);
    if (outcome.kind() != qor::engine::ProcedureOutcome::Kind::outputs || outcome.residual() != 0.0) {
        state.SkipWithError((std::string(key) + " is not answered").c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(valmora::dispatch_native(key, inputs));
}

// Times `solve` end to end on a request typed as text, which it must solve, in this thread's
// processor time; where a list of `elements` values scales the work, "ns_each" is per value.
inline void time_solve(benchmark::State& state, std::string_view key, const std::vector<qor::coerce::InputEntry>& inputs,
                       std::size_t elements = 1) {
    state.SetLabel(std::string(key));
    const qor::pack::ModelPack& pack = valmora::pack_model();
    if (const auto answer = qor::engine::solve(pack, key, inputs, std::nullopt); answer.outcome != "SOLVED") {
        state.SkipWithError((std::string(key) + " is not solved: " + answer.message).c_str());
        return;
    }
    const double start = thread_seconds();
    for (auto _ : state) benchmark::DoNotOptimize(qor::engine::solve(pack, key, inputs, std::nullopt));
    const double seconds = thread_seconds() - start;
    if (elements > 1) {
        state.counters["ns_each"] = seconds / static_cast<double>(state.iterations()) / static_cast<double>(elements) * 1e9;
    }
}

}  // namespace dispatch_against_plain

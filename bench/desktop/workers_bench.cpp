#include <benchmark/benchmark.h>

#include <optional>

#include "platform/spawn_thread.h"
#include "workers/compute_message.h"
#include "workers/result_channel.h"

namespace {

using torvik::workers::ComputeMessage;

// A worker's report on its way to the window: one send, then the frame's drain.
void BM_ChannelSendDrain(benchmark::State& state) {
    auto [sender, receiver] = torvik::workers::make_channel<ComputeMessage>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sender.send(torvik::workers::FiguresRedrawn{{}, 1, false}));
        benchmark::DoNotOptimize(receiver.drain());
    }
}
BENCHMARK(BM_ChannelSendDrain);

// What starting a worker costs before it does anything: a thread with the workers' stack.
void BM_SpawnJoinable(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<torvik::platform::JoinableThread> thread = torvik::platform::spawn_joinable([] {});
        if (!thread) state.SkipWithError("the thread did not start");
        thread.reset();
    }
}
BENCHMARK(BM_SpawnJoinable)->UseRealTime();

}  // namespace

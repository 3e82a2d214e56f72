// Unit texts as requests and questions write them. A successful parse must not allocate:
// the counter "allocations" reports operator new calls per parse on this thread.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string_view>

#include "units/unit.h"

namespace {

thread_local std::size_t allocations_on_this_thread = 0;

}  // namespace

// The replacement pair below frees what it allocated; GCC cannot see that through malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++allocations_on_this_thread;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

void parse_repeatedly(benchmark::State& state, std::string_view text) {
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = allocations_on_this_thread;
        auto unit = qor::units::parse_unit(text);
        allocations += allocations_on_this_thread - before;
        benchmark::DoNotOptimize(unit);
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(parse_repeatedly, percent, std::string_view("%"));
BENCHMARK_CAPTURE(parse_repeatedly, km_per_h, std::string_view("km/h"));
BENCHMARK_CAPTURE(parse_repeatedly, kWh, std::string_view("kWh"));
BENCHMARK_CAPTURE(parse_repeatedly, celsius, std::string_view("\u00B0C"));
BENCHMARK_CAPTURE(parse_repeatedly, newton, std::string_view("kg\u00B7m/s\u00B2"));
BENCHMARK_CAPTURE(parse_repeatedly, root_metre, std::string_view("m^(1/2)"));
BENCHMARK_CAPTURE(parse_repeatedly, per_year, std::string_view(" 1/yr "));
// A failure builds its message, so it allocates once.
BENCHMARK_CAPTURE(parse_repeatedly, unknown_hPa, std::string_view("hPa"));

}  // namespace

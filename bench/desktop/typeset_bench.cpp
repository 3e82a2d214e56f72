// The equation engine's costs: the self-test's typeset check of every tree of the model, the
// windowless context it runs in, and npv's equation laid out against measuring its runs alone.

#include <benchmark/benchmark.h>

#include <imgui.h>

#include <cfloat>
#include <chrono>
#include <variant>
#include <vector>

#include "data/model_descriptor.h"
#include "typeset/headless_fonts.h"
#include "typeset/paint_math.h"

namespace {

using torvik::typeset::HeadlessFonts;
using torvik::typeset::MathBox;
using torvik::typeset::MathContext;
using torvik::typeset::MathStyle;
using torvik::typeset::TextItem;

// Passed as both colour arguments of the layout context, since only the layout's cost is measured
// here.
constexpr torvik::app::Rgb ink{255, 255, 255};
// The 21.0F matches the size the typeset check below uses for a capability's main equation.
constexpr MathStyle equation_style{21.0F, 21.0F, true};

// Builds and tears down the windowless fonts on every iteration; the other benchmarks build them
// once, before their loops, so this is the cost they leave out.
void BM_HeadlessFontsOnce(benchmark::State& state) {
    for (auto _ : state) {
        const HeadlessFonts gui;
        benchmark::DoNotOptimize(gui.fonts().math);
    }
}
BENCHMARK(BM_HeadlessFontsOnce)->Unit(benchmark::kMillisecond);

// Each capability's main tree is checked at size 21 and each of its condition trees at 15.5, the
// same calls the self-test makes.
void BM_TypesetCheckEveryTree(benchmark::State& state) {
    const HeadlessFonts gui;
    const auto& caps = torvik::data::model_descriptor(0).caps;
    std::size_t trees = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports the trees in one pass rather than the total
        // over all iterations.
        trees = 0;
        for (const auto& entry : caps) {
            const auto& cap = entry.second;
            if (cap.math) {
                benchmark::DoNotOptimize(torvik::typeset::typeset_check(gui.fonts(), *cap.math, 21.0F));
                ++trees;
            }
            for (const auto& tree : cap.cond_math) {
                // A condition may have no tree, and such an entry is skipped and not counted.
                if (!tree) continue;
                benchmark::DoNotOptimize(torvik::typeset::typeset_check(gui.fonts(), *tree, 15.5F));
                ++trees;
            }
        }
    }
    state.counters["trees"] = static_cast<double>(trees);
}
BENCHMARK(BM_TypesetCheckEveryTree)->Unit(benchmark::kMillisecond);

// The runs of npv's equation as the layout measures them, one unwrapped run each.
std::vector<TextItem> runs_of(const MathBox& box) {
    std::vector<TextItem> runs;
    for (const auto& item : box.items) {
        if (const auto* text = std::get_if<TextItem>(&item)) runs.push_back(*text);
    }
    return runs;
}

// Measures each run at its own size, with an unlimited maximum width and a wrap width of 0 so no
// run wraps, and sums the widths.
float measure_runs(const std::vector<TextItem>& runs) {
    float width = 0.0F;
    for (const TextItem& run : runs) {
        const char* text = run.text.data();
        width += run.font->CalcTextSizeA(run.size, FLT_MAX, 0.0F, text, text + run.text.size()).x;
    }
    return width;
}

// Averages wall time over `calls` back-to-back calls; `calls` must be above zero.
template <class Work>
double seconds_per_call(int calls, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

void BM_LayoutNpvEquation(benchmark::State& state) {
    const HeadlessFonts gui;
    const MathContext context{gui.fonts(), ink, ink};
    const auto& tree = *torvik::data::model_descriptor(0).find_cap("npv")->math;
    for (auto _ : state) benchmark::DoNotOptimize(torvik::typeset::layout_math_node(context, tree, equation_style));
    // How much of the layout is the toolkit's measuring: the same calls timed side by side.
    const std::vector<TextItem> runs = runs_of(torvik::typeset::layout_math_node(context, tree, equation_style));
    // The layout is timed again outside the benchmark loop, so that both figures of the ratio come
    // from the same clock and the same number of calls.
    const double layout = seconds_per_call(2000, [&] {
        benchmark::DoNotOptimize(torvik::typeset::layout_math_node(context, tree, equation_style));
    });
    const double measuring = seconds_per_call(2000, [&] { benchmark::DoNotOptimize(measure_runs(runs)); });
    state.counters["runs"] = static_cast<double>(runs.size());
    state.counters["runs_alone_us"] = measuring * 1e6;
    // For example, 20 µs of layout against 5 µs of measuring gives 4; a measuring time of zero
    // gives 0 rather than a division by zero.
    state.counters["layout_to_runs"] = measuring > 0.0 ? layout / measuring : 0.0;
}
// Five repetitions, reported only as their mean, median and spread, since the side-by-side
// counters vary from run to run.
BENCHMARK(BM_LayoutNpvEquation)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

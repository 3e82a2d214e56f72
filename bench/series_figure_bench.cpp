#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/figure.h"
#include "figures/records.h"
#include "figures/series_figure.h"
#include "json/json.h"

namespace {

using qor::figures::FigureContext;
using qor::figures::OutputValue;

// A list output of n numbers, first + step x i, written as JSON.
OutputValue list_output(std::string symbol, std::size_t n, double first, double step, std::string unit = "") {
    qor::json::JsonValue value = qor::json::JsonValue::array();
    for (std::size_t i = 0; i < n; ++i) {
        value.push_back(qor::json::JsonValue::number_text(std::to_string(first + step * static_cast<double>(i))));
    }
    return {std::move(symbol), std::move(unit), "", std::move(value)};
}

// A loan schedule of `periods` rows: balance, interest and principal per period.
FigureContext schedule(std::size_t periods) {
    FigureContext context;
    context.outputs = {
        list_output("period", periods, 1, 1),
        list_output("balance", periods, 10000.5, -25.25, "USD"),
        list_output("interest", periods, 50.75, -0.125, "USD"),
        list_output("principal", periods, 120.25, 0.125, "USD"),
    };
    context.summary = "payment = 171";
    return context;
}

// Paired mode: three lists against the periods, with stems and dots up to 40 periods and
// dots only for the first 200.
void BM_SeriesFigurePaired(benchmark::State& state) {
    const FigureContext context = schedule(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(qor::figures::series_figure(context));
}
BENCHMARK(BM_SeriesFigurePaired)->Arg(12)->Arg(40)->Arg(400);

// Entry mode: two related lists of whole numbers, as bars (12 entries) or lines (120).
void BM_SeriesFigureEntries(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    FigureContext context;
    context.outputs = {list_output("cash_in", n, 100, 10, "USD"), list_output("cash_out", n, 50, 5, "USD")};
    for (auto _ : state) benchmark::DoNotOptimize(qor::figures::series_figure(context));
}
BENCHMARK(BM_SeriesFigureEntries)->Arg(12)->Arg(120);

}  // namespace

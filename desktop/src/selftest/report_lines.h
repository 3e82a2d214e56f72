#pragma once

// The lines of the self-test's report, each with its newline. Numbers are written with the
// widths and decimals of the report's columns; a half at the last decimal rounds to even.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "selftest/ask_phase.h"
#include "selftest/formula_tally.h"
#include "selftest/model_report.h"

namespace torvik::selftest {

// Listed lines beyond these counts are left out of the report (but counted in the summary).
inline constexpr std::size_t listed_not_answered = 40;
inline constexpr std::size_t listed_figures_not_drawn = 40;
inline constexpr std::size_t listed_formula_failures = 20;

// The totals over all models and phases that the last line gives.
struct RunSummary {
    std::size_t models = 0;
    std::uint64_t capabilities = 0;
    std::uint64_t solved = 0;
    std::size_t not_answered = 0;
    std::size_t crashed = 0;
    std::uint64_t figures = 0;
    std::uint64_t capabilities_with_figures = 0;
    std::size_t figures_not_drawn = 0;
    std::uint64_t explained = 0;
    double slowest_ms = 0.0;
    std::string slowest;
    double total_seconds = 0.0;
    unsigned threads = 0;
    bool pass = false;
};

std::string header_line(std::string_view title, std::string_view version, std::size_t models);
std::string table_head_line();
std::string table_row_line(std::string_view model_id, const ModelReport& report);
std::string listed_line(std::string_view list_name, std::string_view text);  // "  {list_name}: {text}"
std::string ask_line(const AskCounts& counts);
std::string math_line(const FormulaTally& tally);
std::string summary_line(const RunSummary& summary);

// The value with `decimals` decimals, the last one rounded half to even.
std::string fixed_decimals(double value, int decimals);

// `count` as a percentage of `whole`, of 1 when the whole is 0.
double percent_of(std::uint64_t count, std::uint64_t whole);

}  // namespace torvik::selftest

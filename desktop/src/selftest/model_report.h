#pragma once

// What one worker found for one model, and the rows the driver orders before it prints them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvik::selftest {

struct ModelReport {
    std::vector<std::string> not_answered;       // one line per capability without a solved answer
    std::vector<std::string> crashed;            // the label of each capability whose check threw
    std::vector<std::string> figures_not_drawn;  // "label#slug" per figure without pixels
    double slowest_ms = 0.0;                     // the longest single capability's check
    std::string slowest;                         // its label; empty when there is none
    std::uint64_t capabilities = 0;
    std::uint64_t solved = 0;
    std::uint64_t figures = 0;
    std::uint64_t capabilities_with_figures = 0;
    std::uint64_t explained = 0;  // solved capabilities whose result carries an explanation
    double total_ms = 0.0;        // 0 when the model has no family index entry
    friend bool operator==(const ModelReport&, const ModelReport&) = default;
};

// A report with the position of its model in the self-test's list of models.
using ReportRow = std::pair<std::size_t, ModelReport>;

// Workers finish models in any order; the report lists them by model position (stable).
void order_rows(std::vector<ReportRow>& rows);

// "valmora/npv": how the report names a capability.
std::string capability_label(std::string_view model_id, std::string_view key);

}  // namespace torvik::selftest

#pragma once

// What one computation of a capability page gives the shell: the answer's outcome and
// message, one display row per computed value, the headline, the assumptions, the filled
// explanation, how long it took and the request text the figures are computed from.

#include <optional>
#include <string>
#include <vector>

namespace torvik::compute {

// One computed value as the answer view shows it.
struct ResultRow {
    std::string symbol;
    std::string meaning;
    std::string shown;  // the value as displayed
    std::string full;   // every digit, for copying
    std::string unit;   // empty when the value has no unit or its unit is "1"
    friend bool operator==(const ResultRow&, const ResultRow&) = default;
};

struct ComputeResult {
    std::string outcome;
    std::string message;
    std::vector<ResultRow> rows;  // empty unless solved
    std::string headline;         // empty unless solved
    std::vector<std::string> assumptions;
    std::optional<std::string> explanation;
    double elapsed_ms = 0.0;
    bool solved = false;  // the outcome is "SOLVED"
    std::string request;  // the request text that was solved
    friend bool operator==(const ComputeResult&, const ComputeResult&) = default;
};

// The result of a computation that stopped with an exception: "INTERNAL_ERROR" with a
// sentence for the user, and nothing else.
ComputeResult internal_error_result();

}  // namespace torvik::compute

#pragma once

// A figure request as the figure step reads it: which procedure, the inputs and target the
// answer was computed with, and how much the figures may spend.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "coerce/input_value.h"
#include "figures/budget.h"
#include "json/json.h"

namespace qor::figures {

// The figures read at most this many of a request's inputs.
inline constexpr std::size_t max_figure_inputs = 64;

struct FigureRequest {
    std::string key;
    std::vector<coerce::InputEntry> inputs;  // in request order, at most 64
    std::optional<std::string> target;
    std::uint64_t evaluation_limit = max_evaluations;  // 1 to 400
    std::optional<double> solve_ms;  // how long the answer's own solve took, when known
};

// {"key", "inputs", "target", "budget", "ms"}: the inputs of an object in member order or of
// an array of [name, value] pairs; "budget" counts only as an unsigned decimal integer and is
// held to 1..400 (400 when absent); "ms" only as a finite number above 0. Anything that is
// not such a member reads as absent, and a value that is not an object as an empty request.
FigureRequest read_figure_request(const json::JsonValue& request);

}  // namespace qor::figures

/*
 * Reads a JSON figure request through the engine's solve-request reader, keeps only the first
 * `max_figure_inputs` inputs, and reads the evaluation budget and solve time only when the request
 * is an object.
 */
#include "figures/figure_request.h"

#include <utility>

#include "engine/answer_object.h"

namespace qor::figures {

FigureRequest read_figure_request(const json::JsonValue& request) {
    engine::SolveRequest solve_request = engine::read_solve_request(request);
    FigureRequest read;
    read.key = std::move(solve_request.key);
    read.inputs = std::move(solve_request.inputs);
    if (read.inputs.size() > max_figure_inputs) read.inputs.erase(read.inputs.begin() + max_figure_inputs, read.inputs.end());
    read.target = std::move(solve_request.target);
    if (request.is_object()) {
        read.evaluation_limit = requested_evaluation_limit(request.find("budget"));
        read.solve_ms = requested_solve_ms(request.find("ms"));
    }
    return read;
}

}  // namespace qor::figures

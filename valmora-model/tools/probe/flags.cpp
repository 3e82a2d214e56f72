/*
 * Answers a stream of solve requests against the embedded model, one JSON line in and one out,
 * saying for each whether its solve raised the floating-point overflow or underflow flag. These
 * flags are process-wide state, so raised_during clears them right before the solve and reads them
 * right after it. A line that is not JSON gets the unrecognized-request object instead of a flags
 * line.
 */
#include "flags.h"

#include <cfenv>
#include <iostream>
#include <string>
#include <utility>

#include "engine/answer_object.h"
#include "engine/solve.h"
#include "json/json.h"
#include "lib/model.h"

namespace probe {

namespace {

// The range exceptions one solve raised. The exceptions are cleared after the request is
// read, so that reading a tiny number's text does not count against the solve.
qor::json::JsonValue raised_during(const qor::pack::ModelPack& pack, qor::engine::SolveRequest request,
                                   qor::engine::SolveAnswer& answer) {
    // Clearing here, after read_solve_request has already run, keeps anything raised while reading
    // number text out of the result, and keeps flags from an earlier line from showing again.
    std::feclearexcept(FE_ALL_EXCEPT);
    answer = qor::engine::solve(pack, request.key, std::move(request.inputs), request.target);
    // Only these two are reported; any other exception the solve raises, such as inexact, is
    // ignored.
    const int raised = std::fetestexcept(FE_OVERFLOW | FE_UNDERFLOW);
    qor::json::JsonValue flags = qor::json::JsonValue::array();
    if (raised & FE_OVERFLOW) flags.push_back(qor::json::JsonValue::from_string("overflow"));
    if (raised & FE_UNDERFLOW) flags.push_back(qor::json::JsonValue::from_string("underflow"));
    return flags;
}

}  // namespace

int flags() {
    const qor::pack::ModelPack& pack = valmora::pack_model();
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto request = qor::json::parse_json(line);
        if (!request) {
            std::cout << qor::json::write_json(qor::engine::unrecognized_request_object(request.error().message)) << '\n';
            continue;
        }
        qor::engine::SolveAnswer answer;
        qor::json::JsonValue flags = raised_during(pack, qor::engine::read_solve_request(std::move(*request)), answer);
        qor::json::JsonValue line_object = qor::json::JsonValue::object();
        line_object.set("flags", std::move(flags));
        line_object.set("answer", qor::engine::answer_object(answer));
        std::cout << qor::json::write_json(line_object) << '\n';
    }
    return 0;
}

}  // namespace probe

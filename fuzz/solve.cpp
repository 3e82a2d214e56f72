// solve with a fuzzed request {"key", "inputs", "target"} on the embedded model, every
// procedure key reachable: every answer has one of the system's statuses and its message,
// and an answer reported "SOLVED" shows finite values and passed a re-check whose residual
// is at most the system's threshold.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/answer.h"
#include "engine/answer_object.h"
#include "engine/solve.h"
#include "fuzz_checks.h"
#include "json/json.h"
#include "lib/model.h"
#include "solving/dispatch.h"

using namespace torvik::fuzz;

namespace {

// The residual of the last native solve on this thread: the model's own dispatcher, watched.
thread_local double last_residual = std::numeric_limits<double>::quiet_NaN();

const qor::pack::ModelPack& watched_model() {
    static const qor::pack::ModelPack& model = *new qor::pack::ModelPack([] {
        qor::pack::ModelPack copy = valmora::pack_model();
        copy.native_solver = [](std::string_view key, const qor::engine::CoercedInputs& inputs) {
            qor::engine::ProcedureOutcome outcome = valmora::dispatch_native(key, inputs);
            if (outcome.kind() == qor::engine::ProcedureOutcome::Kind::outputs) last_residual = outcome.residual();
            return outcome;
        };
        return copy;
    }());
    return model;
}

}  // namespace

// The program builds the model once, before the first request; so does this, outside the
// time any one input may take.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)watched_model();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto request = qor::json::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!request) return 0;
    const qor::engine::SolveRequest read = qor::engine::read_solve_request(*request);
    last_residual = std::numeric_limits<double>::quiet_NaN();
    const qor::engine::SolveAnswer answer = qor::engine::solve(watched_model(), read.key, read.inputs, read.target);
    const std::string written = qor::json::write_json(qor::engine::answer_object(answer));

    require(is_system_status(answer.outcome), "the outcome is one of the system's statuses", written);
    if (answer.outcome != qor::engine::status::solved) {
        require(!answer.message.empty(), "a refusal carries its message", written);
        return 0;
    }
    require(!answer.value || std::isfinite(*answer.value), "a solved value is finite", written);
    for (const qor::engine::AnswerValue& value : answer.values)
        require(all_numbers_finite(value.value), "a solved answer shows finite values", written);
    const qor::pack::Procedure* procedure = qor::pack::find_capability(watched_model().procedures, read.key);
    if (procedure != nullptr && procedure->native) {
        require(last_residual <= qor::engine::residual_threshold, "a solved answer passed its re-check", written);
    }
    return 0;
}

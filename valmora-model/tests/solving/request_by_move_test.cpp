#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/answer_object.h"
#include "engine/solve.h"
#include "json/json.h"
#include "lib/model.h"

namespace valmora {
namespace {

// The answer object's text for a request read from `text`; `by_move` hands the request and
// then its inputs over to the engine, as a caller done with them does.
std::string answered(std::string_view text, bool by_move) {
    qor::json::JsonValue request = *qor::json::parse_json(text);
    const qor::pack::ModelPack& pack = pack_model();
    if (!by_move) {
        const qor::engine::SolveRequest read = qor::engine::read_solve_request(request);
        return qor::json::write_json(qor::engine::answer_object(qor::engine::solve(pack, read.key, read.inputs, read.target)));
    }
    qor::engine::SolveRequest read = qor::engine::read_solve_request(std::move(request));
    return qor::json::write_json(
        qor::engine::answer_object(qor::engine::solve(pack, read.key, std::move(read.inputs), read.target)));
}

// A request whose values the engine takes over is answered exactly as one it only reads: the
// answers, the refusals and their messages.
TEST(RequestByMove, AnswersAsARequestReadInPlace) {
    const std::string_view requests[] = {
        R"({"key": "npv", "inputs": {"rate": 0.1, "cash_flows": [-1000, 300, 400, 500]}})",
        R"({"key": "irr", "inputs": [["cash_flows", [-1000, 300, 400, 500]]]})",
        R"({"key": "max_drawdown", "inputs": {"prices": [100, 120, "90", 130]}})",
        R"({"key": "max_drawdown", "inputs": {"prices": [100, true]}})",
        R"({"key": "max_drawdown", "inputs": {"prices": "100, 80, 120"}})",
        R"({"key": "historical_var", "inputs": {"returns": [0.01, -0.02, 0.03], "confidence": 0.95}})",
        R"({"key": "npv", "inputs": {"rate": 0.1, "flows": [1, 2]}})",
        R"({"key": "npv", "inputs": {"rate": 0.1}})",
        R"({"key": "no_such_key", "inputs": {"x": [1, 2]}})",
    };
    for (const std::string_view request : requests) EXPECT_EQ(answered(request, true), answered(request, false)) << request;
}

}  // namespace
}  // namespace valmora

#include <gtest/gtest.h>

#include "engine/answer_object.h"
#include "engine/solve.h"
#include "json/json.h"
#include "lib/model.h"

namespace valmora {
namespace {

using qor::json::JsonValue;

// Every documented question that names its procedure and inputs is a request the engine
// must answer with the documented outcome; so is each of its checks.
TEST(DocumentedQuestions, TheirRequestsGiveTheDocumentedOutcome) {
    const qor::pack::ModelPack& pack = pack_model();
    int requests = 0;
    for (const JsonValue& form : pack.forms) {
        const JsonValue* key = form.find("key");
        const JsonValue* outcome = form.find("outcome");
        if (!key || !outcome) continue;
        const auto check_request = [&](const JsonValue& inputs, const std::string& question) {
            JsonValue request = JsonValue::object();
            request.set("key", *key);
            request.set("inputs", inputs);
            const qor::engine::SolveRequest read = qor::engine::read_solve_request(request);
            const qor::engine::SolveAnswer answer = qor::engine::solve(pack, read.key, read.inputs, read.target);
            EXPECT_EQ(answer.outcome, outcome->as_string()) << question << "\n  " << answer.message;
            ++requests;
        };
        check_request(*form.find("inputs"), form.find("q")->as_string());
        if (const JsonValue* checks = form.find("checks")) {
            for (const JsonValue& check : checks->items()) check_request(*check.find("inputs"), check.find("q")->as_string());
        }
    }
    RecordProperty("requests", requests);
}

}  // namespace
}  // namespace valmora

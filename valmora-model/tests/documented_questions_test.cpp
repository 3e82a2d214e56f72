#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/answer_object.h"
#include "engine/solve.h"
#include "json/json.h"
#include "lib/model.h"
#include "support/documented_checks.h"

namespace valmora {
namespace {

using qor::json::JsonValue;

// Every documented question that names its procedure and inputs is a request the engine
// must answer with the documented outcome. Its checks are the same request with one value
// changed: each is answered with the documented outcome too, unless the procedure refuses
// the changed value on purpose (a forward rate between equal maturities); such a refusal
// carries its message and is listed.
TEST(DocumentedQuestions, TheirRequestsGiveTheDocumentedOutcome) {
    const qor::pack::ModelPack& pack = pack_model();
    int requests = 0;
    std::vector<std::string> refused_checks;
    for (const JsonValue& form : pack.forms) {
        const JsonValue* key = form.find("key");
        const JsonValue* outcome = form.find("outcome");
        if (!key || !outcome) continue;
        const std::string question(form.find("q")->as_string());
        const qor::engine::SolveAnswer answer = documented::solve_stated(pack, *key, *form.find("inputs"));
        EXPECT_EQ(answer.outcome, outcome->as_string()) << question << "\n  " << answer.message;
        ++requests;

        const JsonValue* checks = form.find("checks");
        if (!checks) continue;
        for (const JsonValue& check : checks->items()) {
            const std::string check_question(check.find("q")->as_string());
            const qor::engine::SolveAnswer changed = documented::solve_stated(pack, *key, *check.find("inputs"));
            ++requests;
            if (changed.outcome == outcome->as_string()) continue;
            EXPECT_EQ(changed.outcome, "INVALID_INPUT") << check_question << "\n  " << changed.message;
            EXPECT_FALSE(changed.message.empty()) << check_question;
            refused_checks.push_back(check_question + " (" + changed.message + ")");
        }
    }
    RecordProperty("requests", requests);
    RecordProperty("refused_checks", documented::joined_lines(refused_checks));
}

}  // namespace
}  // namespace valmora

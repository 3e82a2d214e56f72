/*
 * Solves each procedure's structured example from the embedded model through the engine and
 * requires a solved outcome with a primary value.
 */
#include <gtest/gtest.h>

#include "engine/solve.h"
#include "lib/model.h"
#include "support/structured_example.h"

namespace valmora {
namespace {

// Every procedure's structured example is a request the engine solves.
TEST(StructuredExamples, EveryProcedureSolvesItsExample) {
    for (const qor::pack::Procedure& procedure : pack_model().procedures) {
        const auto example = read_structured_example(procedure.structured_example);
        // The example must parse and name its own procedure, so an example copied under another
        // key fails.
        ASSERT_TRUE(example) << procedure.key << ": " << procedure.structured_example;
        EXPECT_EQ(example->key, procedure.key);
        const auto answer = qor::engine::solve(pack_model(), example->key, example->inputs, std::nullopt);
        EXPECT_EQ(answer.outcome, "SOLVED") << procedure.structured_example << "\n  " << answer.message;
        EXPECT_TRUE(answer.value) << procedure.key;
    }
}

}  // namespace
}  // namespace valmora

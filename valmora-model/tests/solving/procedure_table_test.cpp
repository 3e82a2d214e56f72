#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "lib/model.h"
#include "solving/dispatch.h"

namespace valmora {
namespace {

// Every procedure of the pack has a row, and the row names each declared input once, with
// an optional input exactly where the pack says it is not required.
TEST(ProcedureTable, MatchesThePack) {
    const auto table = procedure_table();
    EXPECT_TRUE(std::ranges::is_sorted(table, {}, &ProcedureRow::key));
    const qor::pack::ModelPack& pack = pack_model();
    EXPECT_EQ(table.size(), pack.procedures.size());
    for (const qor::pack::Procedure& procedure : pack.procedures) {
        const ProcedureRow* row = find_row(table, procedure.key);
        ASSERT_TRUE(row) << procedure.key;
        std::set<std::string> declared;
        for (const auto& input : procedure.inputs) declared.insert(input.symbol);
        std::set<std::string> taken;
        for (const SolverInput& input : row->inputs) {
            EXPECT_TRUE(taken.insert(std::string(input.symbol)).second) << procedure.key << ": " << input.symbol;
            const auto found = std::ranges::find(procedure.inputs, input.symbol, &qor::pack::ProcedureInput::symbol);
            ASSERT_NE(found, procedure.inputs.end()) << procedure.key << ": " << input.symbol;
            EXPECT_EQ(input.optional, !found->required) << procedure.key << ": " << input.symbol;
        }
        EXPECT_EQ(taken, declared) << procedure.key;
    }
}

}  // namespace
}  // namespace valmora

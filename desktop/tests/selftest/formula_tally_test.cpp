// The formulas of a descriptor as the self-test counts them, typeset by a stand-in that
// refuses the trees written "bad".

#include "selftest/formula_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvik::selftest {
namespace {

using qor::json::JsonValue;

JsonValue tree(std::string_view text) { return JsonValue::from_string(std::string(text)); }

TEST(FormulaTally, CountsFormulasConditionsAndNamesEachTreeThatFails) {
    data::ModelDescriptor descriptor;
    descriptor.caps["linear_only"].eq = {{"y = x", 0}};
    data::CapData& refused = descriptor.caps["refused"];
    refused.math = tree("bad");
    refused.conditions = {tree("x > 0"), tree("y > 0"), tree("as text")};
    refused.cond_math = {std::nullopt, tree("bad"), tree("good")};
    data::CapData& fine = descriptor.caps["fine"];
    fine.eq = {{"z", 0}};
    fine.math = tree("good");
    fine.conditions = {tree("z > 0")};
    fine.cond_math = {tree("good")};
    descriptor.caps["no_formula"];

    struct Seen {
        std::string key;
        std::optional<std::size_t> condition;
        float size;
    };
    std::vector<Seen> seen;
    FormulaTally tally;
    tally.formulas = 1;  // counts are added to those of earlier models
    tally_formulas(tally, "valmora", descriptor, [&](const FormulaTree& formula) -> std::optional<std::string> {
        seen.push_back({std::string(formula.key), formula.condition, formula.size});
        if (formula.tree.as_string() == "bad") return "g: row";
        return std::nullopt;
    });

    EXPECT_EQ(tally, (FormulaTally{.formulas = 4, .typeset = 1, .conditions = 4, .conditions_with_typeset_math = 2,
                                   .failures = {"valmora/refused: g: row", "valmora/refused (condition): g: row"}}));
    // Keys in byte order; equations at 21, conditions at 15.5; no call for a missing tree.
    ASSERT_EQ(seen.size(), 5U);
    const Seen expected[] = {{"fine", std::nullopt, 21.0F}, {"fine", 0, 15.5F}, {"refused", std::nullopt, 21.0F},
                             {"refused", 1, 15.5F}, {"refused", 2, 15.5F}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].key, expected[i].key) << i;
        EXPECT_EQ(seen[i].condition, expected[i].condition) << i;
        EXPECT_EQ(seen[i].size, expected[i].size) << i;
    }
}

}  // namespace
}  // namespace torvik::selftest

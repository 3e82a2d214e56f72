#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/solve.h"
#include "lib/model.h"

namespace valmora {
namespace {

using qor::coerce::InputEntry;
using qor::coerce::InputValue;

// Reads "solve('key', name=value, ...)": a quoted value is a text, any other a number as
// written, which the engine reads like a typed value.
struct Example {
    std::string key;
    std::vector<InputEntry> inputs;
};

std::optional<Example> read_example(std::string_view text) {
    constexpr std::string_view opening = "solve('";
    if (!text.starts_with(opening) || !text.ends_with(")")) return std::nullopt;
    text.remove_prefix(opening.size());
    text.remove_suffix(1);
    const std::size_t key_end = text.find('\'');
    if (key_end == std::string_view::npos) return std::nullopt;
    Example example{std::string(text.substr(0, key_end)), {}};
    text.remove_prefix(key_end + 1);
    while (!text.empty()) {
        if (!text.starts_with(", ")) return std::nullopt;
        text.remove_prefix(2);
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        std::string name(text.substr(0, equals));
        text.remove_prefix(equals + 1);
        std::size_t end = 0;
        if (text.starts_with('\'')) {
            end = text.find('\'', 1);
            if (end == std::string_view::npos) return std::nullopt;
            example.inputs.push_back({std::move(name), InputValue::text(std::string(text.substr(1, end - 1)))});
            ++end;
        } else {
            end = std::min(text.find(", "), text.size());
            example.inputs.push_back({std::move(name), InputValue::text(std::string(text.substr(0, end)))});
        }
        text.remove_prefix(end);
    }
    return example;
}

// Every procedure's structured example is a request the engine solves.
TEST(StructuredExamples, EveryProcedureSolvesItsExample) {
    for (const qor::pack::Procedure& procedure : pack_model().procedures) {
        const auto example = read_example(procedure.structured_example);
        ASSERT_TRUE(example) << procedure.key << ": " << procedure.structured_example;
        EXPECT_EQ(example->key, procedure.key);
        const auto answer = qor::engine::solve(pack_model(), example->key, example->inputs, std::nullopt);
        EXPECT_EQ(answer.outcome, "SOLVED") << procedure.structured_example << "\n  " << answer.message;
        EXPECT_TRUE(answer.value) << procedure.key;
    }
}

}  // namespace
}  // namespace valmora

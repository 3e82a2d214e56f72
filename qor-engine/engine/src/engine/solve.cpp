#include "engine/solve.h"

namespace qor::engine {

SolveAnswer solve(const pack::ModelPack& pack, std::string_view key, std::span<const coerce::InputEntry> inputs,
                  std::optional<std::string_view> target) {
    if (pack::find_capability(pack.procedures, key)) return solve_procedure(pack, key, inputs, target);
    // Relations are answered by their own path; the pack this program carries has none.
    return make_answer(status::invalid_input, "unknown capability '" + std::string(key) + "'");
}

}  // namespace qor::engine

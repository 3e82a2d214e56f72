/*
 * Routes a request by its capability key. Procedures are looked up first, so a key that names both
 * a procedure and a relation takes the procedure path. Relations come next, and any other key gets
 * an invalid_input answer that quotes the key.
 */
#include "engine/solve.h"

#include <utility>

#include "relation/relation_path.h"

namespace qor::engine {

SolveAnswer solve(const pack::ModelPack& pack, std::string_view key, std::span<const coerce::InputEntry> inputs,
                  std::optional<std::string_view> target) {
    if (pack::find_capability(pack.procedures, key)) return solve_procedure(pack, key, inputs, target);
    if (const pack::Relation* relation = pack::find_capability(pack.relations, key)) {
        return relation::solve_relation(*relation, pack, key, inputs, target);
    }
    return make_answer(status::invalid_input, "unknown capability '" + std::string(key) + "'");
}

SolveAnswer solve(const pack::ModelPack& pack, std::string_view key, std::vector<coerce::InputEntry>&& inputs,
                  std::optional<std::string_view> target) {
    // Only the procedure path takes the inputs by move. A relation key falls back to the span
    // overload, which reads the vector in place.
    if (pack::find_capability(pack.procedures, key)) return solve_procedure(pack, key, std::move(inputs), target);
    return solve(pack, key, std::span<const coerce::InputEntry>(inputs), target);
}

}  // namespace qor::engine

#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/answer.h"
#include "pack/model_pack.h"
#include "coerce/input_value.h"

namespace qor::engine {

// The engine's one entry for answering a request: the capability key, the inputs bound to
// it in the caller's order and, optionally, the quantity wanted. A key naming a procedure
// goes to the procedure path untouched, else one naming a relation to the relation path;
// any other key is refused. Every outcome, refusals
// included, is an answer. Safe to call from many threads on one pack.
SolveAnswer solve(const pack::ModelPack& pack, std::string_view key, std::span<const coerce::InputEntry> inputs,
                  std::optional<std::string_view> target);
// The same for a caller done with its inputs: the procedure path lets each one go as soon as
// it is read, so a long list's request form is not held beside its coerced numbers.
SolveAnswer solve(const pack::ModelPack& pack, std::string_view key, std::vector<coerce::InputEntry>&& inputs,
                  std::optional<std::string_view> target);

// The procedure path: reads and checks each input, reports missing ones with the worked
// example, checks whole numbers and conditions, then asks the native solver or evaluates the
// declared output expressions.
SolveAnswer solve_procedure(const pack::ModelPack& pack, std::string_view key, std::span<const coerce::InputEntry> inputs,
                            std::optional<std::string_view> target);
SolveAnswer solve_procedure(const pack::ModelPack& pack, std::string_view key, std::vector<coerce::InputEntry>&& inputs,
                            std::optional<std::string_view> target);

// The answer for an input of a unit-bearing kind whose number and unit cannot be read.
SolveAnswer unreadable_quantity_answer(std::string_view name, const coerce::InputValue& value, const pack::Kind& kind);

}  // namespace qor::engine

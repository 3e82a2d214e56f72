#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "coerce/input_value.h"
#include "engine/answer.h"
#include "pack/model_pack.h"

namespace qor::relation {

// Answers a request for a relation: resolves each input and the target to a symbol, reads
// the values in their units into SI, fills in defaults, picks the missing symbol, solves
// for it, verifies the value against the equation and judges how many digits hold.
engine::SolveAnswer solve_relation(const pack::Relation& relation, const pack::ModelPack& pack, std::string_view key,
                                   std::span<const coerce::InputEntry> inputs, std::optional<std::string_view> target);

// The refusal of a verified value with too few certain digits: how many digits survive
// the cancellation (none, or 2 to 4) and the value rounded to them.
std::string precision_message(const pack::Relation& relation, const pack::RelationSymbol& target, std::string_view unit,
                              double value, double relative_error);

}  // namespace qor::relation

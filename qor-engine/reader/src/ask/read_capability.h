#pragma once

// Reading a question against one procedure of the model.

#include <span>

#include "ask/readings.h"
#include "ask/search_index.h"
#include "ask/tokens.h"
#include "pack/model_pack.h"

namespace qor::ask {

// One reading of the question `tokens` (all of its tokens, as `tokenize_question` made them)
// against `procedure`, a procedure of `pack` indexed by `index` (the pack's own index).
//
// The stated values are placed on the procedure's inputs first (see stated_values.h); then
// the reading learns which output the question asks for (its target) and is checked for signs
// that the question means something the procedure does not compute. What cannot be read
// shows in the reading: a doubt text, a needed input or a count of unplaced values, doubts in
// the order their steps ran. `base_score` measures how well the asked words fit the target;
// `score` stays 0 for the caller to set. Never fails.
//
// The pack gives the kinds of quantity of the inputs and the other procedures, whose names
// tell this one apart from those that take the same inputs.
Reading read_capability(const SearchIndex& index, const pack::ModelPack& pack, const pack::Procedure& procedure,
                        std::span<const QuestionToken> tokens);

}  // namespace qor::ask

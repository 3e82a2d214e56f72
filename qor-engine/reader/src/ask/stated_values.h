#pragma once

// Placing the values that a question states (numbers with or without units, percentages,
// lists, choices) on the inputs of one procedure.

#include <span>

#include "ask/readings.h"
#include "ask/search_index.h"
#include "ask/tokens.h"
#include "pack/model_pack.h"

namespace qor::ask {

// Fills `reading`'s bindings (in the procedure's declaration order), its needs (required
// inputs left unbound) and its count of stated values placed nowhere, and appends a doubt
// for every value that could not be read as written. The readers run in a fixed order,
// which fixes the order of the doubts:
//   - values written after an input's symbol and "=" or ":";
//   - bracketed lists, and runs of three or more numbers joined by "," or "and" when the
//     procedure takes a list;
//   - those lists onto the list inputs, by the words before them or else in order;
//   - the remaining numbers onto the number inputs by the words around them, units and
//     percent signs deciding which inputs they can fit;
//   - choices whose words the question writes;
//   - the bindings and needs, in declaration order.
// `pack` gives the kinds of quantity of the inputs; `index` the input symbols of every
// capability and the word weights; `asked_words` the words with which the question names
// what it asks for (see `asked_quantity`).
void place_stated_values(const SearchIndex& index, const pack::ModelPack& pack, const pack::Procedure& procedure,
                         std::span<const QuestionToken> tokens, const StringSet& asked_words, Reading& reading);

}  // namespace qor::ask

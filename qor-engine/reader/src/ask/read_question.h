#pragma once

// The question reader: a question typed in words becomes one outcome object (see
// outcome_object.h) that either carries a chosen reading, already solved when it was
// complete, or says why the question cannot be read.
//
// The stages run in a fixed order: the limits, the tokens, the documented questions, the
// capabilities the question's words score, the readings by terms of the model's relations
// (only when it has any), one reading of each of the best procedures, the negation guard,
// the preference for a relation that reads the question completely, the diagnostic listing
// and the choice of one reading. The choice comes
// first and the answer after it: the chosen reading alone is solved, once, and a reading
// shown with a request to choose is not solved at all. Each call is independent; it reads
// the immutable model and the shared search index and keeps nothing.

#include <cstddef>
#include <string_view>

#include "json/json.h"
#include "pack/model_pack.h"

namespace qor::ask {

// Limits that bound the work of one question, beside the character and token limits of the
// tokenizer (a longer question is refused, not cut).
inline constexpr std::size_t documented_match_limit = 17;
inline constexpr std::size_t query_term_limit = 60;
inline constexpr std::size_t candidate_capability_limit = 12;
inline constexpr std::size_t diagnostic_line_limit = 8;

// Reads `question` against the model `pack` (initialised and unchanging). Never fails: every
// refusal is an outcome object with a message. A complete chosen reading is solved once, on
// the calling thread; nothing else is solved. When the environment variable QOR_ASK_DEBUG is exactly "1", the first
// readings are listed on standard error, one line each.
json::JsonValue read_question(const pack::ModelPack& pack, std::string_view question);

}  // namespace qor::ask

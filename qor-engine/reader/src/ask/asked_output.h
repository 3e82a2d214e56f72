#pragma once

// Which output of a procedure a question asks for.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ask/tokens.h"
#include "pack/model_pack.h"

namespace qor::ask {

// Normalised words that only name a collection of data ("the following observations",
// "these values"); they are never taken for the asked quantity. "series" normalises to
// "sery", so that entry never matches a normalised word; it is kept as the list is fixed.
inline constexpr std::array<std::string_view, 26> list_nouns = {
    "set",     "data",    "list",     "item",      "value",      "given",       "score",
    "point",   "these",   "those",    "above",     "below",      "entry",       "group",
    "sample",  "number",  "series",   "result",    "figure",     "record",      "dataset",
    "reading", "following", "collection", "observation", "measurement",
};

// The symbol of the one output that the question's asked words name best, exactly as the
// procedure declares it; nothing when no single output stands out.
//
// The asked words (after the question verb, normalised, hyphenated words also by their
// pieces, stop words and list nouns dropped) give a head word: the only one, or the last
// of two characters or more. Outputs whose meaning or symbol name the head, or every output
// when none does, score the asked words their own words hold, provided those hold the head;
// a single best wins. When none scores, a head that ends the procedure's name picks the
// primary output. Without a head word, the words of the asked span decide, and only an
// output that scores above every other.
std::optional<std::string> read_asked_output(const pack::Procedure& procedure,
                                             std::span<const QuestionToken> tokens);

}  // namespace qor::ask

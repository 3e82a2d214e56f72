#pragma once

// Reading a question by terms: the relations of a model (equations between quantities of
// named kinds) are read through the pack's labels and term tables rather than through
// declared inputs. The asked quantity is found by a label, the stated quantities are placed
// on the relation's other symbols by dimension and by the words around them, phrases add
// the values they imply, and what the reader notices but does not read becomes a note,
// which also keeps every reading by terms from being solved.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "ask/readings.h"
#include "ask/search.h"
#include "ask/search_index.h"
#include "ask/tokens.h"
#include "pack/model_pack.h"

namespace qor::ask {

// At most this many of the best scored capabilities are looked at for relations.
inline constexpr std::size_t terms_capability_limit = 40;

struct TermsReadings {
    std::vector<Reading> readings;   // one per relation read, in the order of `scored`
    std::vector<std::string> notes;  // in the order found
};

// Reads `tokens` against the relations among the first scored capabilities of `pack`
// (`index` is the pack's search index). Each reading carries its capability's search score.
// Never fails: a relation that cannot be read gives no reading.
TermsReadings read_by_terms(const SearchIndex& index, const pack::ModelPack& pack,
                            std::span<const QuestionToken> tokens, std::span<const CapabilityHit> scored);

}  // namespace qor::ask

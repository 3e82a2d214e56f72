#pragma once

// The checks that follow the placing of a question's stated values on one procedure: signs
// that the question means something the procedure does not compute, each a doubt of the
// reading, and the reading's own score.

#include <span>

#include "ask/capability_words.h"
#include "ask/readings.h"
#include "ask/search_index.h"
#include "ask/tokens.h"
#include "pack/model_pack.h"

namespace qor::ask {

// What every check reads: the model, the procedure, the question and its words.
struct CheckContext {
    const SearchIndex& index;
    const pack::ModelPack& pack;
    const pack::Procedure& procedure;
    std::span<const QuestionToken> tokens;
    // The question's words, cut at "-" and normalised.
    const StringSet& question_words;
    const DistinctiveWords& distinctive;
    // How the question names what it asks for.
    const AskedQuantity& asked;
};

// The normalised words of the question, cut at "-".
StringSet question_word_set(std::span<const QuestionToken> tokens);

// An optional input left unbound whose meaning has a telling word that the question uses:
// the question probably states that input in a way that was not read. Needs the bindings.
void check_unread_optional_inputs(const CheckContext& context, Reading& reading);

// Sets the target (the output the question asks for) and doubts a question that names no
// output, or that leaves out a word of the target's own name.
void check_target(const CheckContext& context, Reading& reading);

// A word or sign of the question that this capability's texts do not mention: an acronym
// the model knows from elsewhere, or in the asked clause an acronym, an operator word, a
// telling word, or an operator sign.
void check_unmentioned_words(const CheckContext& context, Reading& reading);

// A capability taking the same inputs whose name differs by a word the question does not
// say: the question does not tell the two apart.
void check_siblings(const CheckContext& context, Reading& reading);

// The asked quantity against the target, the inputs and the capability's words; sets
// base_score to the asked words the target shares, plus 1.5 when it is the primary output.
// Needs the target.
void check_asked_quantity(const CheckContext& context, Reading& reading);

}  // namespace qor::ask

#pragma once

// What the reading by terms learns from a question once, before it looks at any relation:
// the wordings it refuses, the situation the question states, every number with its unit,
// and which kind of quantity is asked, named by one of the pack's labels.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/term_tables.h"
#include "ask/tokens.h"
#include "pack/model_pack.h"
#include "units/dimension.h"

namespace qor::ask {

// A number stated in the question: as written (with its unit after a blank, when it has
// one), the words around it, and its unit's dimension (none, for a bare number).
struct StatedQuantity {
    std::string text;
    std::vector<WeightedWord> context;
    units::Dimension dim;
};

// A label of the pack: its phrase names a quantity of this kind and role.
struct TermLabel {
    std::string phrase;
    std::string kind;
    std::string role;
};

struct TermsQuestion {
    std::vector<std::string> words;         // the question's word pieces, in order
    StringSet situation;                    // the situation tags the question states
    std::vector<StatedQuantity> quantities;  // in question order
    std::vector<std::string> notes;          // what was noticed and not read, in order found
    StringSet asked_set;                     // the asked words, normalised, stop words left out
    std::optional<TermLabel> asked_label;    // the one label that names the asked quantity
    std::vector<std::string> unplaced_asked;  // asked words the label does not cover, byte order
};

// Notes of the reading by terms; each also becomes a doubt of every reading by terms.
namespace terms_notes {
inline constexpr std::string_view list_of_values = "a list of values";
inline constexpr std::string_view state_by_wording = "the wording sets which state a stated quantity belongs to";
inline constexpr std::string_view asked_not_named = "the asked quantity is not named";
}  // namespace terms_notes

// Whether the question words hold the words of `phrase` (its `name_words`) one after the
// other; a phrase without words is never stated.
bool phrase_stated(std::span<const std::string> question_words, std::string_view phrase);

// Reads `tokens` against the tables and labels of `pack`. Never fails.
TermsQuestion read_terms_question(const pack::ModelPack& pack, const TermTables& tables,
                                  std::span<const QuestionToken> tokens);

}  // namespace qor::ask

/*
 * Reads a question by its terms against the top-scored relation capabilities, producing one
 * reading per relation whose asked symbol and stated quantities can be settled. read_by_terms
 * builds the term tables and the parsed question once, then runs read_relation on each hit.
 * read_relation picks the target with asked_symbol, places quantities on the other symbols with
 * place_quantities, fills gaps with add_implied_values, lists the inputs still needed
 * (default_applies), and gathers doubts. A question without an asked label reads no relation and
 * only gains a note.
 */
#include "ask/read_by_terms.h"

#include <algorithm>
#include <optional>

#include "ask/asked_output.h"
#include "ask/term_tables.h"
#include "ask/terms_question.h"
#include "ask/word_tests.h"
#include "num/float_text.h"

namespace qor::ask {
namespace {

// The margin by which a stated quantity's best input must beat its rivals to be placed.
constexpr float placement_margin = 1.25f;

using Symbols = std::vector<const pack::RelationSymbol*>;

// Words are those index_words yields; a word repeated in the text is kept once.
StringSet word_set(std::string_view text) {
    StringSet set;
    for (std::string& word : index_words(text)) set.insert(std::move(word));
    return set;
}

// Turns a tag such as "a_b" into "a b" for the doubt texts.
std::string with_blanks(std::string text) {
    std::ranges::replace(text, '_', ' ');
    return text;
}

// The symbol the asked label names: the only one of its kind and role ("plain" takes any
// role), or among several the one whose description shares the most asked words, when it
// is the clear first.
const pack::RelationSymbol* asked_symbol(const pack::Relation& relation, const TermsQuestion& question) {
    // Dereferenced without a check: read_by_terms calls this only when asked_label is set.
    const TermLabel& label = *question.asked_label;
    std::vector<std::pair<const pack::RelationSymbol*, std::size_t>> candidates;
    for (const pack::RelationSymbol& symbol : relation.symbols) {
        if (symbol.kind == label.kind && (label.role == "plain" || symbol.role == label.role)) {
            candidates.emplace_back(&symbol, 0);
        }
    }
    if (candidates.empty()) return nullptr;
    if (candidates.size() == 1) return candidates.front().first;
    // Words are counted only when several symbols qualify. The stable sort keeps the relation's
    // order on ties, and candidates[1] exists because the size is at least two. Counts 3 and 1
    // pick the first; 2 and 2, or a top count of 0, pick none.
    for (auto& [symbol, common] : candidates) common = count_common(question.asked_set, word_set(symbol->desc));
    std::ranges::stable_sort(candidates, std::greater{}, &std::pair<const pack::RelationSymbol*, std::size_t>::second);
    if (candidates[0].second > 0 && candidates[0].second != candidates[1].second) return candidates.front().first;
    return nullptr;
}

// The words that name an input: its description and the phrases of the labels of its
// exact kind and role.
StringSet input_words(const pack::ModelPack& pack, const pack::RelationSymbol& input) {
    StringSet words = word_set(input.desc);
    for (const auto& [phrase, kind_role] : pack.labels) {
        if (kind_role.first != input.kind || kind_role.second != input.role) continue;
        for (std::string& word : index_words(phrase)) words.insert(std::move(word));
    }
    return words;
}

// Each stated quantity on the one input its dimension and words clearly choose; none when
// some quantity has no clear input.
std::optional<std::vector<std::optional<std::string>>> place_quantities(const SearchIndex& index,
                                                                        const pack::ModelPack& pack,
                                                                        const TermsQuestion& question,
                                                                        const Symbols& inputs) {
    std::vector<std::optional<std::string>> values(inputs.size());
    const std::vector<StatedQuantity>& quantities = question.quantities;
    ScoreMatrix scores(quantities.size(), std::vector<float>(inputs.size(), 0.0f));
    // With no quantities, no inputs or no kinds, the score matrix stays all zero.
    if (!quantities.empty() && !inputs.empty() && !pack.kinds.empty()) {
        std::vector<const units::Dimension*> input_dims;
        std::vector<StringSet> words;
        for (const pack::RelationSymbol* input : inputs) {
            const auto kind = pack.kinds.find(input->kind);
            // An input whose kind is not in the pack gets no dimension, so no quantity fits it and
            // its score stays 0.
            input_dims.push_back(kind == pack.kinds.end() ? nullptr : &kind->second.dim);
            words.push_back(input_words(pack, *input));
        }
        for (std::size_t q = 0; q < quantities.size(); ++q) {
            const auto fits = [&](const units::Dimension* dim) { return dim != nullptr && *dim == quantities[q].dim; };
            // A quantity whose dimension fits exactly one input gets 1.0 added there: a context
            // score of 0.4 becomes 1.4.
            const bool only_one = std::ranges::count_if(input_dims, fits) == 1;
            for (std::size_t s = 0; s < inputs.size(); ++s) {
                if (!fits(input_dims[s])) continue;
                scores[q][s] = context_score(quantities[q].context, words[s], index.word_weights) + (only_one ? 1.0f : 0.0f);
            }
        }
    }
    // A quantity left unassigned (no input beats its rivals by the margin) drops the whole
    // relation, since read_relation returns none on this result.
    const Assignment assignment = assign_by_margin(scores, placement_margin);
    if (!assignment.rows_left.empty()) return std::nullopt;
    // Values are indexed by input column, so they line up with `inputs`.
    for (const auto& [row, column] : assignment.pairs) values[column] = quantities[row].text;
    return values;
}

void add_implied_values(const TermTables& tables, const TermsQuestion& question, const Symbols& inputs,
                        std::vector<std::optional<std::string>>& values) {
    // An input that already holds a value is never overwritten by an implied value. The break
    // gives each stated phrase to at most one input: the first empty one of the implied kind and
    // role.
    for (const ImpliedValue& implied : tables.implied) {
        if (!phrase_stated(question.words, implied.phrase)) continue;
        for (std::size_t s = 0; s < inputs.size(); ++s) {
            if (values[s] || inputs[s]->kind != implied.kind || inputs[s]->role != implied.role) continue;
            // Written like a stated quantity, number then unit, so both reach the binding as the
            // same kind of text.
            values[s] = num::float_repr(implied.value) + " " + implied.unit;
            break;
        }
    }
}

bool default_applies(const pack::RelationSymbol& symbol, const StringSet& situation) {
    if (!symbol.default_value) return false;
    // The default holds unless the situation contains one of its "unless" tags; a symbol without a
    // default never counts as covered.
    return std::ranges::none_of(symbol.default_value->unless, [&](const std::string& tag) { return situation.contains(tag); });
}

// The first asked word, beyond the label's, that does not describe the target.
std::optional<std::string> asked_word_doubt(const TermsQuestion& question, const pack::RelationSymbol& target) {
    // Besides the description, the target's kind and role count, split at '_' and normalized, so
    // asked words naming them raise no doubt.
    StringSet words = word_set(target.desc);
    for (const std::string* name : {&target.kind, &target.role}) {
        for_each_piece(*name, '_', [&](std::string_view piece) { words.insert(normalize_word(piece)); });
    }
    for (const std::string& word : question.unplaced_asked) {
        // List nouns never raise a doubt; only the first other stray word is reported.
        if (words.contains(word) || word_in(list_nouns, word)) continue;
        return "the asked '" + word + "' is not part of " + target.desc;
    }
    return std::nullopt;
}

std::optional<Reading> read_relation(const SearchIndex& index, const pack::ModelPack& pack, const TermTables& tables,
                                     const TermsQuestion& question, const pack::Relation& relation, float score) {
    const pack::RelationSymbol* target = asked_symbol(relation, question);
    if (target == nullptr) return std::nullopt;
    // A relation excluded by a stated situation is dropped entirely, while unmet requirements
    // below only add doubts.
    if (std::ranges::any_of(relation.excludes, [&](const std::string& tag) { return question.situation.contains(tag); })) {
        return std::nullopt;
    }

    Reading reading;
    reading.key = relation.key;
    reading.score = score;
    reading.target = target->name;
    for (const std::string& tag : relation.requirements) {
        if (!question.situation.contains(tag)) reading.doubt.push_back("the situation '" + with_blanks(tag) + "' is not stated");
    }

    Symbols inputs;
    for (const pack::RelationSymbol& symbol : relation.symbols) {
        // The comparison is by name, so every symbol sharing the target's name is left out of the
        // inputs.
        if (symbol.name != target->name) inputs.push_back(&symbol);
    }
    std::optional<std::vector<std::optional<std::string>>> values = place_quantities(index, pack, question, inputs);
    if (!values) return std::nullopt;
    add_implied_values(tables, question, inputs, *values);

    for (std::size_t s = 0; s < inputs.size(); ++s) {
        // An input is needed only when it got no value and has no default that applies.
        if (!(*values)[s] && !default_applies(*inputs[s], question.situation)) reading.needs.push_back(inputs[s]->name);
    }
    // Bindings follow the relation's own order of symbols; the inputs keep that order.
    for (std::size_t s = 0; s < inputs.size(); ++s) {
        // The placed text is moved out; `values` is not read again after this loop.
        if ((*values)[s]) reading.bindings.push_back({inputs[s]->name, coerce::InputValue::text(std::move(*(*values)[s]))});
    }
    // The question's notes are copied into every reading's doubts, before the asked-word doubt.
    reading.doubt.insert(reading.doubt.end(), question.notes.begin(), question.notes.end());
    if (std::optional<std::string> doubt = asked_word_doubt(question, *target)) reading.doubt.push_back(std::move(*doubt));
    return reading;
}

}  // namespace

TermsReadings read_by_terms(const SearchIndex& index, const pack::ModelPack& pack,
                            std::span<const QuestionToken> tokens, std::span<const CapabilityHit> scored) {
    // The tables are read from pack.terms on each call.
    const TermTables tables = read_term_tables(pack.terms);
    TermsQuestion question = read_terms_question(pack, tables, tokens);
    TermsReadings result;
    if (question.asked_label) {
        // Only the first terms_capability_limit hits are read; a hit with an out-of-range entry
        // index or a key that is no relation is skipped.
        for (const CapabilityHit& hit : scored.first(std::min(scored.size(), terms_capability_limit))) {
            if (hit.entry_index >= index.entries.size()) continue;
            const pack::Relation* relation = pack::find_capability(pack.relations, index.entries[hit.entry_index].key);
            if (relation == nullptr) continue;
            if (std::optional<Reading> reading = read_relation(index, pack, tables, question, *relation, hit.score)) {
                result.readings.push_back(std::move(*reading));
            }
        }
    } else {
        question.notes.emplace_back(terms_notes::asked_not_named);
    }
    // Moved only after the loop, because each reading has copied the notes into its doubts by
    // then.
    result.notes = std::move(question.notes);
    return result;
}

}  // namespace qor::ask

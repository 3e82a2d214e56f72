/*
 * Builds the word sets used to match questions against procedures and capability index entries.
 * These are normalised index words of meanings and names, symbol pieces cut at "_", and the asked
 * quantity read from a question's phrase. Stop words and list nouns are filtered here just as in
 * asked_output. DistinctiveWords compares a word's weight in a SearchIndex with a threshold that
 * grows with the logarithm of the entry count; it holds a reference to that index, which must
 * outlive it.
 */
#include "ask/capability_words.h"

#include <cmath>

#include "ask/asked_output.h"
#include "ask/word_tests.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::ask {
namespace {

// Lower-cases the symbol before cutting at "_", so its pieces match normalised question words.
void add_symbol_pieces(StringSet& set, std::string_view symbol) {
    for_each_piece(text::lower_case_text(symbol), '_',
                   [&](std::string_view piece) { string_set_insert(set, normalize_word(piece)); });
}

}  // namespace

bool is_stop_word_or_list_noun(std::string_view word) noexcept {
    return is_stop_word(word) || word_in(list_nouns, word);
}

void add_index_words(StringSet& set, std::string_view text) {
    for (std::string& word : index_words(text)) string_set_insert(set, std::move(word));
}

StringSet index_word_set(std::string_view text) {
    StringSet set;
    add_index_words(set, text);
    return set;
}

StringSet input_words(const pack::ProcedureInput& input) {
    StringSet words = index_word_set(input.meaning);
    add_symbol_pieces(words, input.symbol);
    return words;
}

// Unlike the output word set in asked_output, this adds only the symbol's pieces, not the whole
// symbol.
StringSet output_words(const pack::ProcedureOutput& output) {
    StringSet words = index_word_set(output.meaning);
    add_symbol_pieces(words, output.symbol);
    return words;
}

// Returns only the normalised pieces, in order; the whole word is not included.
std::vector<std::string> hyphen_parts(std::string_view word) {
    std::vector<std::string> parts;
    for_each_piece(word, '-', [&](std::string_view piece) { parts.push_back(normalize_word(piece)); });
    return parts;
}

void add_asked_word(StringSet& asked, std::string_view word) {
    std::string normal = normalize_word(word);
    if (!is_stop_word_or_list_noun(normal)) string_set_insert(asked, std::move(normal));
}

// No asked words give an empty AskedQuantity. Otherwise a question verb at the start of the span
// is skipped so it does not enter the phrase, and both head and complement words are filtered into
// the set.
AskedQuantity asked_quantity(std::span<const QuestionToken> tokens) {
    AskedQuantity asked;
    if (asked_words(tokens).empty()) return asked;
    const AskedSpan span = asked_span(tokens);
    const std::size_t from = is_question_verb_at(tokens, span.start) ? span.start + 1 : span.start;
    asked.phrase = asked_phrase(tokens, from, span.end);
    for (const std::string& word : asked.phrase.head) add_asked_word(asked.words, word);
    for (const std::string& word : asked.phrase.complement) add_asked_word(asked.words, word);
    return asked;
}

// Skips index words of two code points or fewer, words containing a hyphen, and list nouns.
std::vector<std::string> distinct_name_words(std::string_view name) {
    std::vector<std::string> words;
    StringSet seen;
    for (std::string& word : index_words(name)) {
        if (text::code_point_count(word) <= 2 || word.find('-') != std::string::npos || word_in(list_nouns, word)) {
            continue;
        }
        if (!string_set_insert(seen, word)) words.push_back(std::move(word));
    }
    return words;
}

// Returns the first word, in the given order, that is longer than two code points, is not a stop
// word or list noun, and is not in said; the words are compared as given, without normalising.
std::optional<std::string> first_unsaid_word(std::span<const std::string> words, const StringSet& said) {
    for (const std::string& word : words) {
        if (text::code_point_count(word) > 2 && !is_stop_word_or_list_noun(word) && !said.contains(word)) return word;
    }
    return std::nullopt;
}

bool entry_mentions_word(const CapabilityEntry& entry, std::string_view word) {
    for (const TermGroup& group : entry.term_groups) {
        if (group.words.contains(word)) return true;
    }
    return false;
}

// Linear scan over all entries; the first procedure entry with the key wins, and nullptr means
// none matched.
const CapabilityEntry* procedure_entry(const SearchIndex& index, std::string_view key) {
    for (const CapabilityEntry& entry : index.entries) {
        if (entry.kind == procedure_kind && entry.key == key) return &entry;
    }
    return nullptr;
}

// threshold = ln(entries / 15 + 1): 15 entries give ln 2 ≈ 0.693, 150 give ln 11 ≈ 2.398, and no
// entries give 0.
DistinctiveWords::DistinctiveWords(const SearchIndex& index)
    : index_(index), threshold_(std::log(static_cast<float>(index.entries.size()) / 15.0f + 1.0f)) {}

// A word missing from word_weights is never distinctive, and a weight equal to the threshold
// counts as distinctive.
bool DistinctiveWords::contains(std::string_view word) const {
    const auto weight = index_.word_weights.find(word);
    return weight != index_.word_weights.end() && weight->second >= threshold_;
}

}  // namespace qor::ask

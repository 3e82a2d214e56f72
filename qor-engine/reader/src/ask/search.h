#pragma once

// Capability search: ranks the capabilities of a model against a few typed words.
//
// A query becomes weighted terms (each word expanded into the indexed words it may stand
// for: itself, words it begins while still being typed, near misses), every capability of
// the index is scored on the groups of words that the terms reach, the capabilities whose
// names the terms cover or whose key or name the whole query spells get more, and the best
// come back as the search box's JSON answer.
//
// Scores and weights are 32-bit floats combined in a fixed order, so the same query gives
// the same ranking and the same score texts on every run. Nothing here keeps state: every
// call works afresh against the shared, immutable index.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/search_index.h"
#include "pack/model_pack.h"

namespace qor::ask {

// Limits of a query: its first 200 characters and of them its first 12 words.
inline constexpr std::size_t query_character_limit = 200;
inline constexpr std::size_t query_word_limit = 12;
// The most expansions kept for one term.
inline constexpr std::size_t expansion_limit = 40;
// Characters of a search result's snippet, before "…".
inline constexpr std::size_t snippet_character_limit = 160;

// The indexed words one query term may stand for, best first.
using TermExpansion = std::vector<WeightedWord>;

struct CapabilityHit {
    std::size_t entry_index = 0;  // into SearchIndex::entries
    float score = 0.0f;
};

// One object of the search's JSON answer.
struct SearchResult {
    std::string key;
    std::string name;
    std::string kind;
    std::string topic;
    float score = 0.0f;  // written rounded to three decimals
    std::string snippet;
};

// The vocabulary words that the normalised query word `word` may stand for: itself (1.0);
// words it begins (0.85 for the word still being typed, `prefix`, else 0.7; a two-character
// word only while typed); words within one edit (0.65), or two edits from seven characters
// on (0.5). At most 40, by weight and then word.
TermExpansion expand_term(std::span<const std::string> vocabulary, std::string_view word, bool prefix);

// Every entry that scores above 0 against `terms`, best first (score descending, then key):
// each term adds its best group weight x expansion weight x word weight over the entry's
// groups, and the exact matches add 4.0 x the share of the name's word weight they cover.
std::vector<CapabilityHit> score_capabilities(const SearchIndex& index, std::span<const TermExpansion> terms);

// The best capabilities for a typed query, at most `limit` of them, best first.
std::vector<SearchResult> search_results(const SearchIndex& index, std::string_view query, std::size_t limit);

// `results` as compact JSON: [{"key":..,"name":..,"kind":..,"topic":..,"score":..,"snippet":..}];
// "[]" when there are none. The score is rounded to three decimals, halves away from zero,
// and always written with a fraction or an exponent (12.0).
std::string search_results_json(std::span<const SearchResult> results);

// The search box's answer for `query` against the index of `pack` (see `search_index`),
// as JSON text. The pack must be initialised and unchanging. Never fails.
std::string search_capabilities(const pack::ModelPack& pack, std::string_view query, std::size_t limit);

}  // namespace qor::ask

#pragma once

// The word sets through which one capability's reading compares a question with the
// capability: the words of an input or an output, of the capability's name, and the words
// that the search index holds for the capability or weighs as telling.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/search_index.h"
#include "ask/tokens.h"
#include "ask/word_tests.h"
#include "pack/model_pack.h"

namespace qor::ask {

// Words of arithmetic and proportion: a question that asks for one of them asks for a
// combination of quantities, not for a quantity a capability computes as it stands.
inline constexpr std::array<std::string_view, 30> operator_words = {
    "divided",  "divide",      "ratio",    "times",      "plus",     "minus",    "multiplied", "multiply",
    "product",  "squared",     "square",   "root",       "twice",    "double",   "triple",     "half",
    "adding",   "add",         "subtract", "subtracting", "difference", "quotient", "reciprocal", "inverse",
    "percent",  "percentage",  "fraction", "proportion", "total",    "combined",
};

// The signs of the same combinations.
inline constexpr std::array<std::string_view, 4> operator_signs = {"/", "+", "*", "|"};

// A stop word or a word that only names a collection of data.
bool is_stop_word_or_list_noun(std::string_view word) noexcept;

// The content words of an input's meaning and the normalised pieces of its lower-cased
// symbol cut at "_": present_value with meaning "present value (amount borrowed)" gives
// present, value, amount, borrowed.
StringSet input_words(const pack::ProcedureInput& input);

// The same for an output: the content words of its meaning and its symbol's pieces.
StringSet output_words(const pack::ProcedureOutput& output);

// The content words of a text as a set.
StringSet index_word_set(std::string_view text);

// Adds the content words of `text` to `set`.
void add_index_words(StringSet& set, std::string_view text);

// The normalised pieces of a word cut at "-" (empty pieces dropped): after-tax gives after, tax.
std::vector<std::string> hyphen_parts(std::string_view word);

// Adds a word of the asked phrase to the asked words: normalised, unless it is a stop word
// or a list noun.
void add_asked_word(StringSet& asked, std::string_view word);

// How a question names the quantity it asks for: the asked phrase read after its question
// verb (from the start of the asked span when it has none; empty when `asked_words` finds
// no head word), and the normalised words of its head and complement without stop words
// and list nouns.
struct AskedQuantity {
    AskedPhrase phrase;
    StringSet words;
};
AskedQuantity asked_quantity(std::span<const QuestionToken> tokens);

// The distinct content words of a name that can tell it from another name: more than two
// characters, no "-", not a list noun; in the order of their first occurrence.
std::vector<std::string> distinct_name_words(std::string_view name);

// The first of `words` of more than two characters that is neither a stop word nor a list
// noun and that `said` lacks; none when every such word is said.
std::optional<std::string> first_unsaid_word(std::span<const std::string> words, const StringSet& said);

// Whether any word group of the capability's index entry holds `word`.
bool entry_mentions_word(const CapabilityEntry& entry, std::string_view word);

// The procedure entry of the index with `key`; nullptr when the index holds none.
const CapabilityEntry* procedure_entry(const SearchIndex& index, std::string_view key);

// Words used by few capabilities of the model: the index weighs them at least
// ln(N / 15 + 1) for N capabilities (in 32-bit floats), about 2 for 96 capabilities.
class DistinctiveWords {
public:
    explicit DistinctiveWords(const SearchIndex& index);
    bool contains(std::string_view word) const;

private:
    const SearchIndex& index_;
    float threshold_;
};

}  // namespace qor::ask

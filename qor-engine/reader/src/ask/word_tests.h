#pragma once

// The small word tests that every reader of a question shares: which words a question
// holds, where it names the quantity it asks for, which words stand around a stated value,
// how well those words agree with a set of known words, and which value goes with which
// slot when several compete.
//
// Everything here is a pure function of its arguments. Word comparisons are exact, byte
// for byte, on the lower-case texts of tokens; words are normalised only where a function
// says so.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/tokens.h"
#include "pack/model_pack.h"

namespace qor::ask {

// Words that open the asked quantity of a question ("what is ...", "find ...").
inline constexpr std::array<std::string_view, 14> question_verbs = {
    "how",     "what",    "find",     "give",     "which",    "state",     "obtain",
    "compute", "express", "predict",  "estimate", "evaluate", "calculate", "determine",
};

// First words after which a question without a question verb names no asked quantity:
// it checks, states a situation or asks yes or no.
inline constexpr std::array<std::string_view, 50> opening_words = {
    "verify", "check",  "show",   "prove", "decide",  "test",   "confirm", "is",    "are",  "does",
    "do",     "can",    "will",   "would", "should",  "could",  "if",      "given", "suppose", "assume",
    "consider", "let",  "use",    "using", "with",    "for",    "in",      "a",     "an",   "there",
    "we",     "i",      "you",    "they",  "it",      "here",   "this",    "that",  "these", "those",
    "imagine", "assess", "tell",  "say",   "on",      "at",     "after",   "when",  "two",  "three",
};

// Words passed over before the first word of an asked phrase ("the total ...").
inline constexpr std::array<std::string_view, 29> lead_words = {
    "a",     "is",     "an",      "be",       "are",      "was",       "the",       "its",
    "new",   "were",   "this",    "that",     "will",     "much",      "many",      "their",
    "these", "would",  "value",   "exact",    "total",    "values",    "needed",    "required",
    "expected", "resulting", "numerical", "approximate", "corresponding",
};

// Words that end an asked phrase once it holds a word ("the rate *given* ...").
inline constexpr std::array<std::string_view, 55> connector_words = {
    "given",  "with",   "when",  "if",     "where",  "using",  "that",   "which", "whose",  "assuming", "for",
    "from",   "of",     "in",    "at",     "to",     "by",     "on",     "after", "before", "under",    "between",
    "while",  "as",     "than",  "and",    "or",     "is",     "are",    "was",   "were",   "be",       "will",
    "does",   "do",     "would", "should", "can",    "could",  "must",   "has",   "have",   "had",      "about",
    "around", "over",   "across", "among", "within", "per",    "versus", "vs",    "into",   "onto",     "through",
};

// Words after an asked phrase that open its complement ("the rate *of* interest").
inline constexpr std::array<std::string_view, 5> complement_openers = {"of", "in", "for", "about", "around"};

// Words passed over inside a complement.
inline constexpr std::array<std::string_view, 10> complement_fillers = {
    "a", "an", "of", "the", "its", "for", "this", "each", "these", "their",
};

// Symbols that end the sentence in which the asked quantity is named, and the wider set
// that bounds the words around a stated value (a comma separates two values' words).
inline constexpr std::string_view sentence_end_signs = ".?!;";
inline constexpr std::string_view context_end_signs = ".?!;,";

// True when `word` is one of `list`, byte for byte.
template <std::size_t N>
constexpr bool word_in(const std::array<std::string_view, N>& list, std::string_view word) noexcept {
    for (std::string_view entry : list) {
        if (entry == word) return true;
    }
    return false;
}

// Calls `piece` with every non-empty piece of `text` between `separator` characters.
template <class Piece>
void for_each_piece(std::string_view text, char separator, Piece&& piece) {
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find(separator, begin);
        if (end == std::string_view::npos) end = text.size();
        if (end > begin) piece(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

// The word tokens' lower texts in order, each cut at every "-", every non-empty piece with
// its apostrophes removed. Nothing is dropped or normalised.
std::vector<std::string> word_parts(std::span<const QuestionToken> tokens);

// The words of a name or symbol: lower-cased, "-" and "_" read as blanks.
// "loan-to-value_ratio" gives loan, to, value, ratio.
std::vector<std::string> name_words(std::string_view text);

// Where a question names what it asks for: from the last question verb (the start of the
// question when there is none) to the first ".", "?", "!" or ";" after it (the end of the
// question when there is none). `end` is an index one past the span's last token.
struct AskedSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};
AskedSpan asked_span(std::span<const QuestionToken> tokens);

// Whether the token at `position` is a word among `question_verbs` (false past the end).
bool is_question_verb_at(std::span<const QuestionToken> tokens, std::size_t position) noexcept;

// Whether a lower-cased word only leads into an asked phrase: one of `lead_words` once its
// apostrophes are dropped.
bool is_lead_word(std::string_view lower_word);

// The words of an asked phrase read from `from` up to (not including) `to`: up to 8 head
// words ("net present value") and up to 6 words of the complement that follows an opener
// ("of the project" gives project). Apostrophes are removed; nothing is normalised.
struct AskedPhrase {
    std::vector<std::string> head;
    std::vector<std::string> complement;
};
AskedPhrase asked_phrase(std::span<const QuestionToken> tokens, std::size_t from, std::size_t to);

// The head words with which a question names its asked quantity: read after its last
// question verb, or from its first word when it has no question verb and does not open
// with one of `opening_words`; empty otherwise.
std::vector<std::string> asked_words(std::span<const QuestionToken> tokens);

// The words around a stated value at `position` whose written form (the number and
// `span` unit tokens after it) runs to position + span: up to 6 word tokens before it
// (weights 1.0, 1.0, then 0.8) and up to 3 after it (1.5, then 0.5), nearest first, stopped
// by another value, a ".", "?", "!", ";", "," or the word "and"; the words before it also by
// a ":" once a word has been seen (a colon right before the value is its label's own).
// Each word is cut at "-",
// normalised, and its stop words dropped; a word whose pieces are all stop words still
// counts toward the 6 or 3.
std::vector<WeightedWord> context_words(std::span<const QuestionToken> tokens, std::size_t position, std::size_t span);

using WeightMap = pack::TextMap<float>;

// How well the words around a value agree with a set of known words: the sum of the weight
// of each context word the set holds, each word counted once with its first weight, times
// the word's weight in `weights` (at least 0.5) when that map is not empty and holds it.
float context_score(std::span<const WeightedWord> context, const StringSet& words, const WeightMap& weights);

// Rows of scores, all of the first row's length.
using ScoreMatrix = std::vector<std::vector<float>>;

struct Assignment {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (row, column) in the order fixed
    std::vector<std::size_t> rows_left;                      // ascending
    std::vector<std::size_t> columns_left;                   // ascending
};

// Pairs rows with columns, best score first, but only where the pairing is clear: a best
// cell whose row has another score within the factor `margin` holds that row back, else one
// whose column has such a rival holds the column back; held rows and columns are never
// paired. Only scores above 0 are paired; a NaN score is never paired and never a rival.
Assignment assign_by_margin(const ScoreMatrix& scores, float margin);

// How many texts of `a` the set `b` holds.
std::size_t count_common(const StringSet& a, const StringSet& b);

}  // namespace qor::ask

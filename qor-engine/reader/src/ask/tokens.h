#pragma once

// Question tokens and word normalisation: where every reading of typed words starts.
//
// A question is cut into words, numbers, bracketed groups and single symbols after a few
// typographic characters are mapped to plain ones (no-break space, the multiplication and
// dot signs, dashes and the minus sign, curly quotes, "≤" and "≥"). Words are reduced to
// the form under which the search indexes and matches them by `normalize_word`, and
// `index_words` gives the content words of a text.
//
// Everything here is a pure function of its input and never fails. Texts may be any bytes:
// a stray byte that is not UTF-8 is read as U+FFFD, so every token text is valid UTF-8.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qor::ask {

// Byte values are fixed: other readers store and compare them.
enum class TokenKind : std::uint8_t {
    word = 0,       // letters, digits, "_", inner "-" or "'" before a letter; starts with a letter or "_"
    number = 1,     // a decimal number with an optional sign, point and exponent
    bracketed = 2,  // a balanced "[...]" group, or "(a, b, ...)" of at least two numbers
    symbol = 3,     // any other single character, an unmatched "[" or "(" included
};

struct QuestionToken {
    // The full Unicode lower-case mapping of `text`; for a parenthesised number group an
    // exact copy of `text` (so "(1E5, 2)" keeps its capital E).
    std::string lower;
    // The characters as read, after the typographic mapping. A parenthesised number group
    // is rewritten as "(" + the trimmed numbers joined by ", " + ")".
    std::string text;
    // The value of a number token's text (an infinity beyond the double range); NaN for
    // every other kind.
    double number = std::numeric_limits<double>::quiet_NaN();
    // True for the first token of the text and for a token right after white space.
    bool space_before = false;
    TokenKind kind = TokenKind::symbol;
};

// Only the first 2000 characters (code points) of a question are read, and at most 400
// tokens are made; the rest is dropped without notice. A caller that must refuse longer
// input checks the length itself.
inline constexpr std::size_t question_character_limit = 2000;
inline constexpr std::size_t question_token_limit = 400;

// The tokens of `text`, in text order. White space only separates tokens.
std::vector<QuestionToken> tokenize_question(std::string_view text);

// The form under which a lower-case word is indexed and matched: the Greek letters σ, μ/µ,
// λ, α, β, ρ, θ, ω, δ/Δ and π standing alone are spelled out, and a light plural stemmer
// drops "ies" -> "y" (five characters or more) and a final "s" (not "ss", "us", "is") from
// words of four characters or more. "times" is kept as it is.
std::string normalize_word(std::string_view word);

// The words that carry no meaning for matching, compared by exact bytes.
inline constexpr std::array<std::string_view, 110> stop_words = {
    "a",       "an",      "the",     "of",        "in",        "on",       "at",     "to",
    "for",     "and",     "or",      "is",        "are",       "was",      "were",   "be",
    "been",    "by",      "with",    "from",      "as",        "that",     "this",   "these",
    "those",   "it",      "its",     "what",      "which",     "who",      "whom",   "find",
    "compute", "calculate", "determine", "given", "give",      "using",    "use",    "how",
    "does",    "do",      "if",      "when",      "where",     "there",    "then",   "than",
    "into",    "per",     "has",     "have",      "had",       "will",     "would",  "can",
    "could",   "should",  "must",    "we",        "you",       "your",     "our",    "i",
    "me",      "my",      "they",    "their",     "he",        "she",      "his",    "her",
    "them",    "so",      "such",    "each",      "any",       "all",      "some",   "about",
    "after",   "before",  "over",    "under",     "between",   "through",  "during", "out",
    "up",      "down",    "off",     "not",       "no",        "only",     "also",   "very",
    "just",    "please",  "evaluate", "obtain",   "get",       "whats",    "what's", "let",
    "suppose", "assume",  "consider", "value",    "result",    "answer",
};

bool is_stop_word(std::string_view word) noexcept;

// The content words of a text, in text order with duplicates kept: each word token's lower
// form without apostrophes, normalised, unless it or its normal form is a stop word; then
// each non-empty part of a hyphenated word that is not a stop word, normalised.
// "After-tax cash flows of the project" gives after-tax, tax, cash, flow, project.
std::vector<std::string> index_words(std::string_view text);

// Character classes of the tokenizer, on Unicode scalar values.
// A letter: an ASCII letter, or a character from U+00AA on with the Alphabetic property.
bool is_letter(char32_t c) noexcept;
// A numeric character: from U+00B2 on, of general category Nd, Nl or No ("²", "½", "٣").
bool is_numeric_character(char32_t c) noexcept;
// White space is the Unicode White_Space property: text::is_white_space (text/utf8.h).

// A hash set of texts that can be probed with a string_view.
struct TextSetHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};
using StringSet = std::unordered_set<std::string, TextSetHash, std::equal_to<>>;

// Adds `text` to `set`. True when an equal text was already there (the offered one is
// then discarded).
bool string_set_insert(StringSet& set, std::string text);

// A word with a weight: a query term's expansion, or a word standing around a stated value
// weighted by how telling its place is.
struct WeightedWord {
    std::string word;
    float weight = 0.0f;
};

// first, first + 1, ..., last; empty when first > last.
std::vector<std::size_t> range_inclusive_to_vec(std::size_t first, std::size_t last);

}  // namespace qor::ask

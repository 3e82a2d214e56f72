/*
 * Implements the shared word tests. Word tokens are cut at "-" with apostrophes dropped, and the
 * asked span and asked phrase are found after the last question verb. Words around a stated value
 * are gathered with weights and scored against known words, and values are paired greedily with
 * slots by a margin. asked_words combines asked_span and asked_phrase, and context_score takes the
 * output of context_words. No state is shared between calls.
 */
#include "ask/word_tests.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "text/text_helpers.h"

namespace qor::ask {
namespace {

// Only the ASCII byte '\'' is removed; every other byte, including those of a multibyte
// apostrophe, is kept.
std::string without_apostrophes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\'') out.push_back(c);
    }
    return out;
}

bool is_word(const QuestionToken& token) noexcept { return token.kind == TokenKind::word; }

// A symbol whose written text is among `signs`.
bool is_sign_of(const QuestionToken& token, std::string_view signs) noexcept {
    // find looks for the token's text as a substring of `signs`, so a multi-character text such as
    // ".?" also matches ".?!;". Empty text is excluded because find("") would return 0.
    return token.kind == TokenKind::symbol && !token.text.empty() && signs.find(token.text) != std::string_view::npos;
}

// Calls `piece` with every non-empty piece of `text` between "-" characters.
template <class Piece>
void for_each_hyphen_piece(std::string_view text, Piece&& piece) {
    std::size_t begin = 0;
    // Using <= lets the piece after the last "-" be visited: "post-tax" gives post (0..4), then
    // begin 5 gives tax, then begin 9 ends the loop. Leading, trailing or doubled "-" give empty
    // pieces, which end > begin skips.
    while (begin <= text.size()) {
        std::size_t end = text.find('-', begin);
        if (end == std::string_view::npos) end = text.size();
        if (end > begin) piece(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

// Whether the walk around a stated value stops at this token.
bool ends_context(const QuestionToken& token) noexcept {
    return token.kind == TokenKind::number || token.kind == TokenKind::bracketed ||
           is_sign_of(token, context_end_signs) || token.lower == "and";
}

void append_context_word(std::vector<WeightedWord>& context, const QuestionToken& token, float weight) {
    for_each_hyphen_piece(token.lower, [&](std::string_view piece) {
        // A token gives one piece per hyphen part. The caller counts the token once even when
        // every piece is dropped as a stop word.
        std::string word = normalize_word(without_apostrophes(piece));
        if (word.empty() || is_stop_word(word)) return;
        context.push_back({std::move(word), weight});
    });
}

}  // namespace

std::vector<std::string> word_parts(std::span<const QuestionToken> tokens) {
    std::vector<std::string> parts;
    for (const QuestionToken& token : tokens) {
        if (!is_word(token)) continue;
        for_each_hyphen_piece(token.lower, [&](std::string_view piece) {
            std::string part = without_apostrophes(piece);
            if (!part.empty()) parts.push_back(std::move(part));
        });
    }
    return parts;
}

std::vector<std::string> name_words(std::string_view text) {
    // Lower-cased before it is cut: a mapping that adds a character (a capital with a dot
    // above gives "i" and a combining dot) then splits the word as the lower text does.
    std::string spaced = text::lower_case_text(text);
    std::replace_if(spaced.begin(), spaced.end(), [](char c) { return c == '-' || c == '_'; }, ' ');
    return word_parts(tokenize_question(spaced));
}

AskedSpan asked_span(std::span<const QuestionToken> tokens) {
    AskedSpan span;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // There is no break, so the last question verb wins; start stays 0 when there is none.
        if (is_word(tokens[i]) && word_in(question_verbs, tokens[i].lower)) span.start = i;
    }
    span.end = tokens.size();
    // The search starts after start, so a sign at the verb's own index is never the end. In "What
    // is x? Find y." start is 4 (Find) and end is 6.
    for (std::size_t i = span.start + 1; i < tokens.size(); ++i) {
        if (is_sign_of(tokens[i], sentence_end_signs)) {
            span.end = i;
            break;
        }
    }
    return span;
}

bool is_question_verb_at(std::span<const QuestionToken> tokens, std::size_t position) noexcept {
    return position < tokens.size() && is_word(tokens[position]) && word_in(question_verbs, tokens[position].lower);
}

bool is_lead_word(std::string_view lower_word) { return word_in(lead_words, without_apostrophes(lower_word)); }

AskedPhrase asked_phrase(std::span<const QuestionToken> tokens, std::size_t from, std::size_t to) {
    constexpr std::size_t max_head_words = 8;
    constexpr std::size_t max_complement_words = 6;
    AskedPhrase phrase;
    const std::size_t limit = std::min(to, tokens.size());
    std::size_t i = from;
    for (; i < limit; ++i) {
        const QuestionToken& token = tokens[i];
        if (!is_word(token)) {
            if (!phrase.head.empty()) break;
            // A stated amount may stand before the asked words ("the 5% coupon bond's price").
            if (token.kind == TokenKind::number || token.lower == "'" || token.lower == "%") continue;
            break;
        }
        // Lead words are skipped only before the first head word, so "the total rate" gives the
        // head rate.
        if (phrase.head.empty() && is_lead_word(token.lower)) continue;
        std::string word = without_apostrophes(token.lower);
        if (!phrase.head.empty() && word_in(connector_words, word)) break;
        phrase.head.push_back(std::move(word));
        if (phrase.head.size() == max_head_words) {
            // Stepping past the eighth word makes the opener check below look at the token after
            // it, not at the word just taken.
            ++i;
            break;
        }
    }
    // A connector such as "of" that ended the head leaves i on itself, so "rate of interest" gives
    // head rate and complement interest.
    if (i < limit && word_in(complement_openers, tokens[i].lower)) {
        // Fillers are skipped without counting toward the 6 words. A non-word token or a connector
        // ends the complement.
        for (++i; i < limit && phrase.complement.size() < max_complement_words && is_word(tokens[i]); ++i) {
            std::string word = without_apostrophes(tokens[i].lower);
            if (word_in(complement_fillers, word)) continue;
            if (word_in(connector_words, word)) break;
            phrase.complement.push_back(std::move(word));
        }
    }
    return phrase;
}

std::vector<std::string> asked_words(std::span<const QuestionToken> tokens) {
    const AskedSpan span = asked_span(tokens);
    if (is_question_verb_at(tokens, span.start)) {
        return asked_phrase(tokens, span.start + 1, span.end).head;
    }
    // This guard is needed before front(); with no verb, span.start is 0 and the check above is
    // false.
    if (tokens.empty()) return {};
    if (is_word(tokens.front()) && !word_in(opening_words, tokens.front().lower)) {
        return asked_phrase(tokens, 0, span.end).head;
    }
    return {};
}

std::vector<WeightedWord> context_words(std::span<const QuestionToken> tokens, std::size_t position, std::size_t span) {
    constexpr std::size_t words_before = 6;
    constexpr std::size_t words_after = 3;
    std::vector<WeightedWord> context;
    std::size_t seen = 0;
    // The walk goes backward from the token before `position`, clamped to the list size. `seen`
    // counts word tokens, not the words they yield.
    for (std::size_t i = std::min(position, tokens.size()); i > 0 && seen < words_before; --i) {
        const QuestionToken& token = tokens[i - 1];
        if (ends_context(token)) break;
        // A colon right before the value joins it to its label ("annual rate: 6%"); one
        // farther back ends a heading ("Net present value: rate 10%"), whose words name
        // the result, not this value.
        if (seen > 0 && is_sign_of(token, ":")) break;
        if (!is_word(token)) continue;
        append_context_word(context, token, seen < 2 ? 1.0f : 0.8f);
        ++seen;
    }
    seen = 0;
    // The walk starts past the value and its `span` unit tokens. For "rate 6 % per year", position
    // is 1 and span is 1, so it starts at index 3.
    for (std::size_t i = position + span + 1; i < tokens.size() && seen < words_after; ++i) {
        const QuestionToken& token = tokens[i];
        if (ends_context(token)) break;
        if (!is_word(token)) continue;
        append_context_word(context, token, seen == 0 ? 1.5f : 0.5f);
        ++seen;
    }
    return context;
}

float context_score(std::span<const WeightedWord> context, const StringSet& words, const WeightMap& weights) {
    if (context.empty() || words.empty()) return 0.0f;
    float score = 0.0f;
    StringSet counted;
    for (const WeightedWord& entry : context) {
        if (!words.contains(entry.word)) continue;
        // A repeated word is skipped, so only its first weight, the one from the nearest word
        // before the value, counts.
        if (string_set_insert(counted, entry.word)) continue;
        float factor = 1.0f;
        if (!weights.empty()) {
            // Weights are floored at 0.5, so a map weight of 0.2 scales by 0.5 and one of 2 scales
            // by 2. A word the map lacks keeps factor 1.
            if (auto found = weights.find(entry.word); found != weights.end()) factor = std::max(found->second, 0.5f);
        }
        score += entry.weight * factor;
    }
    return score;
}

Assignment assign_by_margin(const ScoreMatrix& scores, float margin) {
    const std::size_t rows = scores.size();
    const std::size_t columns = rows == 0 ? 0 : scores.front().size();
    // A row shorter than the first reads as zeros where it ends.
    const auto at = [&](std::size_t r, std::size_t c) { return c < scores[r].size() ? scores[r][c] : 0.0f; };
    std::vector<bool> row_closed(rows, false), row_held(rows, false);
    std::vector<bool> column_closed(columns, false), column_held(columns, false);
    Assignment result;
    // Each round that finds a cell closes or holds at least one open row or column, so rows +
    // columns rounds are enough.
    const std::size_t rounds = rows == 0 || columns == 0 ? 0 : rows + columns;
    for (std::size_t round = 0; round < rounds; ++round) {
        bool found = false;
        std::size_t best_row = 0, best_column = 0;
        float best = 0.0f;
        for (std::size_t r = 0; r < rows; ++r) {
            if (row_closed[r] || row_held[r]) continue;
            for (std::size_t c = 0; c < columns; ++c) {
                if (column_closed[c] || column_held[c]) continue;
                const float s = at(r, c);
                // Because best starts at 0, only positive scores are taken, and NaN fails the
                // comparison. On a tie the earliest cell in row order wins.
                if (s > best) {
                    best = s;
                    best_row = r;
                    best_column = c;
                    found = true;
                }
            }
        }
        if (!found) break;
        float row_rival = 0.0f;
        // Rivals are taken from every other column, including ones already paired or held.
        for (std::size_t c = 0; c < columns; ++c) {
            if (c != best_column && at(best_row, c) > row_rival) row_rival = at(best_row, c);
        }
        float column_rival = 0.0f;
        for (std::size_t r = 0; r < rows; ++r) {
            if (r != best_row && at(r, best_column) > column_rival) column_rival = at(r, best_column);
        }
        // With margin 1.2 and best 1.0, a row rival of 0.9 gives 1.08 > 1.0 and holds the row; a
        // rival of 0.8 gives 0.96 and does not. The row is tested first, so when both have rivals
        // only the row is held.
        if (margin * row_rival > best) {
            row_held[best_row] = true;
        } else if (margin * column_rival > best) {
            column_held[best_column] = true;
        } else {
            result.pairs.emplace_back(best_row, best_column);
            row_closed[best_row] = true;
            column_closed[best_column] = true;
        }
    }
    for (std::size_t r = 0; r < rows; ++r) {
        // Held rows and rows that were never reached both appear among those left.
        if (!row_closed[r]) result.rows_left.push_back(r);
    }
    for (std::size_t c = 0; c < columns; ++c) {
        if (!column_closed[c]) result.columns_left.push_back(c);
    }
    return result;
}

std::size_t count_common(const StringSet& a, const StringSet& b) {
    // This iterates over `a` and tests each text against `b`.
    return static_cast<std::size_t>(std::count_if(a.begin(), a.end(), [&](const std::string& text) { return b.contains(text); }));
}

}  // namespace qor::ask

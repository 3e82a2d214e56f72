/*
 * Chooses which output of a procedure a question asks for by comparing the question's asked words
 * with each output's meaning and symbol. read_asked_output first reduces the tokens to normalised
 * content words and picks a head word from them. With a head, outputs that name it become
 * candidates and are scored by how many asked words their word sets hold; a unique top score wins,
 * and the procedure's name serves as a fallback. Without a head, output_by_span scores the raw
 * asked span instead, and every path returns nothing when the top score is shared.
 */
#include "ask/asked_output.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "ask/word_tests.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::ask {
namespace {

bool is_list_noun(std::string_view word) noexcept { return word_in(list_nouns, word); }

// list_nouns holds normalised forms, so callers normalise a word before this test.
bool is_dropped(std::string_view word) { return is_stop_word(word) || is_list_noun(word); }

// Keeps the surviving words in question order, which head_of relies on. A hyphenated word
// contributes its normalised whole and then each normalised piece, so its last piece can end up as
// the last asked word.
std::vector<std::string> asked_content_words(std::span<const QuestionToken> tokens) {
    std::vector<std::string> words;
    const auto keep = [&](std::string word) {
        if (!is_dropped(word)) words.push_back(std::move(word));
    };
    for (const std::string& word : asked_words(tokens)) {
        keep(normalize_word(word));
        if (word.find('-') != std::string::npos) {
            for_each_piece(word, '-', [&](std::string_view piece) { keep(normalize_word(piece)); });
        }
    }
    return words;
}

struct OutputWords {
    StringSet words;
    bool names_head = false;
};

// The words of an output: the content words of its meaning, the normalised pieces of its
// symbol cut at "_", and the normalised whole symbol.
StringSet output_words(const pack::ProcedureOutput& output) {
    StringSet words;
    for (std::string& word : index_words(output.meaning)) string_set_insert(words, std::move(word));
    // The symbol is lower-cased before it is cut at "_", so its pieces compare with the lower-case
    // normalised question words.
    const std::string symbol = text::lower_case_text(output.symbol);
    for_each_piece(symbol, '_', [&](std::string_view piece) { string_set_insert(words, normalize_word(piece)); });
    string_set_insert(words, normalize_word(symbol));
    return words;
}

// Whether an output names the head: its meaning's asked phrase ends with it, or a piece of
// its symbol is it.
bool output_names(const pack::ProcedureOutput& output, std::string_view head) {
    // The meaning goes through the same tokenizer and phrase reader as a question, and only the
    // last head word is compared after normalisation.
    const std::vector<QuestionToken> meaning = tokenize_question(output.meaning);
    const AskedPhrase phrase = asked_phrase(meaning, 0, meaning.size());
    if (!phrase.head.empty() && normalize_word(phrase.head.back()) == head) return true;
    bool named = false;
    for_each_piece(text::lower_case_text(output.symbol), '_',
                   [&](std::string_view piece) { named = named || normalize_word(piece) == head; });
    return named;
}

// A single asked word is the head whatever its length. Otherwise the head is the last word longer
// than one code point, so a trailing one-letter symbol such as x is passed over. No words, or
// several words that are all one character, give no head.
std::optional<std::string> head_of(const std::vector<std::string>& asked) {
    if (asked.size() == 1) return asked.front();
    for (auto word = asked.rbegin(); word != asked.rend(); ++word) {
        if (text::code_point_count(*word) > 1) return *word;
    }
    return std::nullopt;
}

// Reached only when no output scored. The procedure's own name must end with the head; then the
// primary is chosen if some output carries that symbol, or else the only output. Several outputs
// without a matching primary give nothing.
std::optional<std::string> output_by_name(const pack::Procedure& procedure, std::string_view head) {
    const std::vector<QuestionToken> name = tokenize_question(procedure.name);
    const AskedPhrase phrase = asked_phrase(name, 0, name.size());
    if (phrase.head.empty() || normalize_word(phrase.head.back()) != head || procedure.outputs.empty()) {
        return std::nullopt;
    }
    for (const pack::ProcedureOutput& output : procedure.outputs) {
        if (output.symbol == procedure.primary) return procedure.primary;
    }
    if (procedure.outputs.size() == 1) return procedure.outputs.front().symbol;
    return std::nullopt;
}

// Without a head word: the words of the asked span against each output's meaning and symbol.
std::optional<std::string> output_by_span(const pack::Procedure& procedure, std::span<const QuestionToken> tokens) {
    const AskedSpan span = asked_span(tokens);
    StringSet span_words;
    // The bound on tokens.size() keeps a span end past the token list from reading out of range.
    for (std::size_t i = span.start; i < span.end && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::word) continue;
        std::string lower = tokens[i].lower;
        // Apostrophes are removed before normalising, so a word containing one is compared without
        // it.
        std::erase(lower, '\'');
        std::string word = normalize_word(lower);
        if (!is_dropped(word)) string_set_insert(span_words, std::move(word));
    }
    std::vector<std::pair<std::size_t, const pack::ProcedureOutput*>> scored;
    for (const pack::ProcedureOutput& output : procedure.outputs) {
        StringSet words;
        for (std::string& word : index_words(output.meaning)) string_set_insert(words, std::move(word));
        // Unlike output_words, this adds only the whole lower-cased symbol, not its pieces.
        string_set_insert(words, normalize_word(text::lower_case_text(output.symbol)));
        scored.emplace_back(count_common(span_words, words), &output);
    }
    if (scored.empty()) return std::nullopt;
    // Sorted by descending score; the answer must then score above zero and strictly above the
    // runner-up, so scores 2, 2, 1 give nothing.
    std::ranges::stable_sort(scored, [](const auto& a, const auto& b) { return a.first > b.first; });
    if (scored.front().first == 0) return std::nullopt;
    if (scored.size() > 1 && scored[1].first >= scored.front().first) return std::nullopt;
    return scored.front().second->symbol;
}

}  // namespace

std::optional<std::string> read_asked_output(const pack::Procedure& procedure, std::span<const QuestionToken> tokens) {
    const std::vector<std::string> asked = asked_content_words(tokens);
    const std::optional<std::string> head = head_of(asked);
    if (!head) return output_by_span(procedure, tokens);

    // An output is a candidate when it names the head; when none does, every output becomes a
    // candidate.
    std::vector<bool> candidate(procedure.outputs.size(), false);
    bool any_names = false;
    for (std::size_t i = 0; i < procedure.outputs.size(); ++i) {
        candidate[i] = output_names(procedure.outputs[i], *head);
        any_names = any_names || candidate[i];
    }
    if (!any_names) std::fill(candidate.begin(), candidate.end(), true);

    bool scored_any = false;
    std::size_t best_score = 0;
    std::size_t best_count = 0;
    const pack::ProcedureOutput* best = nullptr;
    // Each candidate whose words hold the head scores the number of asked words it contains, with
    // repeated asked words counted each time. Because the head is itself an asked word, any scored
    // output counts at least 1. best_count tracks how many outputs share the top score: scores 3,
    // 1, 3 leave best_count at 2 and no answer.
    for (std::size_t i = 0; i < procedure.outputs.size(); ++i) {
        if (!candidate[i]) continue;
        const StringSet words = output_words(procedure.outputs[i]);
        if (!words.contains(*head)) continue;
        const auto score = static_cast<std::size_t>(
            std::ranges::count_if(asked, [&](const std::string& word) { return words.contains(word); }));
        if (!scored_any || score > best_score) {
            best_score = score;
            best_count = 1;
            best = &procedure.outputs[i];
        } else if (score == best_score) {
            ++best_count;
        }
        scored_any = true;
    }
    if (scored_any) return best_count == 1 ? std::optional<std::string>(best->symbol) : std::nullopt;
    // The procedure's name decides only when no output's words hold the head at all.
    return output_by_name(procedure, *head);
}

}  // namespace qor::ask

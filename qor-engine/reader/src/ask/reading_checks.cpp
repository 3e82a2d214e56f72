#include "ask/reading_checks.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unicode/uchar.h>
#include <vector>

#include "ask/asked_output.h"
#include "ask/reading_doubts.h"
#include "ask/word_tests.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::ask {
namespace {

// Relatives of a capability looked at for the sibling check.
constexpr std::size_t sibling_limit = 64;

// A text of at least two characters, each an upper-case letter or an ASCII digit ("NPV",
// "CF0"); with `needs_letter`, at least one of them a letter.
bool is_acronym(std::string_view text, bool needs_letter) {
    std::size_t count = 0;
    bool letter = false;
    for (std::size_t position = 0; position < text.size();) {
        const char32_t c = text::next_code_point(text, position);
        ++count;
        if (c >= U'0' && c <= U'9') continue;
        if (!u_isupper(static_cast<UChar32>(c))) return false;
        letter = true;
    }
    return count >= 2 && (letter || !needs_letter);
}

bool is_operator_sign(std::string_view text) {
    return std::ranges::find(operator_signs, text) != operator_signs.end();
}

const pack::ProcedureOutput* output_named(const pack::Procedure& procedure, std::string_view symbol) {
    for (const pack::ProcedureOutput& output : procedure.outputs) {
        if (output.symbol == symbol) return &output;
    }
    return nullptr;
}

bool is_bound(const Reading& reading, std::string_view symbol) {
    return std::ranges::any_of(reading.bindings, [&](const coerce::InputEntry& entry) { return entry.name == symbol; });
}

// The normalised pieces of a question word cut at "-", apostrophes removed.
std::vector<std::string> word_pieces(std::string_view lower) {
    std::string word(lower);
    std::erase(word, '\'');
    return hyphen_parts(word);
}

// The first word of the asked clause that tells against this capability, or an operator
// sign written there. The words that lead into the asked phrase ("how *much*", "what is
// *the*") only ask, as the asked phrase reads them, and are passed over.
std::optional<std::string> unmentioned_in_asked_clause(const CheckContext& context, const CapabilityEntry& entry) {
    const AskedSpan span = asked_span(context.tokens);
    const std::size_t end = std::min(span.end, context.tokens.size());
    // The question verb that opens the span is checked like any other word.
    const bool verb = is_question_verb_at(context.tokens, span.start);
    bool leading = true;
    for (std::size_t i = span.start; i < end; ++i) {
        const QuestionToken& token = context.tokens[i];
        if (token.kind == TokenKind::symbol && is_operator_sign(token.text)) return token.text;
        if (token.kind != TokenKind::word) continue;
        if (leading && (i > span.start || !verb)) {
            if (is_lead_word(token.lower)) continue;
            leading = false;
        }
        const bool acronym = is_acronym(token.text, false);
        for (std::string& w : word_pieces(token.lower)) {
            if (is_stop_word(w) || text::code_point_count(w) < 2) continue;
            const bool telling = acronym || word_in(operator_words, w) || context.distinctive.contains(w);
            if (!entry_mentions_word(entry, w) && telling) return std::move(w);
        }
    }
    return std::nullopt;
}

// The capabilities with the same inputs: those with the same required inputs, then those
// with the same inputs in all, each key once.
std::vector<std::string> relatives(const SearchIndex& index, const pack::Procedure& procedure) {
    InputSignature all = input_signature(procedure.inputs, false);
    all.emplace_back("*", "all");
    std::vector<std::string> keys;
    for (const InputSignature& signature : {input_signature(procedure.inputs, true), all}) {
        const auto group = index.signature_groups.find(signature);
        if (group == index.signature_groups.end()) continue;
        for (const std::string& key : group->second) {
            if (std::ranges::find(keys, key) == keys.end()) keys.push_back(key);
        }
    }
    return keys;
}

// The words with which the asked quantity may be named: the capability's name, topic and
// keywords, and the target output's meaning and symbol.
StringSet capability_words(const pack::Procedure& procedure, const std::optional<std::string>& target) {
    StringSet words = index_word_set(procedure.name);
    add_index_words(words, procedure.topic);
    for (const std::string& keyword : procedure.keywords) add_index_words(words, keyword);
    if (target) {
        if (const pack::ProcedureOutput* output = output_named(procedure, *target)) {
            for (const std::string& word : output_words(*output)) words.insert(word);
            string_set_insert(words, normalize_word(text::lower_case_text(output->symbol)));
        }
    }
    return words;
}

// Every word of the procedure's texts by which the question may name a result.
StringSet all_words(const pack::Procedure& procedure) {
    StringSet words = index_word_set(procedure.name);
    for (const pack::ProcedureOutput& output : procedure.outputs) {
        add_index_words(words, output.meaning);
        string_set_insert(words, normalize_word(text::lower_case_text(output.symbol)));
    }
    for (const pack::ProcedureInput& input : procedure.inputs) add_index_words(words, input.meaning);
    for (const std::string& keyword : procedure.keywords) add_index_words(words, keyword);
    return words;
}

// The words of the target output: its meaning's content words and its whole symbol.
StringSet target_words(const pack::Procedure& procedure, const std::string& target) {
    const pack::ProcedureOutput* output = output_named(procedure, target);
    if (output == nullptr) return {};
    StringSet words = index_word_set(output->meaning);
    string_set_insert(words, normalize_word(text::lower_case_text(output->symbol)));
    return words;
}

// Doubts the first head word of the asked phrase that does not name a quantity of this
// capability: a symbol-like word of one or two characters, or a word the capability's texts
// lack (a hyphenated word passes when its telling pieces are all known).
void check_head_words(const std::vector<std::string>& head, const StringSet& capability, Reading& reading) {
    for (const std::string& word : head) {
        const std::string w = normalize_word(word);
        if (is_stop_word_or_list_noun(w)) continue;
        if (text::code_point_count(w) < 3) {
            reading.doubt.push_back(doubts::asked_as_symbol(w));
            return;
        }
        if (capability.contains(w)) continue;
        if (word.find('-') != std::string::npos) {
            const std::vector<std::string> pieces = hyphen_parts(word);
            const bool all_known = std::ranges::all_of(pieces, [&](const std::string& piece) {
                return text::code_point_count(piece) <= 2 || is_stop_word_or_list_noun(piece) ||
                       capability.contains(piece);
            });
            if (all_known) continue;
        }
        reading.doubt.push_back(doubts::asked_word_unknown(w));
        return;
    }
}

}  // namespace

StringSet question_word_set(std::span<const QuestionToken> tokens) {
    StringSet words;
    for (const std::string& word : word_parts(tokens)) string_set_insert(words, normalize_word(word));
    return words;
}

void check_unread_optional_inputs(const CheckContext& context, Reading& reading) {
    for (const pack::ProcedureInput& input : context.procedure.inputs) {
        if (input.required || input.type == "choice" || is_bound(reading, input.symbol)) continue;
        for (const std::string& word : index_words(input.meaning)) {
            if (word_in(list_nouns, word)) continue;
            if (context.question_words.contains(word) && context.distinctive.contains(word)) {
                reading.doubt.push_back(doubts::optional_input_mentioned(word, input.symbol));
                break;
            }
        }
    }
}

void check_target(const CheckContext& context, Reading& reading) {
    reading.target = read_asked_output(context.procedure, context.tokens);
    if (!reading.target) {
        reading.doubt.emplace_back(doubts::no_result_named);
        return;
    }
    const pack::ProcedureOutput* output = output_named(context.procedure, *reading.target);
    if (output == nullptr) return;
    const std::vector<QuestionToken> meaning = tokenize_question(output->meaning);
    const std::vector<std::string> phrase = asked_phrase(meaning, 0, meaning.size()).head;
    if (phrase.size() < 2) return;
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i + 1 < phrase.size(); ++i) {
        for (std::string& piece : hyphen_parts(phrase[i])) pieces.push_back(std::move(piece));
    }
    if (const std::optional<std::string> word = first_unsaid_word(pieces, context.question_words)) {
        reading.doubt.push_back(doubts::result_word_unsaid(*word));
    }
}

void check_unmentioned_words(const CheckContext& context, Reading& reading) {
    const CapabilityEntry* entry = procedure_entry(context.index, context.procedure.key);
    if (entry == nullptr) return;
    for (const QuestionToken& token : context.tokens) {
        if (token.kind != TokenKind::word || !is_acronym(token.text, true)) continue;
        const std::string w = normalize_word(token.lower);
        if (context.index.word_weights.contains(w) && !entry_mentions_word(*entry, w)) {
            reading.doubt.push_back(doubts::not_mentioned(w));
            return;
        }
    }
    if (const std::optional<std::string> word = unmentioned_in_asked_clause(context, *entry)) {
        reading.doubt.push_back(doubts::not_mentioned(*word));
    }
}

void check_siblings(const CheckContext& context, Reading& reading) {
    const std::vector<std::string> keys = relatives(context.index, context.procedure);
    if (keys.size() <= 1) return;
    const std::vector<std::string> mine = distinct_name_words(context.procedure.name);
    std::size_t looked_at = 0;
    for (const std::string& key : keys) {
        if (key == context.procedure.key) continue;
        if (looked_at++ == sibling_limit) break;
        const pack::Procedure* other = pack::find_capability(context.pack.procedures, key);
        if (other == nullptr) continue;
        const std::vector<std::string> theirs = distinct_name_words(other->name);
        std::vector<std::string> missing;
        for (const std::string& word : mine) {
            if (std::ranges::find(theirs, word) == theirs.end()) missing.push_back(word);
        }
        std::ranges::sort(missing);
        if (missing.empty()) continue;
        const bool told_apart =
            std::ranges::any_of(missing, [&](const std::string& word) { return context.question_words.contains(word); });
        if (told_apart) continue;
        reading.doubt.push_back(doubts::sibling_not_told_apart(missing.front(), other->name));
        return;
    }
}

void check_asked_quantity(const CheckContext& context, Reading& reading) {
    const AskedPhrase& phrase = context.asked.phrase;
    const StringSet& asked = context.asked.words;
    if (phrase.head.empty()) reading.doubt.emplace_back(doubts::no_asked_quantity);

    if (reading.target) {
        const std::size_t hits = count_common(asked, target_words(context.procedure, *reading.target));
        reading.base_score = static_cast<float>(hits) + (*reading.target == context.procedure.primary ? 1.5f : 0.0f);
        for (const pack::ProcedureInput& input : context.procedure.inputs) {
            if (count_common(asked, input_words(input)) > hits) {
                reading.doubt.push_back(doubts::asked_is_input(input.symbol));
                break;
            }
        }
    }

    check_head_words(phrase.head, capability_words(context.procedure, reading.target), reading);

    const StringSet known = all_words(context.procedure);
    for (const std::string& word : phrase.complement) {
        for (const std::string& piece : hyphen_parts(word)) {
            if (is_stop_word_or_list_noun(piece) || known.contains(piece)) continue;
            reading.doubt.push_back(doubts::result_not_named(piece));
            return;
        }
    }
}

}  // namespace qor::ask

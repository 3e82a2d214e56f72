/*
 * Reads a question for the reading by terms: its words, notes on refused wordings, the situation
 * tags it states, the quantities it writes with their units, and the words and label of what it
 * asks for. read_terms_question runs the steps in the order the data needs. Quantities are read
 * before tag_stated_kinds compares their dimensions with the kinds, and the situation is complete
 * before the role default tags are tested against it. The asked label is the pack label whose
 * phrase is the longest run of the asked words.
 */
#include "ask/terms_question.h"

#include <algorithm>
#include <tuple>

#include "ask/value_readers.h"
#include "ask/word_tests.h"

namespace qor::ask {
namespace {

// A one-word "sign" or "refine" wording at least this long is also stated by a word that
// begins with it ("negative" by "negatively").
constexpr std::size_t stem_wording_bytes = 6;

std::string refused_wording_note(std::string_view wording) {
    return "the wording '" + std::string(wording) + "' is not read by this reader";
}

bool stem_stated(std::span<const std::string> question_words, std::string_view wording) {
    const std::vector<std::string> words = name_words(wording);
    // Only a single-word wording of at least 6 bytes matches by prefix: "negative" (8 bytes) is
    // stated by "negatively", while a 5-byte wording must be written whole.
    if (words.size() != 1 || words.front().size() < stem_wording_bytes) return false;
    return std::ranges::any_of(question_words, [&](const std::string& word) { return word.starts_with(words.front()); });
}

void note_refused_wordings(TermsQuestion& question, const TermTables& tables) {
    // Unsupported wordings match as whole phrases only; the prefix rule applies to the sign and
    // refine tables.
    for (const std::string& wording : tables.unsupported) {
        if (phrase_stated(question.words, wording)) question.notes.push_back(refused_wording_note(wording));
    }
    for (const auto* list : {&tables.sign, &tables.refine}) {
        for (const std::string& wording : *list) {
            // One note per matching wording, so a wording listed in both tables, or twice in one,
            // gives a note each time.
            if (phrase_stated(question.words, wording) || stem_stated(question.words, wording)) {
                question.notes.push_back(refused_wording_note(wording));
            }
        }
    }
}

// Every number with the unit written after it; an exponent after "^" is part of the
// expression before it, not a quantity of its own, and a list is a value this reader does
// not place.
void read_quantities(TermsQuestion& question, std::span<const QuestionToken> tokens) {
    std::size_t u = 0;
    while (u < tokens.size()) {
        const QuestionToken& token = tokens[u];
        if (token.kind == TokenKind::bracketed) {
            // Each bracketed token adds one list note and is never read as a quantity.
            question.notes.emplace_back(terms_notes::list_of_values);
            ++u;
            continue;
        }
        // A number right after a "^" token is an exponent and is skipped, e.g. the 2 of "10 ^ 2".
        if (token.kind != TokenKind::number || (u > 0 && tokens[u - 1].text == "^")) {
            ++u;
            continue;
        }
        StatedQuantity quantity;
        std::size_t unit_tokens = 0;
        if (std::optional<UnitReading> unit = read_unit_tokens(tokens, u)) {
            quantity.text = token.text + " " + unit->text;
            quantity.dim = unit->unit.dim;
            unit_tokens = unit->tokens_used;
        } else {
            quantity.text = token.text;
        }
        quantity.context = context_words(tokens, u, unit_tokens);
        question.quantities.push_back(std::move(quantity));
        // Steps over the number and the tokens its unit used, so those tokens are not read again;
        // a number with a two-token unit advances u by 3.
        u += unit_tokens + 1;
    }
}

void tag_stated_kinds(TermsQuestion& question, const pack::ModelPack& pack, const TermTables& tables) {
    for (const auto& [kind_name, tag] : tables.kind_tags) {
        const auto kind = pack.kinds.find(kind_name);
        // Kinds missing from the pack, or without a dimension, never tag the situation.
        if (kind == pack.kinds.end() || kind->second.dim.is_dimensionless()) continue;
        const units::Dimension& dim = kind->second.dim;
        // Any stated quantity with exactly the kind's dimension adds the tag; the situation is a
        // set, so two kinds with one tag add it once.
        if (std::ranges::any_of(question.quantities, [&](const StatedQuantity& q) { return q.dim == dim; })) {
            question.situation.insert(tag);
        }
    }
}

// The asked words as they are written: "how" when the asked span opens with it, then the
// head words of the asked phrase, cut at hyphens.
std::vector<std::string> asked_list(std::span<const QuestionToken> tokens) {
    std::vector<std::string> list;
    const AskedSpan span = asked_span(tokens);
    // "how" is kept only when it opens the asked span.
    if (span.start < tokens.size() && tokens[span.start].lower == "how") list.emplace_back("how");
    for (const std::string& word : asked_words(tokens)) {
        // Hyphenated words are split into pieces: "cross-section" gives "cross" and "section".
        for_each_piece(word, '-', [&](std::string_view piece) { list.emplace_back(piece); });
    }
    return list;
}

bool occurs_in(std::span<const std::string> words, std::span<const std::string> phrase) {
    // An empty phrase gives an empty match and so reads as not occurring; callers exclude empty
    // phrases first.
    return !std::ranges::search(words, phrase).empty();
}

// The label whose phrase is the longest run of the asked words; none when two labels of
// different (kind, role) match equally long at the longest.
std::optional<TermLabel> asked_label(const pack::ModelPack& pack, std::span<const std::string> asked) {
    std::vector<TermLabel> labels;
    labels.reserve(pack.labels.size());
    for (const auto& [phrase, kind_role] : pack.labels) labels.push_back({phrase, kind_role.first, kind_role.second});
    // Sorting by (phrase, kind, role) makes the result independent of the label map's iteration
    // order: of equally long matches, the first in this order is kept.
    std::ranges::sort(labels, {}, [](const TermLabel& l) { return std::tie(l.phrase, l.kind, l.role); });

    const TermLabel* best = nullptr;
    std::size_t best_length = 0;
    bool tie = false;
    for (const TermLabel& label : labels) {
        const std::vector<std::string> words = name_words(label.phrase);
        // Labels shorter than the best so far are skipped before any search.
        if (words.empty() || words.size() > asked.size() || words.size() < best_length) continue;
        if (!occurs_in(asked, words)) continue;
        // A longer match replaces the best and clears any tie, while an equal one with the same
        // kind and role keeps the earlier label. E.g. asked "stopping distance" with labels
        // "distance" and "stopping distance" picks the two-word label.
        if (words.size() > best_length) {
            best = &label;
            best_length = words.size();
            tie = false;
        } else if (label.kind != best->kind || label.role != best->role) {
            tie = true;
        }
    }
    if (best == nullptr || tie) return std::nullopt;
    return *best;
}

}  // namespace

bool phrase_stated(std::span<const std::string> question_words, std::string_view phrase) {
    const std::vector<std::string> words = name_words(phrase);
    // The size check skips the search when the phrase has more words than the question.
    return !words.empty() && words.size() <= question_words.size() && occurs_in(question_words, words);
}

TermsQuestion read_terms_question(const pack::ModelPack& pack, const TermTables& tables,
                                  std::span<const QuestionToken> tokens) {
    TermsQuestion question;
    question.words = word_parts(tokens);
    note_refused_wordings(question, tables);
    for (const ContextPhrase& context : tables.context) {
        if (phrase_stated(question.words, context.phrase)) question.situation.insert(context.tag);
    }
    read_quantities(question, tokens);
    tag_stated_kinds(question, pack, tables);
    for (const std::string& tag : tables.role_default_tags) {
        // One note per default-role tag present in the situation.
        if (question.situation.contains(tag)) question.notes.emplace_back(terms_notes::state_by_wording);
    }

    const std::vector<std::string> asked = asked_list(tokens);
    for (const std::string& word : asked) {
        // Asked words are normalised and stop words dropped; asked_set is a set, so repeats
        // collapse.
        std::string normal = normalize_word(word);
        if (!is_stop_word(normal)) question.asked_set.insert(std::move(normal));
    }
    // The label is matched on the unnormalised asked list, while the unplaced words below come
    // from the normalised set.
    question.asked_label = asked_label(pack, asked);
    if (question.asked_label) {
        StringSet label_words;
        for (const std::string& word : name_words(question.asked_label->phrase)) label_words.insert(normalize_word(word));
        for (const std::string& word : question.asked_set) {
            // Asked words outside the label's phrase, other than "how", are kept as unplaced, then
            // sorted so their order is fixed.
            if (word != "how" && !label_words.contains(word)) question.unplaced_asked.push_back(word);
        }
        std::ranges::sort(question.unplaced_asked);
    }
    return question;
}

}  // namespace qor::ask

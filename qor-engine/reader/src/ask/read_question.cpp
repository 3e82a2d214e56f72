#include "ask/read_question.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "ask/documented_path.h"
#include "ask/read_by_terms.h"
#include "ask/read_capability.h"
#include "ask/reading_choice.h"
#include "ask/readings.h"
#include "ask/search.h"
#include "ask/search_index.h"
#include "ask/tokens.h"
#include "ask/value_readers.h"
#include "ask/word_tests.h"
#include "ask/outcome_object.h"
#include "engine/answer.h"
#include "text/utf8.h"

namespace qor::ask {
namespace {

using json::JsonValue;

// Examination of the scored capabilities stops at the first whose score is below this share
// of the best score: a reading of a capability the words barely name is not worth making.
constexpr float shortlist_cut = 0.3f;

// Notes of the reading by terms that name a wording it refuses begin so.
constexpr std::string_view refused_wording_prefix = "the wording";

// Words that turn a question into one about something else ("without taxes", "not the
// rate"); a reading that meets one is never solved as if the word were not there.
constexpr std::array<std::string_view, 27> negation_words = {
    "no",      "not",     "nor",      "cant",     "dont",        "isnt",          "wont",
    "omit",    "never",   "arent",    "except",   "ignore",      "rather",        "cannot",
    "doesnt",  "without", "neither",  "instead",  "neglect",     "ignoring",      "shouldnt",
    "omitting", "excluding", "clockwise", "neglecting", "anticlockwise", "counterclockwise",
};

std::vector<DocumentedMatch> documented_matches(const SearchIndex& index, std::span<const QuestionToken> core) {
    std::vector<DocumentedMatch> matches;
    for (const IndexedForm& form : index.forms) {
        if (std::optional<std::vector<coerce::InputEntry>> bindings = match_documented_form(form, core)) {
            matches.push_back({&form, std::move(*bindings)});
            if (matches.size() == documented_match_limit) break;
        }
    }
    return matches;
}

// The distinct content words of the question, each a term of its own with weight 1.
std::vector<TermExpansion> query_terms(std::span<const QuestionToken> core) {
    std::vector<TermExpansion> terms;
    StringSet taken;
    for (const QuestionToken& token : core) {
        if (token.kind != TokenKind::word) continue;
        std::string word = token.lower;
        std::erase(word, '\'');
        word = normalize_word(word);
        if (is_stop_word(word) || taken.contains(word)) continue;
        taken.insert(word);
        terms.push_back({WeightedWord{std::move(word), 1.0f}});
        if (terms.size() == query_term_limit) break;
    }
    return terms;
}

// Appends one reading of each of the best scored procedures. The notes of the reading by
// terms about a wording (one it refuses, one that ties a quantity to a state) hold here
// too: a procedure reading the rest of such a question would answer something other than
// what was asked.
void add_capability_readings(std::vector<Reading>& readings, const pack::ModelPack& pack, const SearchIndex& index,
                             std::span<const CapabilityHit> scored, std::span<const QuestionToken> tokens,
                             std::span<const std::string> terms_notes) {
    const float cut = shortlist_cut * scored.front().score;
    const std::size_t examined = std::min(scored.size(), candidate_capability_limit);
    for (const CapabilityHit& hit : scored.first(examined)) {
        if (hit.score < cut) break;
        const pack::Procedure* procedure = pack::find_capability(pack.procedures, index.entries[hit.entry_index].key);
        if (procedure == nullptr) continue;
        Reading reading = read_capability(index, pack, *procedure, tokens);
        reading.score = hit.score + reading.base_score;
        for (const std::string& note : terms_notes) {
            if (note.starts_with(refused_wording_prefix)) reading.doubt.push_back(note);
        }
        readings.push_back(std::move(reading));
    }
}

bool is_relation_key(const pack::ModelPack& pack, std::string_view key) {
    return pack::find_capability(pack.relations, key) != nullptr;
}

// Once a relation reads the question completely, the readings of procedures give way: the
// relation was read through the very quantities and units the question states.
void prefer_relations(std::vector<Reading>& readings, const pack::ModelPack& pack) {
    const bool relation_complete = std::ranges::any_of(
        readings, [&](const Reading& reading) { return reading.complete() && is_relation_key(pack, reading.key); });
    if (!relation_complete) return;
    std::erase_if(readings, [&](const Reading& reading) { return !is_relation_key(pack, reading.key); });
}

void apply_negation_guard(std::vector<Reading>& readings, std::span<const QuestionToken> tokens) {
    for (const std::string& piece : word_parts(tokens)) {
        if (!word_in(negation_words, piece)) continue;
        const std::string doubt = "the word '" + piece + "' changes the meaning in a way this reader does not read";
        for (Reading& reading : readings) reading.doubt.push_back(doubt);
        return;
    }
}

bool diagnostic_wanted() {
    const char* value = std::getenv("QOR_ASK_DEBUG");
    return value != nullptr && std::string_view(value) == "1";
}

void write_diagnostic(std::span<const Reading> readings) {
    for (const Reading& reading : readings.first(std::min(readings.size(), diagnostic_line_limit))) {
        std::fputs(reading_line(reading).c_str(), stderr);
    }
}

}  // namespace

JsonValue read_question(const pack::ModelPack& pack, std::string_view question) {
    if (text::code_point_count(question) > question_character_limit) {
        return outcome_object(engine::status::invalid_input,
                              "The question is longer than " + std::to_string(question_character_limit) +
                                  " characters.");
    }
    const std::vector<QuestionToken> tokens = tokenize_question(question);
    if (tokens.size() >= question_token_limit) {
        return outcome_object(engine::status::invalid_input, "The question is too long to read.");
    }
    if (tokens.empty()) {
        return outcome_object(engine::status::unrecognized_format,
                              "Type a question, e.g. one of the documented examples.");
    }

    const std::shared_ptr<const SearchIndex> index = search_index(pack);
    const TokenRange core_range = strip_courtesy(tokens);
    const std::span<const QuestionToken> core =
        std::span(tokens).subspan(core_range.start, core_range.end - core_range.start);

    const std::vector<DocumentedMatch> matches = documented_matches(*index, core);
    if (!matches.empty()) {
        DocumentedDecision decided = documented_decision(pack, tokens, matches);
        if (JsonValue* settled = std::get_if<JsonValue>(&decided)) return std::move(*settled);
        return solved_answer_object(pack, std::get<Reading>(decided), reader_of_documented, {});
    }

    const std::vector<TermExpansion> terms = query_terms(core);
    const std::vector<CapabilityHit> scored = score_capabilities(*index, terms);
    if (scored.empty()) {
        return outcome_object(engine::status::unrecognized_format,
                              "No capability of this model matches these words. Search the capabilities or use one "
                              "of the documented examples.");
    }

    // Relations are read by their terms first; a model without relations has no terms to
    // read them by, and its questions leave no notes.
    TermsReadings by_terms;
    if (!pack.relations.empty()) by_terms = read_by_terms(*index, pack, tokens, scored);
    const std::vector<std::string>& notes = by_terms.notes;
    std::vector<Reading> readings = std::move(by_terms.readings);
    add_capability_readings(readings, pack, *index, scored, tokens, notes);
    order_readings(readings);
    apply_negation_guard(readings, tokens);
    if (!pack.relations.empty()) prefer_relations(readings, pack);
    if (diagnostic_wanted()) write_diagnostic(readings);

    if (readings.empty()) {
        std::vector<std::string> alternative_keys;
        for (const CapabilityHit& hit : scored) {
            if (alternative_keys.size() == alternative_limit) break;
            alternative_keys.push_back(index->entries[hit.entry_index].key);
        }
        return no_reading_outcome(pack, notes, alternative_keys);
    }
    // Chosen first, then answered: only the chosen reading is ever solved, and only once.
    return chosen_reading_outcome(pack, choose_reading(pack, readings));
}

}  // namespace qor::ask

/*
 * Picks one reading from a ranked list and turns that pick into an outcome. choose_reading settles
 * on the first complete reading, unless later complete readings rival it or a leading incomplete
 * reading outscores it enough; either case adds alternatives and a message asking to choose.
 * chosen_reading_outcome then builds an ambiguity object when there is a message, and a solved
 * answer otherwise.
 */
#include "ask/reading_choice.h"

#include <algorithm>
#include <string_view>

#include "ask/outcome_object.h"
#include "ask/tokens.h"
#include "ask/word_tests.h"
#include "engine/answer.h"
#include "text/join.h"

namespace qor::ask {
namespace {

using json::JsonValue;

// A later complete reading rivals the first when rival_factor alone brings their scores close
// enough. Otherwise, while the first does not lead by more than same_target_factor, it rivals when
// both name the same target symbol or their targets' meanings have the same head words.
bool is_rival(const Reading& first, const std::vector<std::string>& first_words, const Reading& later) {
    if (first.score <= rival_factor * later.score) return true;
    if (first.score > same_target_factor * later.score) return false;
    if (first.target && later.target && *first.target == *later.target) return true;
    if (first_words.empty()) return false;
    return target_meaning_words(later) == first_words;
}

}  // namespace

// Empty when there is no target, no procedure, or no output with that symbol, so such a reading
// never matches by meaning in is_rival.
std::vector<std::string> target_meaning_words(const Reading& reading) {
    if (!reading.target) return {};
    const pack::Procedure* procedure = reading.procedure;
    if (procedure == nullptr) return {};
    const auto output = std::ranges::find(procedure->outputs, *reading.target, &pack::ProcedureOutput::symbol);
    if (output == procedure->outputs.end()) return {};
    const std::vector<QuestionToken> tokens = tokenize_question(output->meaning);
    std::vector<std::string> words = asked_phrase(tokens, 0, tokens.size()).head;
    for (std::string& word : words) word = normalize_word(word);
    return words;
}

JsonValue no_reading_outcome(const pack::ModelPack& pack, std::span<const std::string> notes,
                             std::span<const std::string> alternative_keys) {
    // Notes {"a", "b"} give " (a; b)" inside the message; no notes give no parentheses.
    const std::string why = notes.empty() ? std::string() : " (" + text::join(notes, "; ") + ")";
    JsonValue outcome = outcome_object(engine::status::out_of_scope,
                                       "No capability of this model reads this question" + why +
                                           ". Search the capabilities, or use a documented example.");
    outcome.set("alternatives", JsonValue::array(alternative_objects(pack, alternative_keys)));
    return outcome;
}

ChosenReading choose_reading(const pack::ModelPack& pack, std::span<const Reading> readings) {
    const Reading& best = readings.front();
    const auto first_complete = std::ranges::find_if(readings, &Reading::complete);

    // With nothing complete, the front reading is shown as it is, with the other keys as
    // alternatives and no request to choose.
    if (first_complete == readings.end()) {
        ChosenReading chosen{&best, {}, std::nullopt};
        for (const Reading& reading : readings.subspan(1)) {
            if (chosen.alternative_keys.size() == alternative_limit) break;
            if (reading.key != best.key) chosen.alternative_keys.push_back(reading.key);
        }
        return chosen;
    }

    const Reading& first = *first_complete;
    const std::vector<std::string> first_words = target_meaning_words(first);
    std::vector<std::string> rival_keys;
    for (auto later = std::next(first_complete); later != readings.end(); ++later) {
        if (later->complete() && is_rival(first, first_words, *later)) rival_keys.push_back(later->key);
    }

    if (rival_keys.empty()) {
        // Keys are compared, not objects. The front reading replaces the first complete one only
        // when it is another capability scoring at least incomplete_lead_factor times as much, and
        // then a choice is asked for.
        if (best.key == first.key || best.score < incomplete_lead_factor * first.score) {
            return {&first, {}, std::nullopt};
        }
        return {&best, {first.key},
                "This could be " + reading_name_and_kind(pack, best).name + " or " +
                    reading_name_and_kind(pack, first).name + ": choose one."};
    }

    std::vector<std::string> group{first.key};
    group.insert(group.end(), rival_keys.begin(), rival_keys.end());
    std::string message =
        "This question can be read by several capabilities (" + text::join(group, ", ") + "): choose one.";
    return {&first, std::move(rival_keys), std::move(message)};
}

JsonValue chosen_reading_outcome(const pack::ModelPack& pack, const ChosenReading& chosen) {
    std::vector<JsonValue> alternatives = alternative_objects(pack, chosen.alternative_keys);
    if (chosen.ambiguity) {
        return ambiguous_reading_object(pack, *chosen.reading, reader_of_readings, std::move(alternatives),
                                        *chosen.ambiguity);
    }
    return solved_answer_object(pack, *chosen.reading, reader_of_readings, std::move(alternatives));
}

}  // namespace qor::ask

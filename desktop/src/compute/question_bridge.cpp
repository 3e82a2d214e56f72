#include "compute/question_bridge.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "ask/read_question.h"
#include "ask/search.h"
#include "compute/read_input_values.h"
#include "compute/search_box.h"
#include "lib/model.h"
#include "text/utf8.h"

namespace torvik::compute {

using qor::json::JsonValue;
using qor::json::Kind;

namespace {

constexpr std::string_view blank_question_message = "Type a question, e.g. one of the worked examples.";
constexpr std::string_view no_reading_message =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";
constexpr std::string_view ambiguous_outcome = "AMBIGUOUS";

// The search results looked through for the chosen capability's score.
constexpr std::size_t score_search_limit = 20;
// Alternatives of a reading and capabilities offered instead of one.
constexpr std::size_t offered_hit_limit = 6;

// The outcome object is read member by member; a member of another kind counts as absent.
const JsonValue* member(const JsonValue& object, std::string_view key, Kind kind) {
    if (!object.is_object()) return nullptr;
    const JsonValue* found = object.find(key);
    return found && found->kind() == kind ? found : nullptr;
}

std::string text_member(const JsonValue& object, std::string_view key) {
    const JsonValue* text = member(object, key, Kind::string);
    return text ? std::string(text->as_string()) : std::string();
}

std::string_view model_id() { return valmora::model_entry.id; }

// The capability's score among the best search results for the question; 0 when it is not
// among them or the search's answer does not read.
float search_score(std::string_view question, std::string_view capability) {
    const std::string answer = qor::ask::search_capabilities(valmora::pack_model(), question, score_search_limit);
    const qor::json::ParseResult results = qor::json::parse_json(answer);
    if (!results || !results->is_array()) return 0.0F;
    for (const JsonValue& result : results->items()) {
        const JsonValue* key = member(result, "key", Kind::string);
        if (!key || key->as_string() != capability) continue;
        const JsonValue* score = member(result, "score", Kind::number);
        if (!score) return 0.0F;
        const std::string_view digits = score->number_text();
        double value = 0.0;
        const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return read.ec == std::errc() ? static_cast<float>(value) : 0.0F;
    }
    return 0.0F;
}

// The stated inputs: the request's when it has them, else the outcome's own, in their order.
std::vector<ReadInput> read_inputs(const JsonValue& outcome) {
    const JsonValue* inputs = nullptr;
    if (const JsonValue* request = member(outcome, "request", Kind::object)) inputs = member(*request, "inputs", Kind::object);
    if (!inputs) inputs = member(outcome, "inputs", Kind::object);
    std::vector<ReadInput> read;
    if (!inputs) return read;
    read.reserve(inputs->members().size());
    for (const auto& [name, value] : inputs->members()) read.push_back(read_input(name, value));
    return read;
}

std::optional<std::string> read_target(const JsonValue& outcome) {
    const JsonValue* request = member(outcome, "request", Kind::object);
    const JsonValue* target = request ? member(*request, "target", Kind::string) : nullptr;
    return target ? std::optional<std::string>(target->as_string()) : std::nullopt;
}

std::vector<std::string> read_needs(const JsonValue& outcome) {
    std::vector<std::string> needs;
    if (const JsonValue* listed = member(outcome, "needs", Kind::array)) {
        for (const JsonValue& need : listed->items()) {
            if (need.is_string()) needs.emplace_back(need.as_string());
        }
    }
    return needs;
}

bool same_capability(const SearchHit& a, const SearchHit& b) { return a.model == b.model && a.key == b.key; }

// The capabilities the reader offers besides (or instead of) its choice, in its order. With a
// chosen hit, that hit and repeats are left out; the first six are kept.
std::vector<SearchHit> offered_hits(const JsonValue& outcome, const SearchHit* chosen) {
    std::vector<SearchHit> hits;
    const JsonValue* alternatives = member(outcome, "alternatives", Kind::array);
    if (!alternatives) return hits;
    for (const JsonValue& alternative : alternatives->items()) {
        const JsonValue* key = member(alternative, "capability", Kind::string);
        if (!key) continue;
        SearchHit hit = make_search_hit(model_id(), key->as_string(), text_member(alternative, "name"), {}, 0.0F);
        if (chosen) {
            const auto repeats = [&hit](const SearchHit& kept) { return same_capability(kept, hit); };
            if (same_capability(hit, *chosen) || std::ranges::any_of(hits, repeats)) continue;
        }
        hits.push_back(std::move(hit));
    }
    if (hits.size() > offered_hit_limit) hits.resize(offered_hit_limit);
    return hits;
}

QuestionReading reading_of(std::string_view question, const JsonValue& outcome, std::string_view capability) {
    QuestionReading reading;
    reading.hit = make_search_hit(model_id(), capability, text_member(outcome, "name"), {},
                                  search_score(question, capability));
    reading.inputs = read_inputs(outcome);
    reading.target = read_target(outcome);
    reading.alternatives = offered_hits(outcome, &reading.hit);
    reading.outcome = text_member(outcome, "outcome");
    // A reading the user is asked to choose is not solved, whatever else the object holds.
    const JsonValue* answer = outcome.find("answer");
    reading.answered = reading.outcome != ambiguous_outcome && answer && !answer->is_null();
    reading.message = text_member(outcome, "message");
    reading.needs = read_needs(outcome);
    return reading;
}

// Only a request to choose passes its message on; the reader's other refusals (an over-long
// question among them) are worded for the engine, and the shell says it in its own words.
QuestionNotRead not_read_of(std::string_view question, const JsonValue& outcome) {
    QuestionNotRead not_read;
    if (text_member(outcome, "outcome") == ambiguous_outcome) not_read.message = text_member(outcome, "message");
    if (not_read.message.empty()) not_read.message = no_reading_message;
    not_read.closest = offered_hits(outcome, nullptr);
    if (not_read.closest.empty()) not_read.closest = search_box(question, offered_hit_limit);
    if (not_read.closest.size() > offered_hit_limit) not_read.closest.resize(offered_hit_limit);
    return not_read;
}

template <typename Reader>
QuestionOutcome read_in_words(std::string_view question, const Reader& reader) {
    const std::string_view trimmed = qor::text::trim_white_space(question);
    if (trimmed.empty()) return QuestionNotRead{.message = std::string(blank_question_message), .closest = {}};
    valmora::pack_model();  // the reader and the search read the built model
    const JsonValue outcome = reader(trimmed);
    const JsonValue* capability = member(outcome, "capability", Kind::string);
    if (capability) return reading_of(trimmed, outcome, capability->as_string());
    return not_read_of(trimmed, outcome);
}

}  // namespace

QuestionOutcome read_question_in_words(std::string_view question) {
    return read_in_words(question, [](std::string_view trimmed) {
        return qor::ask::read_question(valmora::pack_model(), trimmed);
    });
}

QuestionOutcome read_question_in_words(std::string_view question, const QuestionReader& reader) {
    return read_in_words(question, reader);
}

QuestionReading clone_question_reading(const QuestionReading& reading) { return reading; }

}  // namespace torvik::compute

#include "ask/documented_path.h"

#include <string>
#include <string_view>

#include "ask/asked_output.h"
#include "ask/orderings.h"
#include "ask/outcome_object.h"
#include "ask/readings.h"
#include "ask/value_readers.h"
#include "engine/answer.h"

namespace qor::ask {
namespace {

using json::JsonValue;

constexpr std::string_view disagreeing_matches_message =
    "This question matches documented questions of different capabilities, or reads its values differently: "
    "choose one.";
constexpr std::string_view unanswered_documented_message =
    "This documented question is not answered by the package: see the capability's guide for what it computes.";

// The capability a documented question names, or "!" and its expected outcome when it names
// none, so that keyless questions of different outcomes still count as different readings.
std::string match_label(const IndexedForm& form) {
    return form.key.empty() ? "!" + form.outcome : form.key;
}

bool same_bindings(const std::vector<coerce::InputEntry>& a, const std::vector<coerce::InputEntry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name) return false;
        if (!json_values_equal(input_value_to_json(a[i].value), input_value_to_json(b[i].value))) return false;
    }
    return true;
}

bool all_read_alike(std::span<const DocumentedMatch> matches) {
    const DocumentedMatch& first = matches.front();
    for (const DocumentedMatch& match : matches) {
        if (match.form->target != first.form->target) return false;
        if (!same_bindings(match.bindings, first.bindings)) return false;
    }
    return true;
}

// A keyless documented question matches only its own words, and those words are often a
// documented question of a capability asked with other values (the same cash flows with one
// fewer year): its documented outcome is what that capability answers for those values. So
// a keyless match gives way to the matches that name a capability, which read the values
// and let the capability give its own reason.
std::span<const DocumentedMatch> matches_that_answer(std::span<const DocumentedMatch> matches,
                                                     std::vector<DocumentedMatch>& keyed) {
    for (const DocumentedMatch& match : matches) {
        if (!match.form->key.empty()) keyed.push_back(match);
    }
    return keyed.empty() ? matches : std::span<const DocumentedMatch>(keyed);
}

}  // namespace

DocumentedDecision documented_decision(const pack::ModelPack& pack, std::span<const QuestionToken> tokens,
                                       std::span<const DocumentedMatch> all_matches) {
    std::vector<DocumentedMatch> keyed;
    const std::span<const DocumentedMatch> matches = matches_that_answer(all_matches, keyed);
    std::vector<std::string> labels;
    labels.reserve(matches.size());
    for (const DocumentedMatch& match : matches) labels.push_back(match_label(*match.form));
    sort_strings(labels);
    dedup_strings(labels);

    if (labels.size() != 1 || !all_read_alike(matches)) {
        std::vector<std::string> keys;
        for (std::string& label : labels) {
            if (!label.starts_with('!')) keys.push_back(std::move(label));
        }
        JsonValue outcome = outcome_object(engine::status::ambiguous, std::string(disagreeing_matches_message));
        outcome.set("alternatives", JsonValue::array(alternative_objects(pack, keys)));
        outcome.set("reading", JsonValue::from_string(std::string(reader_of_documented)));
        return outcome;
    }

    const DocumentedMatch& chosen = matches.front();
    const IndexedForm& record = *chosen.form;
    if (record.key.empty()) {
        const std::string_view code =
            record.outcome.empty() ? std::string_view(engine::status::unrecognized_format) : record.outcome;
        JsonValue outcome = outcome_object(code, std::string(unanswered_documented_message));
        outcome.set("reading", JsonValue::from_string(std::string(reader_of_documented)));
        return outcome;
    }

    Reading reading;
    reading.key = record.key;
    reading.procedure = pack::find_capability(pack.procedures, record.key);
    reading.bindings = chosen.bindings;
    reading.target = record.target;
    // The question's own words say best which output it asks for; a documented question
    // asked with other words may ask for another output than the documented one.
    if (reading.procedure != nullptr) reading.target = read_asked_output(*reading.procedure, tokens);
    return reading;
}

}  // namespace qor::ask

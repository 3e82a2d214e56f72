/*
 * Builds the JSON objects that the question reader returns. A refusal uses the plain form from
 * `outcome_object`. A chosen reading starts with the members `reading_form` sets, and its outcome
 * comes next. `solved_answer_object` either marks an incomplete reading as needing input or runs
 * `engine::solve` once on it, while `ambiguous_reading_object` builds the same form and never
 * solves. Because keys keep insertion order, the order of the `set` calls is the order of the
 * shared format, so moving a call changes what the shell reads.
 */
#include "ask/outcome_object.h"

#include "ask/value_readers.h"
#include "engine/answer_object.h"
#include "engine/solve.h"
#include "text/join.h"

namespace qor::ask {
namespace {

using json::JsonValue;

// An absent text becomes JSON null rather than an empty string.
JsonValue optional_text(const std::optional<std::string>& text) {
    return text ? JsonValue::from_string(*text) : JsonValue();
}

// Why an incomplete reading cannot be solved, in the order the user can act on them.
std::vector<std::string> incomplete_reasons(const Reading& reading) {
    // Reasons come in a fixed order: missing inputs, then the count of unplaced values, then each
    // doubt line as given. For example, needs {"mass", "speed"} and unread 2 give "it needs: mass,
    // speed" followed by "2 stated value(s) could not be placed".
    std::vector<std::string> reasons;
    if (!reading.needs.empty()) reasons.push_back("it needs: " + text::join(reading.needs, ", "));
    if (reading.unread != 0) {
        reasons.push_back(std::to_string(reading.unread) + " stated value(s) could not be placed");
    }
    reasons.insert(reasons.end(), reading.doubt.begin(), reading.doubt.end());
    return reasons;
}

// A relation answers for the symbol asked; a procedure computes all its outputs.
bool is_formula(const NameAndKind& capability) { return capability.kind == "formula"; }

JsonValue needs_array(const Reading& reading) {
    JsonValue needs = JsonValue::array();
    for (const std::string& need : reading.needs) needs.push_back(JsonValue::from_string(need));
    return needs;
}

// The members every reading form begins with: the capability, the inputs read, the target,
// the request that would solve the reading, which reader made it and the alternatives.
JsonValue reading_form(const NameAndKind& capability, const Reading& reading, std::string_view reader,
                       std::vector<JsonValue> alternatives) {
    JsonValue inputs = JsonValue::object();
    for (const coerce::InputEntry& binding : reading.bindings) inputs.set(binding.name, input_value_to_json(binding.value));

    JsonValue request = JsonValue::object();
    request.set("key", JsonValue::from_string(reading.key));
    request.set("inputs", inputs);
    // Only a formula gets a target in the request, since a procedure computes all its outputs; for
    // a procedure it is null even when the reading holds a target.
    request.set("target", is_formula(capability) ? optional_text(reading.target) : JsonValue());

    JsonValue object = JsonValue::object();
    // "capability" carries the lookup key, while "name" carries the display name resolved from the
    // pack.
    object.set("capability", JsonValue::from_string(reading.key));
    object.set("name", JsonValue::from_string(capability.name));
    object.set("kind", JsonValue::from_string(capability.kind));
    object.set("inputs", std::move(inputs));
    object.set("target", optional_text(reading.target));
    object.set("request", std::move(request));
    object.set("reading", JsonValue::from_string(std::string(reader)));
    // When there are no alternatives the key is omitted entirely, not written as an empty array.
    if (!alternatives.empty()) object.set("alternatives", JsonValue::array(std::move(alternatives)));
    return object;
}

}  // namespace

JsonValue outcome_object(std::string_view outcome, std::string message) {
    JsonValue object = JsonValue::object();
    object.set("outcome", JsonValue::from_string(std::string(outcome)));
    // The plain form writes the same leading keys with empty values, so the shell finds them in
    // every answer.
    object.set("capability", JsonValue());
    object.set("inputs", JsonValue::object());
    object.set("target", JsonValue());
    object.set("message", JsonValue::from_string(std::move(message)));
    return object;
}

NameAndKind capability_name_and_kind(const pack::ModelPack& pack, std::string_view key) {
    // Relations are searched before procedures, so a key found in both reads as a formula. A key
    // found in neither yields empty name and kind.
    if (const pack::Relation* relation = pack::find_capability(pack.relations, key)) {
        return {relation->name, "formula"};
    }
    if (const pack::Procedure* procedure = pack::find_capability(pack.procedures, key)) {
        return {procedure->name, "procedure"};
    }
    return {};
}

NameAndKind reading_name_and_kind(const pack::ModelPack& pack, const Reading& reading) {
    if (const pack::Relation* relation = pack::find_capability(pack.relations, reading.key)) {
        return {relation->name, "formula"};
    }
    // The procedure comes from the reading's own pointer, not from a lookup of the key in the
    // pack.
    if (reading.procedure != nullptr) return {reading.procedure->name, "procedure"};
    return {};
}

std::vector<JsonValue> alternative_objects(const pack::ModelPack& pack, std::span<const std::string> keys) {
    std::vector<JsonValue> objects;
    // The output keeps the order of `keys`, with one object per key; a key that names no
    // capability still gets an object, with an empty name.
    objects.reserve(keys.size());
    for (const std::string& key : keys) {
        JsonValue object = JsonValue::object();
        object.set("capability", JsonValue::from_string(key));
        object.set("name", JsonValue::from_string(capability_name_and_kind(pack, key).name));
        objects.push_back(std::move(object));
    }
    return objects;
}

JsonValue solved_answer_object(const pack::ModelPack& pack, const Reading& reading, std::string_view reader,
                               std::vector<JsonValue> alternatives) {
    const NameAndKind capability = reading_name_and_kind(pack, reading);
    JsonValue object = reading_form(capability, reading, reader, std::move(alternatives));
    // An incomplete reading returns before the solve, so `engine::solve` runs only on complete
    // readings.
    if (!reading.complete()) {
        // The outcome is set after `reading_form`, so in insertion order it follows the reading's
        // members.
        object.set("outcome", JsonValue::from_string(std::string(engine::status::needs_input)));
        object.set("needs", needs_array(reading));
        object.set("message", JsonValue::from_string("This looks like " + capability.name +
                                                      ", but the question could not be read completely (" +
                                                      text::join(incomplete_reasons(reading), "; ") +
                                                      "). Check the inputs and solve it from the form."));
        return object;
    }

    // A target is passed to the solver only for a formula that states one; otherwise the solver
    // gets none.
    std::optional<std::string_view> target;
    if (is_formula(capability) && reading.target) target = *reading.target;
    const engine::SolveAnswer answer = engine::solve(pack, reading.key, reading.bindings, target);
    const bool solved = answer.outcome == engine::status::solved;
    object.set("outcome", JsonValue::from_string(answer.outcome));
    // A solved answer's message is just the capability name with a period; any other outcome
    // carries the engine's own message.
    object.set("message", JsonValue::from_string(solved ? capability.name + "." : answer.message));
    object.set("answer", engine::answer_object(answer));
    return object;
}

JsonValue ambiguous_reading_object(const pack::ModelPack& pack, const Reading& reading, std::string_view reader,
                                   std::vector<JsonValue> alternatives, std::string message) {
    // Builds the same leading members as a solved answer, but no solve is run and no "answer" key
    // is written.
    JsonValue object = reading_form(reading_name_and_kind(pack, reading), reading, reader, std::move(alternatives));
    object.set("outcome", JsonValue::from_string(std::string(engine::status::ambiguous)));
    if (!reading.complete()) object.set("needs", needs_array(reading));
    object.set("message", JsonValue::from_string(std::move(message)));
    return object;
}

}  // namespace qor::ask

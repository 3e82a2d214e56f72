/*
 * Runs one typed question through the question bridge and prints what it made of it as a single
 * line of JSON on standard output. ask checks that it got exactly one argument, passes it to
 * read_question_in_words, and branches on which alternative of the outcome variant came back. The
 * helpers in the anonymous namespace each turn one part of that outcome into a JSON value,
 * building up from hits and texts to a whole reading or a not-read report.
 */
#include "ask_probe.h"

#include <iostream>

#include "compute/question_bridge.h"
#include "hit_json.h"
#include "json_text.h"

namespace torvik::probe {

namespace {

using qor::json::JsonValue;

// Keeps the hits in the order the bridge gave them, one hit_json object each; an empty vector
// becomes an empty array, never null.
JsonValue hits_json(const std::vector<compute::SearchHit>& hits) {
    JsonValue list = JsonValue::array();
    for (const compute::SearchHit& hit : hits) list.push_back(hit_json(hit));
    return list;
}

JsonValue texts_json(const std::vector<std::string>& texts) {
    JsonValue list = JsonValue::array();
    for (const std::string& text : texts) list.push_back(text_json(text));
    return list;
}

JsonValue input_json(const compute::ReadInput& input) {
    JsonValue object = JsonValue::object();
    object.set("name", text_json(input.name));
    object.set("value", text_json(input.value));
    object.set("unit", text_json(input.unit));
    return object;
}

JsonValue reading_json(const compute::QuestionReading& reading) {
    JsonValue inputs = JsonValue::array();
    for (const compute::ReadInput& input : reading.inputs) inputs.push_back(input_json(input));
    JsonValue object = JsonValue::object();
    object.set("hit", hit_json(reading.hit));
    object.set("inputs", std::move(inputs));
    object.set("alternatives", hits_json(reading.alternatives));
    object.set("outcome", text_json(reading.outcome));
    object.set("message", text_json(reading.message));
    object.set("needs", texts_json(reading.needs));
    object.set("target", optional_text_json(reading.target));
    object.set("answered", JsonValue::from_bool(reading.answered));
    return object;
}

JsonValue not_read_json(const compute::QuestionNotRead& not_read) {
    JsonValue object = JsonValue::object();
    object.set("message", text_json(not_read.message));
    object.set("closest", hits_json(not_read.closest));
    return object;
}

}  // namespace

int ask(std::span<const std::string> arguments) {
    // No argument and two or more both stop here with status 2, before the bridge is called and
    // with nothing written to standard output.
    if (arguments.size() != 1) {
        std::cerr << "torvik-probe ask: give one question\n";
        return 2;
    }
    // The question goes in as typed, blanks and all: trimming it is the bridge's work.
    const compute::QuestionOutcome outcome = compute::read_question_in_words(arguments.front());
    JsonValue line = JsonValue::object();
    // The line carries exactly one of the members "reading" and "not_read", so a reader tells the
    // two outcomes apart by which key is present.
    if (const auto* reading = std::get_if<compute::QuestionReading>(&outcome)) {
        line.set("reading", reading_json(*reading));
    } else {
        line.set("not_read", not_read_json(std::get<compute::QuestionNotRead>(outcome)));
    }
    // Status 0 is returned whether or not the question was read; that difference lives only in the
    // JSON.
    std::cout << qor::json::write_json(line) << '\n';
    return 0;
}

}  // namespace torvik::probe

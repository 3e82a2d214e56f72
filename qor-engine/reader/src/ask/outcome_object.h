#pragma once

// The answer of the question reader: one JSON object whose keys keep their insertion order,
// read by the shell's question bridge. Its keys, their order and their value types are a
// format shared with the shell.
//
// Plain form (a refusal): outcome, capability (null), inputs ({}), target (null), message;
// the reader may append "alternatives" and then "reading".
//
// Reading form (a chosen reading): capability, name, kind, inputs, target, request
// {key, inputs, target}, reading, alternatives (only when any), then either outcome
// "NEEDS_INPUT", needs and message for an incomplete reading, or the solve's outcome, a
// message and the answer object under "answer" for a complete one. A reading shown with a
// request to choose has outcome "AMBIGUOUS", its needs when it is incomplete, and the
// message; it is not solved.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/readings.h"
#include "json/json.h"
#include "pack/model_pack.h"

namespace qor::ask {

// Which reader produced a chosen reading, as written under "reading".
inline constexpr std::string_view reader_of_readings = "reader";       // capability readings, readings by terms
inline constexpr std::string_view reader_of_documented = "form";       // a documented question

// The plain form: {"outcome", "capability": null, "inputs": {}, "target": null, "message"}.
json::JsonValue outcome_object(std::string_view outcome, std::string message);

// The display name of a capability and its kind: a relation with the key first (its name,
// "formula"), else a procedure (its name, "procedure"), else two empty texts.
struct NameAndKind {
    std::string name;
    std::string kind;
};
NameAndKind capability_name_and_kind(const pack::ModelPack& pack, std::string_view key);

// The display name and kind of the capability a reading reads, as `capability_name_and_kind`
// gives them but from the procedure the reading holds: a relation with the reading's key
// first, else the reading's procedure, else two empty texts.
NameAndKind reading_name_and_kind(const pack::ModelPack& pack, const Reading& reading);

// One {"capability", "name"} object per key, in the given order; the name is empty for a
// key that names no capability.
std::vector<json::JsonValue> alternative_objects(const pack::ModelPack& pack, std::span<const std::string> keys);

// The reading form of a chosen reading. A complete reading is solved once, on the calling
// thread; an incomplete one becomes "NEEDS_INPUT" with a message that gives the reasons.
// `reader` is written under "reading"; "alternatives" is written only when not empty.
json::JsonValue solved_answer_object(const pack::ModelPack& pack, const Reading& reading, std::string_view reader,
                                     std::vector<json::JsonValue> alternatives);

// The reading form of a reading shown with a request to choose: "AMBIGUOUS" with `message`,
// and the needs of an incomplete reading. Nothing is solved: the user chooses first.
json::JsonValue ambiguous_reading_object(const pack::ModelPack& pack, const Reading& reading, std::string_view reader,
                                         std::vector<json::JsonValue> alternatives, std::string message);

}  // namespace qor::ask

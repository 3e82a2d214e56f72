#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/answer.h"
#include "json/json.h"
#include "coerce/input_value.h"

namespace qor::engine {

// The JSON form of an answer, members in a fixed order: "outcome", "message", "value" and
// "unit" always (null when absent), then "solved_for", "si", "values", "target", "phrase",
// "assumptions", "name" and "equation" only when set or not empty. The inputs as read are
// never written.
json::JsonValue answer_object(const SolveAnswer& answer);

// A request {"key", "inputs", "target"} read from JSON: the inputs of an object in member
// order, or of an array of [name, value] pairs; a key that is not a text is empty and a
// target that is not a text is absent. The inputs take the request's values over: a caller
// done with the request passes it by move, and a long list is then never copied.
struct SolveRequest {
    std::string key;
    std::vector<coerce::InputEntry> inputs;
    std::optional<std::string> target;
};

SolveRequest read_solve_request(json::JsonValue request);

// The two-member answer to a request that is not JSON.
json::JsonValue unrecognized_request_object(std::string_view reader_message);

}  // namespace qor::engine

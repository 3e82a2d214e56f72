#pragma once

// A capability's worked example computed as the desktop computes a form: the example's
// texts sent as a request, the answer object, and the explanation filled from the entered
// texts and the computed values.

#include <optional>
#include <string>
#include <string_view>

#include "data/model_descriptor.h"
#include "json/json.h"
#include "pack/model_pack.h"

namespace torvik::compute {

struct ExampleComputation {
    qor::json::JsonValue request;  // {"key", "inputs": the example's texts, "target"}
    qor::json::JsonValue answer;   // the answer object
    qor::json::JsonValue context;  // what the templates are filled from; null unless solved
    std::optional<std::string> explanation;
};

ExampleComputation compute_worked_example(const qor::pack::ModelPack& pack, std::string_view key,
                                          const data::CapData& capability, const data::Explain* templates);

}  // namespace torvik::compute

#pragma once

// A capability's form as one JSON object, members named and ordered as the form's record:
// written by `torvik-probe form` and read back by `torvik-probe compute -`.

#include <expected>
#include <string>

#include "compute/capability_form.h"
#include "json/json.h"

namespace torvik::probe {

qor::json::JsonValue form_json(const compute::CapabilityForm& form);

// The form a JSON object describes, or a sentence naming what is wrong with it. Only "key"
// and "fields", and each field's "name", must be given; a member left out takes the value a
// new record has ("model" the program's own model), a member the record lacks is refused.
std::expected<compute::CapabilityForm, std::string> form_from_json(const qor::json::JsonValue& json);

}  // namespace torvik::probe

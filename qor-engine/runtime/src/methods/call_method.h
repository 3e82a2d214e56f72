#pragma once

// Method calls by name sit above the runtime core and its library modules: the list,
// tuple, dict and set methods come from py/, the str methods from pystr/ and the pattern
// and match methods from pyre/, so the core never reaches up into a module to dispatch.

#include <span>
#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// receiver.name(arguments...): dispatched by the receiver's kind, then by the name. Each
// family answers a name outside it with its own no-such-method error. Arguments are never
// taken over (a stored argument is a new reference) and extra arguments are ignored.
PyResult<PyValue> call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> arguments);

}  // namespace qor::py

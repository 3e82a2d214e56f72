#pragma once

// The probe's equation command: how the capability header lays a procedure's equation and
// conditions out at a given width.

#include <span>
#include <string>

namespace torvik::probe {

int equation(std::span<const std::string> arguments);

}  // namespace torvik::probe

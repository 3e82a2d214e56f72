#pragma once

// The probe's form command: the form a capability page opens with.

#include <span>
#include <string>

namespace torvik::probe {

int form(std::span<const std::string> arguments);

}  // namespace torvik::probe

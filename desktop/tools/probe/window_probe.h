#pragma once

// The probe's window command.

#include <span>
#include <string>

namespace torvik::probe {

int window(std::span<const std::string> arguments);

}  // namespace torvik::probe

#pragma once

// The probe's run command: the program's window, watched frame by frame.

#include <span>
#include <string>

namespace torvik::probe {

int run(std::span<const std::string> arguments);

}  // namespace torvik::probe

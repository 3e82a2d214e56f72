#pragma once

// The probe's ask command: what the shell's Ask box makes of one question.

#include <span>
#include <string>

namespace torvik::probe {

int ask(std::span<const std::string> arguments);

}  // namespace torvik::probe

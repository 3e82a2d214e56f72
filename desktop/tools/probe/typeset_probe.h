#pragma once

// The probe's typeset command: every equation and condition tree of the model typeset as the
// self-test checks them, with the characters that no font draws, or one tree read from
// standard input.

#include <span>
#include <string>

namespace torvik::probe {

int typeset(std::span<const std::string> arguments);

}  // namespace torvik::probe

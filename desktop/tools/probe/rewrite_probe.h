#pragma once

// The probe's rewrite command: the text the SVG parser is given for a figure document.

#include <span>
#include <string>

namespace torvik::probe {

int rewrite(std::span<const std::string> arguments);

}  // namespace torvik::probe

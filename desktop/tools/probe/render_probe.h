#pragma once

// The probe's render command: one figure document drawn as the figure view's texture is.

#include <span>
#include <string>

namespace torvik::probe {

int render(std::span<const std::string> arguments);

}  // namespace torvik::probe

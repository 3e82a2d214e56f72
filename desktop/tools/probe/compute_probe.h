#pragma once

// The probe's compute command: one computation of a capability page's form, as the compute
// worker runs it.

#include <span>
#include <string>

namespace torvik::probe {

int compute(std::span<const std::string> arguments);

}  // namespace torvik::probe

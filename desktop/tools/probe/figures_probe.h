#pragma once

// The probe's figures command: the figures a solved answer gets, as the compute worker plans
// and renders them, written as SVG and PNG files.

#include <span>
#include <string>

namespace torvik::probe {

int figures(std::span<const std::string> arguments);

}  // namespace torvik::probe

#pragma once

// The probe's search command: the search box's hits for a query, as the side panel lists them.

#include <span>
#include <string>

namespace torvik::probe {

int search(std::span<const std::string> arguments);

}  // namespace torvik::probe

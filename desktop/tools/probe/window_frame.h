#pragma once

// What the probe reads of a drawn frame: its pixels as a PNG and the page it shows.

#include <string>

#include "app/app_state.h"

struct GLFWwindow;

namespace torvik::probe {

// The frame just drawn, as an RGBA PNG; false when it could not be written.
bool write_shot(GLFWwindow* window, const std::string& path);

// "home", "model" or "capability:KEY".
std::string page_name(const app::Page& page);

}  // namespace torvik::probe

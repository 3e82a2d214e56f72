#pragma once

// The code points baked into every font: all a font atlas can hold is drawn ahead of time, so
// the list is what the program's texts, the equations and ordinary typing use, not all DejaVu has.

#include <imgui.h>

namespace torvik::app {

// Inclusive pairs of code points in ascending order, ended by a zero, as the atlas takes them;
// the array lives for the process.
const ImWchar* glyph_ranges() noexcept;

}  // namespace torvik::app

#include "app/palette.h"

namespace torvik::app {

Palette palette(bool) noexcept { return {}; }

Rgba selection_fill(bool) noexcept { return {}; }

void apply_theme(ImGuiContext&, bool) {}

}  // namespace torvik::app

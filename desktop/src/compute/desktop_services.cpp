#include "compute/desktop_services.h"

namespace torvik::compute {

// The figure renderer is not wired yet: no figure has pixels.

std::shared_ptr<const FigureRaster> render_svg(std::string_view, bool, float) { return nullptr; }

}  // namespace torvik::compute

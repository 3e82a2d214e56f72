#include "compute/desktop_services.h"

namespace torvik::compute {

// The figure renderer is not wired yet: no figure has pixels.

}  // namespace torvik::compute

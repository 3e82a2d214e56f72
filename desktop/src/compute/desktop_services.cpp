#include "compute/desktop_services.h"

namespace torvik::compute {

// The figure renderer is not wired to the shell yet: no figure is drawn.

std::vector<RenderedFigure> figures_for_result(const qor::pack::ModelPack& (*)(), std::string_view, bool, float) {
    return {};
}

}  // namespace torvik::compute

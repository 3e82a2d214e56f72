#include "compute/desktop_services.h"

namespace torvik::compute {

// The compute bridge and the figure renderer are not wired to the shell yet: a computation
// ends as an internal error and no figure is drawn.

ComputeResult run_computation(const valmora::ModelEntry&, const CapabilityForm&) { return internal_error_result(); }

std::vector<RenderedFigure> figures_for_result(const qor::pack::ModelPack& (*)(), std::string_view, bool, float) {
    return {};
}

std::shared_ptr<const FigureRaster> render_svg(std::string_view, bool, float) { return nullptr; }

}  // namespace torvik::compute

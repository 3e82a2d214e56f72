#pragma once

// The bodies of the shell's workers: a computation with its figures, a redraw of the figures
// in the other theme, and the warm-up that builds the model and the search index while the
// first frames are drawn. Each reports (at most) one message and then asks for a repaint.

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "compute/capability_form.h"
#include "compute/compute_result.h"
#include "compute/rendered_figure.h"
#include "lib/model.h"
#include "pack/model_pack.h"
#include "workers/compute_message.h"

namespace torvik::workers {

// The services the jobs call, as one table: the program's own, or fakes in tests.
struct WorkerServices {
    std::function<compute::ComputeResult(const valmora::ModelEntry&, const compute::CapabilityForm&)> run_computation;
    std::function<std::vector<compute::RenderedFigure>(const qor::pack::ModelPack& (*)(), std::string_view, bool, float)>
        figures_for_result;
    std::function<std::shared_ptr<const compute::FigureRaster>(std::string_view, bool, float)> render_svg;
    std::function<void()> build_model;
    std::function<void(std::string_view query, std::size_t limit)> search;
};

// The program's services.
const WorkerServices& program_services();

// Figures are rendered at twice their size for the window.
inline constexpr float window_figure_scale = 2.0F;

void compute_job(ComputeJob job, const WorkerServices& services = program_services());
void render_job(RenderJob job, const WorkerServices& services = program_services());
void warm_up(const WorkerServices& services = program_services());

}  // namespace torvik::workers

#pragma once

// The services the shell's workers call: computing a form, planning and rendering the
// figures of a solved answer, and rendering one figure document again.

#include <memory>
#include <string_view>
#include <vector>

#include "compute/capability_form.h"
#include "compute/compute_result.h"
#include "compute/rendered_figure.h"
#include "figures/budget.h"
#include "lib/model.h"
#include "pack/model_pack.h"

namespace torvik::compute {

// Solves the form on the calling thread and keeps a solved answer in the thread's answer
// cache for the figures that follow; every failure is a result with its outcome.
ComputeResult run_computation(const valmora::ModelEntry& model, const CapabilityForm& form);

// The figures of the solved request `request_text`, rendered in the theme at the scale; at
// most four, those that do not render without pixels.
std::vector<RenderedFigure> figures_for_result(const qor::pack::ModelPack& (*model)(), std::string_view request_text,
                                               bool dark, float scale);

// The same with the planner's time read from `clock` instead of the system's steady clock, so
// that a plan can be made independent of how fast the machine runs.
std::vector<RenderedFigure> figures_for_result_with_clock(const qor::pack::ModelPack& (*model)(),
                                                          std::string_view request_text, bool dark, float scale,
                                                          const qor::figures::MonotonicClock& clock);

// The pixels of one figure document in the theme at the scale; none when it does not render.
std::shared_ptr<const FigureRaster> render_svg(std::string_view svg, bool dark, float scale);

}  // namespace torvik::compute

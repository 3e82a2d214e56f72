#pragma once

// What the workers reported since the last frame, applied to the page that asked for it: a
// message counts only for the shown page's latest computation, and every other one is
// dropped whole, pixels and all, before anything is uploaded.

#include <functional>
#include <vector>

#include "app/app_state.h"
#include "compute/rendered_figure.h"

namespace torvik::app {

// Makes textures of figures, in their order.
using FigureUploader = std::function<std::vector<FigureTexture>(std::vector<compute::RenderedFigure>)>;

// Starts a worker drawing the page's figures again in the window's theme, for the page's job.
// A worker that cannot start leaves the figures as they are.
void redraw_figures(AppState& app, const CapabilityPage& page);

// Drains the result channel into the shown capability page.
void apply_results(AppState& app, const FigureUploader& upload);

}  // namespace torvik::app

#pragma once

// Figures of a result made into textures of the window's GPU context.

#include <vector>

#include "app/app_state.h"
#include "compute/rendered_figure.h"

namespace torvik::app {

// One record per figure, in order; a figure without pixels gets no texture, the others a
// texture named "fig-{slug}". Needs the window's current GL context.
std::vector<FigureTexture> upload_figures(std::vector<compute::RenderedFigure> figures);

}  // namespace torvik::app

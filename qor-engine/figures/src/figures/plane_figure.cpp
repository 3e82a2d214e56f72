#include "figures/plane_figure.h"

namespace qor::figures {

PlaneWindow equal_scale_window(std::span<const double>, std::span<const double>) { return {}; }

std::optional<FigureContent> plane_figure(const FigureContext&) { return std::nullopt; }

}  // namespace qor::figures

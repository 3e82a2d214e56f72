#include "figures/plane_canvas.h"

#include <cmath>

#include "figures/number_text.h"

namespace qor::figures {

void append_coordinate(std::string& body, std::string_view name, double value) {
    body += ' ';
    body += name;
    body += "=\"";
    append_fixed_number(body, value, 1);
    body += '"';
}

PlaneCanvas::PlaneCanvas(const PlaneWindow& window)
    : across_(horizontal_axis(window.xlo, window.xhi)), up_(vertical_axis(window.ylo, window.yhi)) {}

std::optional<PointXY> PlaneCanvas::pixel(double x, double y) const {
    const PointXY at{axis_pixel(across_, x), axis_pixel(up_, y)};
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return std::nullopt;
    return at;
}

namespace {

// An axis whose window is not a finite range has no ticks to place: its grid is left out
// rather than written at pixels that are not numbers.
std::optional<AxisRecord> drawable(const AxisRecord& axis) {
    if (!std::isfinite(axis.lo) || !std::isfinite(axis.hi) || !(axis.lo < axis.hi)) return std::nullopt;
    return axis;
}

}  // namespace

void PlaneCanvas::draw_axes(std::string& body, std::string_view across_title, std::string_view up_title,
                            std::string_view headline) const {
    figures::draw_axes(body, drawable(across_), drawable(up_), across_title, up_title, headline);
}

}  // namespace qor::figures

#pragma once

// The drawing surface both forms of the plane diagram share: the equal-scale window over
// the plot area, the pixel of a value pair on it, and its axes with the headline.

#include <optional>
#include <string>
#include <string_view>

#include "figures/chart_kit.h"
#include "figures/plane_figure.h"

namespace qor::figures {

// Writes ` name="value"` with the pixel value to one decimal.
void append_coordinate(std::string& body, std::string_view name, double value);

class PlaneCanvas {
public:
    explicit PlaneCanvas(const PlaneWindow& window);

    // The pixel of (x, y); none when it is not finite (a coordinate or the window that is
    // not), so that such a mark is left out rather than written with "NaN" in it.
    std::optional<PointXY> pixel(double x, double y) const;

    void draw_axes(std::string& body, std::string_view across_title, std::string_view up_title,
                   std::string_view headline) const;

private:
    AxisRecord across_;
    AxisRecord up_;
};

}  // namespace qor::figures

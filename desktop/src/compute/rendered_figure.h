#pragma once

// A planned figure ready for the window: its texts, its SVG document (kept so that a theme
// switch can render it again) and, when it rendered, its pixels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace torvik::compute {

// Straight (not premultiplied) RGBA pixels, row by row; immutable once made and shared by
// every record that shows them.
struct FigureRaster {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width x height x 4 bytes, rows top to bottom
};

struct RenderedFigure {
    std::string slug;
    std::string title;
    std::string caption;
    std::string svg;
    std::shared_ptr<const FigureRaster> raster;  // none when the document did not render
};

}  // namespace torvik::compute

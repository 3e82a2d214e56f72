#pragma once

// The probe's PNG files: 8-bit RGBA pixels written with libpng, for the window's frame and for
// a figure's raster alike.

#include <cstdint>
#include <span>
#include <string>

namespace torvik::probe {

enum class RowOrder { top_down, bottom_up };

// `pixels` (width x height x 4 bytes, straight alpha, rows in `order`) as a PNG at `path`;
// false when the pixels do not fill the size or the file could not be written.
bool write_rgba_png(const std::string& path, std::uint32_t width, std::uint32_t height,
                    std::span<const std::uint8_t> pixels, RowOrder order);

}  // namespace torvik::probe

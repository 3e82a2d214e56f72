#pragma once

// An OpenGL texture owned by one object: made from RGBA pixels on the window's thread,
// deleted with its owner.

#include <cstdint>

#include "compute/rendered_figure.h"

namespace torvik::app {

class GlTexture {
public:
    // Uploads straight RGBA pixels (linear filtering, edges clamped, no mipmaps).
    explicit GlTexture(const compute::FigureRaster& raster);
    GlTexture(GlTexture&& other) noexcept;
    GlTexture& operator=(GlTexture&& other) noexcept;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    ~GlTexture();

    std::uint32_t id() const noexcept { return id_; }
    std::uint32_t width() const noexcept { return width_; }
    std::uint32_t height() const noexcept { return height_; }

private:
    std::uint32_t id_ = 0;  // 0 once moved from
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};

}  // namespace torvik::app

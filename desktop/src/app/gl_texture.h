#pragma once

// An OpenGL texture owned by one object: made from RGBA pixels on the window's thread,
// deleted with its owner. It carries a name, which a GL debugger shows for it too.

#include <cstdint>
#include <string>

#include "compute/rendered_figure.h"

namespace torvik::app {

class GlTexture {
public:
    // Uploads straight RGBA pixels (linear filtering, edges clamped, no mipmaps). Needs the
    // window's GL context current.
    GlTexture(const compute::FigureRaster& raster, std::string name);
    GlTexture(GlTexture&& other) noexcept;
    GlTexture& operator=(GlTexture&& other) noexcept;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    ~GlTexture();

    std::uint32_t id() const noexcept { return id_; }
    std::uint32_t width() const noexcept { return width_; }
    std::uint32_t height() const noexcept { return height_; }
    const std::string& name() const noexcept { return name_; }

private:
    std::uint32_t id_ = 0;  // 0 once moved from
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::string name_;
};

}  // namespace torvik::app

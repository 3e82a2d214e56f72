#pragma once

// The window icon: a PNG file embedded at build time and decoded into RGBA pixels.

#include <cstdint>
#include <memory>
#include <span>

#include "app/window_shell.h"

namespace torvik::app {

// The embedded PNG file's bytes.
std::span<const std::uint8_t> embedded_icon_png() noexcept;

// The image as 8-bit RGBA rows, top row first; none when the bytes are not a PNG file that
// decodes.
std::shared_ptr<const WindowIcon> decode_window_icon(std::span<const std::uint8_t> png);

}  // namespace torvik::app

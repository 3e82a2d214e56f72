#pragma once

// From the renderer's pixels to the window's: premultiplied ARGB words (alpha in the top
// byte, in the machine's byte order) to straight RGBA bytes.

#include <cstdint>
#include <span>

namespace torvik::compute {

// One channel of a pixel with alpha below 255 made straight: the integer part of
// min(255, max(0, c / (alpha / 255) + 0.5)) worked in single precision; 0 when alpha is 0.
std::uint8_t straight_channel(std::uint8_t premultiplied, std::uint8_t alpha) noexcept;

// Writes the pixels of `argb` to `rgba` (4 bytes each, red first; `rgba` holds 4 bytes per
// word of `argb`). A pixel with alpha 255 keeps its channels; every other one has each
// channel made straight; alpha stays as it is.
void premultiplied_argb_to_straight_rgba(std::span<const std::uint32_t> argb, std::span<std::uint8_t> rgba) noexcept;

}  // namespace torvik::compute

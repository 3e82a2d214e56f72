#pragma once

// From the renderer's pixels to the window's, in place: premultiplied ARGB words (alpha in the
// top byte, in the machine's byte order) become straight RGBA bytes.

#include <cstdint>
#include <span>

namespace torvik::compute {

// One channel of a pixel with alpha below 255 made straight: the integer part of
// min(255, max(0, c / (alpha / 255) + 0.5)) worked in single precision; 0 when alpha is 0.
std::uint8_t straight_channel(std::uint8_t premultiplied, std::uint8_t alpha) noexcept;

// Rewrites every 4 bytes of `pixels`, one premultiplied ARGB word in the machine's byte order,
// as red, green, blue and alpha bytes. A pixel with alpha 255 keeps its channels; every other
// one has each channel made straight; alpha stays as it is. Trailing bytes short of a whole
// pixel are left alone.
void straighten_premultiplied_argb(std::span<std::uint8_t> pixels) noexcept;

}  // namespace torvik::compute

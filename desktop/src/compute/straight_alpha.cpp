#include "compute/straight_alpha.h"

#include <array>
#include <cstddef>

namespace torvik::compute {

namespace {

using ChannelTable = std::array<std::array<std::uint8_t, 256>, 256>;  // [alpha][channel]

constexpr std::uint8_t straighten(int channel, int alpha) {
    if (alpha == 0) return 0;
    const float value = static_cast<float>(channel) / (static_cast<float>(alpha) / 255.0f) + 0.5f;
    const float clamped = value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value);
    return static_cast<std::uint8_t>(clamped);
}

// Every answer of the formula, worked out by the compiler: a figure has most of a million
// pixels, and a lookup is several times cheaper than a division.
constexpr ChannelTable channel_table = [] {
    ChannelTable table{};
    for (int alpha = 0; alpha < 256; ++alpha) {
        for (int channel = 0; channel < 256; ++channel) table[alpha][channel] = straighten(channel, alpha);
    }
    return table;
}();

}  // namespace

std::uint8_t straight_channel(std::uint8_t premultiplied, std::uint8_t alpha) noexcept {
    return channel_table[alpha][premultiplied];
}

void premultiplied_argb_to_straight_rgba(std::span<const std::uint32_t> argb, std::span<std::uint8_t> rgba) noexcept {
    std::uint8_t* out = rgba.data();
    for (const std::uint32_t pixel : argb) {
        const std::uint8_t alpha = static_cast<std::uint8_t>(pixel >> 24);
        const std::uint8_t red = static_cast<std::uint8_t>(pixel >> 16);
        const std::uint8_t green = static_cast<std::uint8_t>(pixel >> 8);
        const std::uint8_t blue = static_cast<std::uint8_t>(pixel);
        if (alpha == 255) {
            out[0] = red;
            out[1] = green;
            out[2] = blue;
        } else {
            const std::array<std::uint8_t, 256>& row = channel_table[alpha];
            out[0] = row[red];
            out[1] = row[green];
            out[2] = row[blue];
        }
        out[3] = alpha;
        out += 4;
    }
}

}  // namespace torvik::compute

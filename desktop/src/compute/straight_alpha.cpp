#include "compute/straight_alpha.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace torvik::compute {

namespace {

using ChannelTable = std::array<std::array<std::uint8_t, 256>, 256>;  // [alpha][channel]

constexpr std::uint8_t straighten(int channel, int alpha) {
    if (alpha == 0) return 0;
    const float value = static_cast<float>(channel) / (static_cast<float>(alpha) / 255.0f) + 0.5f;
    const float clamped = value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value);
    return static_cast<std::uint8_t>(clamped);
}

// Every answer of the formula, worked out once on first use: a figure has most of a million
// pixels, and a lookup is several times cheaper than a division. The compiler could fill the
// table too, but 65,536 divisions pass some compilers' limit on constant evaluation.
const ChannelTable& channel_table() {
    static const ChannelTable table = [] {
        ChannelTable filled{};
        for (int alpha = 0; alpha < 256; ++alpha) {
            for (int channel = 0; channel < 256; ++channel) filled[alpha][channel] = straighten(channel, alpha);
        }
        return filled;
    }();
    return table;
}

// The four bytes red, green, blue, alpha as one word in memory order.
constexpr std::uint32_t rgba_word(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha) {
    if constexpr (std::endian::native == std::endian::little) {
        return red | green << 8 | blue << 16 | alpha << 24;
    } else {
        return red << 24 | green << 16 | blue << 8 | alpha;
    }
}

}  // namespace

std::uint8_t straight_channel(std::uint8_t premultiplied, std::uint8_t alpha) noexcept {
    return channel_table()[alpha][premultiplied];
}

void straighten_premultiplied_argb(std::span<std::uint8_t> pixels) noexcept {
    const ChannelTable& table = channel_table();
    std::uint8_t* const end = pixels.data() + pixels.size() / 4 * 4;
    for (std::uint8_t* at = pixels.data(); at != end; at += 4) {
        std::uint32_t pixel;
        std::memcpy(&pixel, at, 4);
        const std::uint32_t alpha = pixel >> 24;
        const std::uint32_t red = pixel >> 16 & 0xff;
        const std::uint32_t green = pixel >> 8 & 0xff;
        const std::uint32_t blue = pixel & 0xff;
        std::uint32_t straight;
        if (alpha == 255) {
            straight = rgba_word(red, green, blue, alpha);
        } else {
            // Alpha 0 reads a row of zeros: transparent black.
            const std::array<std::uint8_t, 256>& row = table[alpha];
            straight = rgba_word(row[red], row[green], row[blue], alpha);
        }
        std::memcpy(at, &straight, 4);
    }
}

}  // namespace torvik::compute

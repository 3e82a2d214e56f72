#include "compute/straight_alpha.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace torvik::compute {
namespace {

// The words as the renderer leaves them: in the machine's byte order.
std::vector<std::uint8_t> bytes_of(const std::vector<std::uint32_t>& words) {
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

TEST(StraightAlpha, ChannelIsTheFormulaWorkedInSinglePrecision) {
    struct Case {
        std::uint8_t channel;
        std::uint8_t alpha;
        std::uint8_t straight;
    };
    const Case cases[] = {
        // Exactly 128 in real arithmetic, just under it in single precision.
        {64, 128, 127},
        {1, 2, 127},
        {9, 10, 229},
        {3, 18, 42},
        // Where single precision agrees with real arithmetic.
        {100, 200, 128},
        {3, 7, 109},
        {0x33, 0x40, 203},
        {0x01, 0x40, 4},
        // Rounded half up past 255, and more than the alpha allows: both held to 255.
        {128, 128, 255},
        {254, 254, 255},
        {200, 100, 255},
        // A transparent pixel is black, whatever it held.
        {0, 0, 0},
        {255, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(straight_channel(c.channel, c.alpha), c.straight) << int{c.channel} << " at alpha " << int{c.alpha};
    }
}

TEST(StraightAlpha, WordsBecomeRgbaBytesRedFirstWithTheirAlpha) {
    const std::vector<std::uint32_t> argb{
        0xff336699,  // opaque: channels as they are
        0x00000000,  // transparent
        0x80800000,  // red at half alpha
        0x80402010,
        0x40331101,
        0xff000000,  // opaque black
    };
    std::vector<std::uint8_t> rgba = bytes_of(argb);
    // A trailing part of a pixel is left alone.
    rgba.insert(rgba.end(), {0x80, 0x40});
    straighten_premultiplied_argb(rgba);
    const std::vector<std::uint8_t> expected{
        0x33, 0x66, 0x99, 255,  //
        0,    0,    0,    0,    //
        255,  0,    0,    128,  //
        127,  64,   32,   128,  //
        203,  68,   4,    64,   //
        0,    0,    0,    255,  //
        0x80, 0x40,
    };
    EXPECT_EQ(rgba, expected);
}

TEST(StraightAlpha, EveryPixelWithAlphaBelow255GoesThroughTheFormula) {
    // One pixel per alpha and channel value, each in the red, green and blue places in turn.
    std::vector<std::uint32_t> argb;
    for (std::uint32_t alpha = 0; alpha < 255; ++alpha) {
        for (std::uint32_t channel = 0; channel < 256; ++channel) {
            argb.push_back(alpha << 24 | channel << 16 | (255 - channel) << 8 | (channel ^ 0x5a));
        }
    }
    std::vector<std::uint8_t> rgba = bytes_of(argb);
    straighten_premultiplied_argb(rgba);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const auto alpha = static_cast<std::uint8_t>(argb[i] >> 24);
        const std::array<std::uint8_t, 4> expected{straight_channel(static_cast<std::uint8_t>(argb[i] >> 16), alpha),
                                                   straight_channel(static_cast<std::uint8_t>(argb[i] >> 8), alpha),
                                                   straight_channel(static_cast<std::uint8_t>(argb[i]), alpha), alpha};
        const std::array<std::uint8_t, 4> got{rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
        ASSERT_EQ(got, expected) << "pixel " << std::hex << argb[i];
    }
}

}  // namespace
}  // namespace torvik::compute

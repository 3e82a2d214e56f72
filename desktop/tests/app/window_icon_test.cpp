/*
 * Checks the window icon decoder. The embedded image decodes to a 256 by 256 straight RGBA buffer,
 * and embedded_window_icon hands out one shared decoded copy. Any bytes that do not decode, from
 * empty input to a corrupted image, give a null pointer rather than a partial icon.
 */
#include "app/window_icon.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

namespace torvik::app {
namespace {

std::array<std::uint8_t, 4> pixel(const WindowIcon& icon, int x, int y) {
    // Pixels are row-major with four bytes each, so pixel (30, 128) starts at (128 * 256 + 30) * 4
    // = 131192.
    const std::size_t at = (static_cast<std::size_t>(y) * icon.width + x) * 4;
    return {icon.rgba[at], icon.rgba[at + 1], icon.rgba[at + 2], icon.rgba[at + 3]};
}

TEST(WindowIcon, EmbeddedFileDecodesToStraightRgba) {
    const std::shared_ptr<const WindowIcon> icon = decode_window_icon(embedded_icon_png());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 256);
    EXPECT_EQ(icon->height, 256);
    ASSERT_EQ(icon->rgba.size(), 256u * 256u * 4u);
    // The tile's rounded corner is clear and its face is the accent, in R, G, B, A order.
    EXPECT_EQ(pixel(*icon, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(*icon, 30, 128), (std::array<std::uint8_t, 4>{0xe0, 0x30, 0x6f, 0xff}));
}

TEST(WindowIcon, EmbeddedIconIsDecodedOnceAndShared) {
    const std::shared_ptr<const WindowIcon> first = embedded_window_icon();
    ASSERT_NE(first, nullptr);
    // A second call returns the same pointer, so decoding happens once, and its pixels match a
    // fresh decode.
    EXPECT_EQ(embedded_window_icon(), first);
    EXPECT_EQ(first->rgba, decode_window_icon(embedded_icon_png())->rgba);
}

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(WindowIcon, BytesThatDoNotDecodeGiveNoIcon) {
    const std::span<const std::uint8_t> png = embedded_icon_png();
    std::vector<std::uint8_t> corrupt(png.begin(), png.end());
    corrupt[corrupt.size() / 2] ^= 0xff;  // inside the image data: its checksum no longer holds

    const struct {
        const char* what;
        std::vector<std::uint8_t> data;
    } cases[] = {
        {"nothing", {}},
        {"text", bytes("not an image at all")},
        {"signature alone", {png.begin(), png.begin() + 8}},
        {"header without data", {png.begin(), png.begin() + 64}},
        {"cut in half", {png.begin(), png.begin() + png.size() / 2}},
        {"a flipped byte in the image data", corrupt},
    };
    // Every case, whether truncated, foreign or corrupted, must give null rather than a partly
    // filled icon.
    for (const auto& c : cases) EXPECT_EQ(decode_window_icon(c.data), nullptr) << c.what;
}

}  // namespace
}  // namespace torvik::app

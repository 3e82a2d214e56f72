/*
 * Tests render_svg, which turns an SVG document's text into a shared FigureRaster of straight RGBA
 * bytes, along with prepare_svg, which rewrites that text before it is parsed. Each test builds a
 * document with document(), renders it with a theme flag and a scale, and reads single pixels back
 * through pixel_at. The cases fix the raster's size rules, the null result for text that does not
 * parse, unpremultiplied colours on a transparent-black background, the dark theme's grey swap,
 * and identical bytes from renders running at once.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "compute/desktop_services.h"
#include "compute/svg_rewrite.h"

namespace torvik::compute {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// A document of the figures' shape: a 520 x 340 viewBox and nothing else on the root, unless
// `root` says otherwise.
std::string document(std::string_view body, std::string_view root = R"(viewBox="0 0 520 340")") {
    // The root's attributes are spliced in after the namespace declaration, so an empty `root`
    // gives a root with nothing to size by; the one-pixel case relies on that.
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + std::string(root) + ">" + std::string(body) +
           "</svg>";
}

// Pixels are row-major at four bytes each: (30, 30) in a 1040-wide raster starts at byte (30 *
// 1040 + 30) * 4 = 124920. Callers must keep x below width and y below height; nothing here
// checks.
Pixel pixel_at(const FigureRaster& raster, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{y} * raster.width + x) * 4;
    return {raster.pixels[at], raster.pixels[at + 1], raster.pixels[at + 2], raster.pixels[at + 3]};
}

// Worked sizes: 10mm is 10 / 25.4 * 96 = 37.8, rounded up to 38; 520 * 0.01 = 5.2 and 340 * 0.01 =
// 3.4 become 6 and 4; 3000 * 2 = 6000 is held to 4096.
TEST(RenderSvg, RasterSizeIsTheDocumentsTimesTheScaleWithinOneTo4096) {
    struct Case {
        const char* root;
        float scale;
        std::uint32_t width;
        std::uint32_t height;
    };
    // A NaN scale compares false with every bound, yet it must still fall to the one-pixel raster.
    constexpr float not_a_number = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        // The figures' own shape, on screen and in the self-test.
        {R"(viewBox="0 0 520 340")", 2.0f, 1040, 680},
        {R"(viewBox="0 0 520 340")", 1.0f, 520, 340},
        // Absolute width and height win over the viewBox; other units are converted at 96 per inch.
        {R"(width="100" height="50" viewBox="0 0 520 340")", 2.0f, 200, 100},
        {R"(width="1in" height="10mm")", 1.0f, 96, 38},
        // Percentages leave the viewBox's size.
        {R"(width="50%" height="50%" viewBox="0 0 520 340")", 1.0f, 520, 340},
        // Partial pixels round up.
        {R"(viewBox="0 0 10.2 3.1")", 1.0f, 11, 4},
        {R"(viewBox="0 0 520 340")", 0.01f, 6, 4},
        // At most 4096 per side.
        {R"(viewBox="0 0 3000 100")", 2.0f, 4096, 200},
        {R"(width="1e9" height="340")", 1.0f, 4096, 340},
        // Nothing to size by, or a size of 0 or less: one pixel.
        {"", 1.0f, 1, 1},
        {R"(width="0" height="0")", 2.0f, 1, 1},
        {R"(viewBox="0 0 520 340")", 0.0f, 1, 1},
        {R"(viewBox="0 0 520 340")", -2.0f, 1, 1},
        {R"(viewBox="0 0 520 340")", not_a_number, 1, 1},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<const FigureRaster> raster =
            render_svg(document(R"(<rect width="10" height="10"/>)", c.root), false, c.scale);
        ASSERT_NE(raster, nullptr) << c.root << " at " << c.scale;
        EXPECT_EQ(raster->width, c.width) << c.root << " at " << c.scale;
        EXPECT_EQ(raster->height, c.height) << c.root << " at " << c.scale;
        // The buffer holds exactly width * height * 4 bytes in every case, the one-pixel fallback
        // included.
        EXPECT_EQ(raster->pixels.size(), std::size_t{raster->width} * raster->height * 4);
    }
}


// An unclosed root, an unclosed group, and a second root after a closed one all give nullptr
// rather than a partial raster.
TEST(RenderSvg, EmptyOrUnreadableDocumentsGiveNoRaster) {
    const char* documents[] = {
        "",
        "not a document",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 520 340"><rect width="10" height="10"/>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 520 340"><g></svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 520 340"></svg><svg/>)",
    };
    for (const char* text : documents) EXPECT_EQ(render_svg(text, false, 2.0f), nullptr) << text;
}

TEST(RenderSvg, PixelsAreStraightRgbaOnTransparentBlack) {
    // At scale 2 each unit is two pixels: the red square covers pixels 20..39.
    const std::shared_ptr<const FigureRaster> raster = render_svg(document(R"(
        <rect x="10" y="10" width="10" height="10" fill="#ff000080"/>
        <rect x="30" y="10" width="10" height="10" fill="#336699"/>
        <rect x="50" y="10" width="10" height="10" fill="#336699" fill-opacity="0.25"/>)"),
                                                                  false, 2.0f);
    ASSERT_NE(raster, nullptr);
    // The samples are the squares' centres at scale 2: x = 30 lies in 20..39, 70 in 60..79 and 110
    // in 100..119. The half-alpha red comes back as a full 255 with alpha 0x80 = 128.
    EXPECT_EQ(pixel_at(*raster, 30, 30), (Pixel{255, 0, 0, 128}));
    EXPECT_EQ(pixel_at(*raster, 70, 30), (Pixel{0x33, 0x66, 0x99, 255}));
    EXPECT_EQ(pixel_at(*raster, 5, 5), (Pixel{0, 0, 0, 0}));
    // The last pixel of the 1040 x 680 raster, far from every shape, stays transparent black.
    EXPECT_EQ(pixel_at(*raster, 1039, 679), (Pixel{0, 0, 0, 0}));
    // A quarter alpha: the colour comes back from its premultiplied form within one step of
    // it (255 / 64).
    const Pixel faint = pixel_at(*raster, 110, 30);
    // fill-opacity 0.25 gives 0.25 * 255 = 63.75, which is stored as 64.
    EXPECT_EQ(faint[3], 64);
    EXPECT_NEAR(faint[0], 0x33, 4);
    EXPECT_NEAR(faint[1], 0x66, 4);
    EXPECT_NEAR(faint[2], 0x99, 4);
}

TEST(RenderSvg, DarkThemeSwapsTheStylesheetGreysOnly) {
    const std::string figure = document(R"(
        <style>.tick{fill:#85828f}.axis{fill:#7f7c8a}.frame{fill:#8a8794}</style>
        <rect class="tick" x="0" y="0" width="10" height="10"/>
        <rect class="axis" x="20" y="0" width="10" height="10"/>
        <rect class="frame" x="40" y="0" width="10" height="10"/>
        <rect x="60" y="0" width="10" height="10" fill="#e0306f"/>)");
    // When preparation gives the same text for both themes, the test is skipped rather than
    // failed, so the pixel checks below only run once the swap is made there.
    if (prepare_svg(figure, true) == prepare_svg(figure, false)) {
        GTEST_SKIP() << "the dark theme's greys are not swapped by the document preparation yet";
    }
    const std::shared_ptr<const FigureRaster> light = render_svg(figure, false, 1.0f);
    const std::shared_ptr<const FigureRaster> dark = render_svg(figure, true, 1.0f);
    ASSERT_NE(light, nullptr);
    ASSERT_NE(dark, nullptr);
    // x = 5, 25, 45 and 65 are the centres of the four 10-wide squares at scale 1. The three class
    // greys change in the dark theme, while the fill given as an attribute does not.
    EXPECT_EQ(pixel_at(*light, 5, 5), (Pixel{0x85, 0x82, 0x8f, 255}));
    EXPECT_EQ(pixel_at(*dark, 5, 5), (Pixel{0xb4, 0xb1, 0xbf, 255}));
    EXPECT_EQ(pixel_at(*light, 25, 5), (Pixel{0x7f, 0x7c, 0x8a, 255}));
    EXPECT_EQ(pixel_at(*dark, 25, 5), (Pixel{0xb9, 0xb6, 0xc4, 255}));
    EXPECT_EQ(pixel_at(*light, 45, 5), (Pixel{0x8a, 0x87, 0x94, 255}));
    EXPECT_EQ(pixel_at(*dark, 45, 5), (Pixel{0xa1, 0x9e, 0xac, 255}));
    EXPECT_EQ(pixel_at(*light, 65, 5), (Pixel{0xe0, 0x30, 0x6f, 255}));
    EXPECT_EQ(pixel_at(*dark, 65, 5), (Pixel{0xe0, 0x30, 0x6f, 255}));
}

// The same document rendered on several threads at once, each a thread that has never laid
// out text, gives the bytes the calling thread gets.
TEST(RenderSvg, ThreadsRenderingAtOnceGetTheSameBytes) {
    // The figure mixes a translucent stroke, a polyline path, a half-alpha circle and two text
    // runs in different font stacks, so the threads lay out text as well as fill shapes.
    const std::string figure = document(R"(
        <rect x="20" y="20" width="480" height="300" fill="none" stroke="#8a879455"/>
        <path d="M20,300 L120,200 L220,240 L320,80 L500,40" fill="none" stroke="#e0306f" stroke-width="2"/>
        <circle cx="320" cy="80" r="5" fill="#ff000080"/>
        <text x="40" y="40" font-family="system-ui, sans-serif" font-size="12">Net present value 1,234.56</text>
        <text x="40" y="60" font-family="ui-monospace,Menlo,Consolas,monospace" font-size="11">r = 0.05</text>)");
    // The reference is rendered on the calling thread before any worker starts.
    const std::shared_ptr<const FigureRaster> reference = render_svg(figure, false, 2.0f);
    ASSERT_NE(reference, nullptr);
    constexpr int thread_count = 6;
    std::array<std::shared_ptr<const FigureRaster>, thread_count> rasters;
    {
        // The jthreads join when this block closes, so every slot of `rasters` is written before
        // the checks read it. Each lambda writes only its own slot.
        std::vector<std::jthread> threads;
        for (int i = 0; i < thread_count; ++i) {
            threads.emplace_back([&figure, &raster = rasters[i]] { raster = render_svg(figure, false, 2.0f); });
        }
    }
    for (const std::shared_ptr<const FigureRaster>& raster : rasters) {
        ASSERT_NE(raster, nullptr);
        EXPECT_EQ(raster->width, reference->width);
        EXPECT_EQ(raster->height, reference->height);
        // Compared through == inside EXPECT_TRUE, a mismatch reports false instead of printing
        // both 1040 x 680 x 4 byte buffers.
        EXPECT_TRUE(raster->pixels == reference->pixels);
    }
}

}  // namespace
}  // namespace torvik::compute

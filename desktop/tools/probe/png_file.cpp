/*
 * Writes 8-bit RGBA pixels to a PNG file through libpng's simplified write interface. Empty sizes,
 * widths too wide for an int row stride, and pixel spans that do not match the size are refused.
 */
#include "png_file.h"

#include <png.h>

#include <limits>

namespace torvik::probe {

bool write_rgba_png(const std::string& path, std::uint32_t width, std::uint32_t height,
                    std::span<const std::uint8_t> pixels, RowOrder order) {
    constexpr std::uint64_t channels = 4;
    // libpng takes the distance between rows as an int, its sign giving the order.
    if (width == 0 || height == 0 || width > std::numeric_limits<int>::max() / channels) return false;
    // The width is below 2^29 here, so width × height × 4 stays under 2^63 and cannot wrap in 64
    // bits.
    if (pixels.size() != std::uint64_t{width} * height * channels) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    // This fits an int because of the width check. A negated stride tells libpng that the buffer's
    // rows run bottom to top.
    const int row_stride = static_cast<int>(width * channels);
    const int written = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(),
                                                order == RowOrder::bottom_up ? -row_stride : row_stride, nullptr);
    // Releases what libpng kept, whether or not the write succeeded.
    png_image_free(&image);
    return written != 0;
}

}  // namespace torvik::probe

/*
 * Turns the PNG bytes linked into the program between two symbols into 8-bit RGBA pixels for the
 * window icon, using libpng's simplified read API. The embedded icon is decoded once, on the first
 * call, and every caller shares that one result, which may be null.
 */
#include "app/window_icon.h"

#include <png.h>

#include <utility>
#include <vector>

extern "C" {
extern const std::uint8_t torvik_window_icon_begin[];
extern const std::uint8_t torvik_window_icon_end[];
}

namespace torvik::app {

std::span<const std::uint8_t> embedded_icon_png() noexcept {
    return {torvik_window_icon_begin, torvik_window_icon_end};
}

std::shared_ptr<const WindowIcon> decode_window_icon(std::span<const std::uint8_t> png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // On failure either call has already released what it held.
    if (png.empty() || !png_image_begin_read_from_memory(&image, png.data(), png.size())) return nullptr;
    image.format = PNG_FORMAT_RGBA;
    // The format is set first because PNG_IMAGE_SIZE reads it: four bytes per pixel, so a 48 by 48
    // icon takes 9216 bytes.
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, top row first.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return nullptr;
    auto icon = std::make_shared<WindowIcon>();
    icon->width = static_cast<int>(image.width);
    icon->height = static_cast<int>(image.height);
    icon->rgba = std::move(rgba);
    return icon;
}

std::shared_ptr<const WindowIcon> embedded_window_icon() {
    static const std::shared_ptr<const WindowIcon> icon = decode_window_icon(embedded_icon_png());
    return icon;
}

}  // namespace torvik::app

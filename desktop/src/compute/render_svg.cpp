// A figure document drawn into straight RGBA pixels. The document is parsed from memory with
// no base address, so no reference in it (an image, a <use> of another file, an include, a
// stylesheet import) can reach a file or the network; the parser keeps its default limits on
// nesting depth, entity expansion and element count. Every call has its own parser handle
// and drawing surface, so any number of workers may render at once.

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "compute/desktop_services.h"
#include "compute/straight_alpha.h"
#include "compute/svg_font_database.h"
#include "compute/svg_rewrite.h"

namespace torvik::compute {

namespace {

constexpr std::uint32_t max_raster_side = 4096;

struct HandleRelease {
    void operator()(RsvgHandle* handle) const noexcept { g_object_unref(handle); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const noexcept { cairo_destroy(context); }
};
struct ErrorRelease {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};

using Handle = std::unique_ptr<RsvgHandle, HandleRelease>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;
using Error = std::unique_ptr<GError, ErrorRelease>;

// The document parsed with the parser's default flags; none when it is not well-formed XML or
// not an SVG document the parser accepts.
Handle parse_document(std::string_view text) {
    GError* raw_error = nullptr;
    Handle handle(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &raw_error));
    const Error error(raw_error);
    if (error) return nullptr;
    return handle;
}

// A length in CSS pixels (96 to the inch) when its unit is an absolute one.
std::optional<double> absolute_pixels(const RsvgLength& length) {
    switch (length.unit) {
        case RSVG_UNIT_PX: return length.length;
        case RSVG_UNIT_IN: return length.length * 96.0;
        case RSVG_UNIT_CM: return length.length * 96.0 / 2.54;
        case RSVG_UNIT_MM: return length.length * 96.0 / 25.4;
        case RSVG_UNIT_PT: return length.length * 96.0 / 72.0;
        case RSVG_UNIT_PC: return length.length * 96.0 / 6.0;
        default: return std::nullopt;  // percentages and font-relative units
    }
}

struct DocumentSize {
    double width = 0;
    double height = 0;
};

// The root's width and height where they are absolute lengths, else the viewBox's; 0 for a
// side that has neither.
DocumentSize document_size(RsvgHandle* handle) {
    gboolean has_width = FALSE;
    gboolean has_height = FALSE;
    gboolean has_viewbox = FALSE;
    RsvgLength width{};
    RsvgLength height{};
    RsvgRectangle viewbox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &width, &has_height, &height, &has_viewbox, &viewbox);
    const auto side = [&](gboolean has_length, const RsvgLength& length, double viewbox_side) {
        if (has_length) {
            if (const std::optional<double> pixels = absolute_pixels(length)) return *pixels;
        }
        return has_viewbox ? viewbox_side : 0.0;
    };
    return {side(has_width, width, viewbox.width), side(has_height, height, viewbox.height)};
}

// The ceiling of side x scale, worked in single precision like the scale, as a pixel count:
// negative or not a number gives 0 and too large the largest count; then held to
// 1..max_raster_side.
std::uint32_t raster_side(double document_side, float scale) {
    const float scaled = std::ceil(static_cast<float>(document_side) * scale);
    std::uint32_t side = 0;
    if (scaled >= 4294967296.0f) {
        side = UINT32_MAX;
    } else if (scaled > 0.0f) {
        side = static_cast<std::uint32_t>(scaled);
    }
    return std::clamp(side, std::uint32_t{1}, max_raster_side);
}

// Draws the document into the raster's own bytes, which start as transparent black, then
// makes them straight in place: one buffer of the figure's size and no copy.
std::shared_ptr<const FigureRaster> render_document(std::string_view text, float scale) {
    const Handle handle = parse_document(text);
    if (!handle) return nullptr;
    const DocumentSize size = document_size(handle.get());
    auto raster = std::make_shared<FigureRaster>();
    raster->width = raster_side(size.width, scale);
    raster->height = raster_side(size.height, scale);
    const int width = static_cast<int>(raster->width);
    const int height = static_cast<int>(raster->height);
    const int stride = width * 4;
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != stride) return nullptr;
    raster->pixels.resize(std::size_t{raster->width} * raster->height * 4);

    // A scale of 0 or one that is not finite draws nothing: the raster stays transparent.
    if (std::isfinite(scale) && scale != 0.0f) {
        const Surface surface(
            cairo_image_surface_create_for_data(raster->pixels.data(), CAIRO_FORMAT_ARGB32, width, height, stride));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
        {
            const Context context(cairo_create(surface.get()));
            cairo_scale(context.get(), scale, scale);
            const RsvgRectangle viewport{0.0, 0.0, size.width, size.height};
            GError* raw_error = nullptr;
            const bool drawn = rsvg_handle_render_document(handle.get(), context.get(), &viewport, &raw_error);
            const Error error(raw_error);
            if (!drawn || error) return nullptr;
        }
        // Every drawing operation has reached the bytes before they are rewritten.
        cairo_surface_finish(surface.get());
    }
    straighten_premultiplied_argb(raster->pixels);
    return raster;
}

}  // namespace

std::shared_ptr<const FigureRaster> render_svg(std::string_view svg, bool dark, float scale) {
    if (svg.empty()) return nullptr;
    try {
        const std::string text = prepare_svg(svg, dark);
        // Before the parser runs on this thread: its text layout takes the font configuration
        // that is current when the thread first lays out text.
        svg_font_database();
        return render_document(text, scale);
    } catch (...) {
        // Out of memory for a working text or the pixels: this figure is not drawn.
        return nullptr;
    }
}

}  // namespace torvik::compute

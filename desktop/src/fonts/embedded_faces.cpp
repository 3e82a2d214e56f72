/*
 * Provides the program's built-in font files as named byte ranges. Each face's bytes run from a
 * begin symbol to its matching end symbol, both declared with C linkage. embedded_faces builds the
 * table of six faces once, on its first call, and later calls view that same array. embedded_face
 * searches that table by name.
 */
#include "fonts/embedded_faces.h"

#include <array>

extern "C" {
extern const unsigned char torvik_font_sans_begin[];
extern const unsigned char torvik_font_sans_end[];
extern const unsigned char torvik_font_bold_begin[];
extern const unsigned char torvik_font_bold_end[];
extern const unsigned char torvik_font_mono_begin[];
extern const unsigned char torvik_font_mono_end[];
extern const unsigned char torvik_font_serif_begin[];
extern const unsigned char torvik_font_serif_end[];
extern const unsigned char torvik_font_serif_it_begin[];
extern const unsigned char torvik_font_serif_it_end[];
extern const unsigned char torvik_font_serif_bf_begin[];
extern const unsigned char torvik_font_serif_bf_end[];
}

namespace torvik::fonts {

namespace {

std::span<const unsigned char> between(const unsigned char* begin, const unsigned char* end) noexcept {
    return {begin, end};
}

}  // namespace

std::span<const EmbeddedFace> embedded_faces() noexcept {
    // A function-local static is initialised once, even with concurrent first callers, so the span
    // returned below stays valid for the whole process.
    static const std::array<EmbeddedFace, 6> faces{{
        {"sans", between(torvik_font_sans_begin, torvik_font_sans_end)},
        {"bold", between(torvik_font_bold_begin, torvik_font_bold_end)},
        {"mono", between(torvik_font_mono_begin, torvik_font_mono_end)},
        {"serif", between(torvik_font_serif_begin, torvik_font_serif_end)},
        {"serif-it", between(torvik_font_serif_it_begin, torvik_font_serif_it_end)},
        {"serif-bf", between(torvik_font_serif_bf_begin, torvik_font_serif_bf_end)},
    }};
    return faces;
}

EmbeddedFace embedded_face(std::string_view name) noexcept {
    for (const EmbeddedFace& face : embedded_faces()) {
        // The comparison is exact and case-sensitive, and the first match in table order wins.
        if (face.name == name) return face;
    }
    // An unknown name yields its own name with an empty span, so callers test bytes for emptiness.
    // The returned name then views the caller's text, not the table.
    return {name, {}};
}

}  // namespace torvik::fonts

#pragma once

// The DejaVu font files carried inside the program, each under the name the font families use.

#include <span>
#include <string_view>

namespace torvik::fonts {

struct EmbeddedFace {
    std::string_view name;               // "sans", "bold", "mono", "serif", "serif-it", "serif-bf"
    std::span<const unsigned char> bytes;  // the whole TrueType file; lives for the process
};

// The six faces in a fixed order: sans, bold, mono, serif, serif-it, serif-bf.
std::span<const EmbeddedFace> embedded_faces() noexcept;

// The face of that name; its bytes are empty for an unknown name.
EmbeddedFace embedded_face(std::string_view name) noexcept;

}  // namespace torvik::fonts

#pragma once

// The embedded DejaVu faces and the font families the views ask for by name, each family an
// ordered list of faces in which a glyph missing from one is taken from the next.

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImGuiContext;

namespace torvik::app {

enum class TextStyle { heading, body, button, small, monospace };

// Registers the faces and bakes every family at the text styles' sizes and at the size for
// scaled drawing; the body style becomes the default font. Needs no window.
void install_fonts(ImGuiContext& gui);

// The font of a text style in `gui` (after install_fonts).
ImFont* style_font(ImGuiContext& gui, TextStyle style);

// The font of a named family ("proportional", "monospace", "bold", "math", "math-it",
// "math-bf") baked for scaled drawing in `gui`; null for an unknown name.
ImFont* family_font(ImGuiContext& gui, std::string_view family);

// Each family's faces in the order a glyph is looked for ("sans", "mono", ...).
std::map<std::string, std::vector<std::string>> font_families();

}  // namespace torvik::app

#include "app/fonts.h"

namespace torvik::app {

void install_fonts(ImGuiContext&) {}

ImFont* style_font(ImGuiContext&, TextStyle) { return nullptr; }

ImFont* family_font(ImGuiContext&, std::string_view) { return nullptr; }

std::map<std::string, std::vector<std::string>> font_families() { return {}; }

}  // namespace torvik::app

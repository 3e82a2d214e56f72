#include "ui/text_log.h"

#include <cstdio>

#include <imgui.h>
#include <imgui_internal.h>

namespace torvik::ui {

// The log travels with its GUI context (in the slot the toolkit keeps for the application), so
// two contexts never share one and no global is needed.
void attach_text_log(ImGuiContext& gui, TextLog* log) noexcept { gui.IO.UserData = log; }

void log_text(std::string_view text, app::Rgb colour, float size) {
    ImGuiContext* gui = ImGui::GetCurrentContext();
    if (gui == nullptr || gui->IO.UserData == nullptr) return;
    static_cast<TextLog*>(gui->IO.UserData)->add(text, colour, size);
}

std::string hex_colour(app::Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

}  // namespace torvik::ui

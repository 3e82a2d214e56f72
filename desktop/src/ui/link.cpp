/*
 * Draws a single run as a text item, logs it, and reports clicks with a hand cursor.
 */
#include <imgui.h>

#include "ui/text_layout.h"
#include "ui/widgets.h"

namespace torvik::ui {

bool link(std::string_view text, app::Rgb colour, float size) {
    const TextRun run{text, colour, size};
    log_runs({&run, 1});
    // Only a hovered link is underlined, changes the cursor and can report a click.
    if (!text_item({&run, 1}, 0.0F, true)) return false;
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return ImGui::IsItemClicked();
}

}  // namespace torvik::ui

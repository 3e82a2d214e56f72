#include "ui/text.h"

#include <string>

#include <imgui.h>

#include "ui/text_layout.h"

namespace torvik::ui {

bool rich_text(std::span<const TextRun> runs, float wrap_width) {
    log_runs(runs);
    return text_item(runs, wrap_width, false);
}

bool label(std::string_view text, app::Rgb colour, float size, std::string_view family) {
    const TextRun run{text, colour, size, family};
    return rich_text({&run, 1});
}

// Not logged: a hover text is not part of the page.
void hover_text(std::string_view text) {
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(text).c_str());
}

}  // namespace torvik::ui

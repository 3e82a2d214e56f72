#include <imgui.h>

#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "app/apply_results.h"
#include "views/top_bar.h"
#include "workers/compute_message.h"

namespace torvik::views {


void switch_theme(app::AppState& app, bool dark) {
    app.dark = dark;
    if (ImGuiContext* gui = ImGui::GetCurrentContext()) app::apply_theme(*gui, dark);

    auto* shown = std::get_if<std::unique_ptr<app::CapabilityPage>>(&app.page);
    if (!shown) return;
    const app::CapabilityPage& page = **shown;
    // While a computation runs, its own figures are on their way in the theme it started with;
    // a redraw of the previous answer's figures could arrive after them and cover them.
    if (page.figures.empty() || page.figures_dark == dark || page.computing) return;
    // The redraw carries the page's job, not a new one: a computation started since makes it
    // stale. One that cannot start leaves the figures marked with their own theme, so the next
    // switch compares against that.
    app::redraw_figures(app, page);
}

}  // namespace torvik::views

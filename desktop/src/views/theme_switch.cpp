#include <imgui.h>

#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "views/top_bar.h"
#include "workers/compute_message.h"

namespace torvik::views {

namespace {

// The shown figures as a redraw worker takes them: copies of their texts, sharing their pixels.
std::vector<compute::RenderedFigure> figures_to_redraw(const std::vector<app::FigureTexture>& shown) {
    std::vector<compute::RenderedFigure> figures;
    figures.reserve(shown.size());
    for (const app::FigureTexture& figure : shown) {
        figures.push_back({figure.slug, figure.title, figure.caption, figure.svg, figure.pixels});
    }
    return figures;
}

}  // namespace

void switch_theme(app::AppState& app, bool dark) {
    app.dark = dark;
    if (ImGuiContext* gui = ImGui::GetCurrentContext()) app::apply_theme(*gui, dark);

    auto* shown = std::get_if<std::unique_ptr<app::CapabilityPage>>(&app.page);
    if (!shown) return;
    const app::CapabilityPage& page = **shown;
    // While a computation runs, its own figures are on their way in the theme it started with;
    // a redraw of the previous answer's figures could arrive after them and cover them.
    if (page.figures.empty() || page.figures_dark == dark || page.computing) return;
    // The job is the latest one, not a new one: the redraw is dropped when a computation
    // started since has made it stale. A redraw that cannot start leaves the figures as they
    // are, still marked with their own theme, so the next switch compares against that.
    app.start_render(workers::RenderJob{app.results_tx, figures_to_redraw(page.figures), app.repaint, app.job, dark});
}

}  // namespace torvik::views

#include "app/apply_results.h"

#include <memory>
#include <utility>
#include <variant>

namespace torvik::app {

namespace {

// The shown page when it started job `job` and that job is the latest of all; else none.
CapabilityPage* page_of_job(AppState& app, std::uint64_t job) {
    auto* shown = std::get_if<std::unique_ptr<CapabilityPage>>(&app.page);
    if (!shown || job != app.job || (*shown)->job != job) return nullptr;
    return shown->get();
}

void replace_figures(CapabilityPage& page, std::vector<compute::RenderedFigure> figures, bool dark,
                     const FigureUploader& upload) {
    // The new textures exist before the old ones are freed.
    std::vector<FigureTexture> uploaded = upload(std::move(figures));
    page.figures = std::move(uploaded);
    page.figures_dark = dark;
}

}  // namespace

void redraw_figures(AppState& app, const CapabilityPage& page) {
    std::vector<compute::RenderedFigure> figures;
    figures.reserve(page.figures.size());
    for (const FigureTexture& figure : page.figures) {
        figures.push_back({figure.slug, figure.title, figure.caption, figure.svg, figure.raster});
    }
    static_cast<void>(app.start_render(workers::RenderJob{app.results_tx, std::move(figures), app.repaint, page.job, app.dark}));
}

void apply_results(AppState& app, const FigureUploader& upload) {
    for (workers::ComputeMessage& message : app.results_rx.drain()) {
        if (auto* computed = std::get_if<workers::Computed>(&message)) {
            CapabilityPage* page = page_of_job(app, computed->job);
            if (!page) continue;
            page->computing = false;
            page->request_text = computed->result.request;
            page->result = std::move(computed->result);
            replace_figures(*page, std::move(computed->figures), computed->dark, upload);
            // The theme switched while the worker drew: its figures are drawn again in the
            // theme the window has now, as a switch would have done.
            if (!page->figures.empty() && page->figures_dark != app.dark) redraw_figures(app, *page);
        } else {
            auto& redrawn = std::get<workers::FiguresRedrawn>(message);
            CapabilityPage* page = page_of_job(app, redrawn.job);
            if (!page) continue;
            replace_figures(*page, std::move(redrawn.figures), redrawn.dark, upload);
            if (!page->computing && !page->figures.empty() && page->figures_dark != app.dark) redraw_figures(app, *page);
        }
    }
}

}  // namespace torvik::app

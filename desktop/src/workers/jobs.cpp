#include "workers/jobs.h"

#include <cxxabi.h>
#include <utility>

#include "ask/search.h"
#include "compute/desktop_services.h"

namespace torvik::workers {

namespace {

// What a computation hands to the window before it becomes a message.
struct SolvedWithFigures {
    compute::ComputeResult result;
    std::vector<compute::RenderedFigure> figures;
};

// The computation and, for a solved answer only, its figures, on this thread one after the
// other (the figures find the answer in this thread's answer cache). Any exception in either
// drops everything computed so far, a complete result too, for the internal-error result.
SolvedWithFigures solve_with_figures(const ComputeJob& job, const WorkerServices& services) {
    try {
        compute::ComputeResult result = services.run_computation(*job.model, job.request);
        std::vector<compute::RenderedFigure> figures;
        if (result.solved) {
            figures = services.figures_for_result(job.model->pack, result.request, job.dark, window_figure_scale);
        }
        return {std::move(result), std::move(figures)};
    } catch (abi::__forced_unwind&) {
        throw;  // a cancelled thread must unwind to its end
    } catch (...) {
        return {compute::internal_error_result(), {}};
    }
}

}  // namespace

const WorkerServices& program_services() {
    static const WorkerServices services{
        .run_computation = &compute::run_computation,
        .figures_for_result = &compute::figures_for_result,
        .render_svg = &compute::render_svg,
        .build_model = [] { static_cast<void>(valmora::pack_model()); },
        .search =
            [](std::string_view query, std::size_t limit) {
                static_cast<void>(qor::ask::search_capabilities(valmora::pack_model(), query, limit));
            },
    };
    return services;
}

void compute_job(ComputeJob job, const WorkerServices& services) {
    SolvedWithFigures solved = solve_with_figures(job, services);
    // A closed channel means the window is gone: the message it gives back is simply dropped.
    static_cast<void>(job.sender.send(Computed{std::move(solved.result), std::move(solved.figures), job.job, job.dark}));
    // After the send, so that the frame this wakes finds the message.
    job.repaint.request();
}

// No guard here: an exception ends the worker before it sends, and the page keeps the
// figures it shows.
void render_job(RenderJob job, const WorkerServices& services) {
    for (compute::RenderedFigure& figure : job.figures) {
        figure.raster = services.render_svg(figure.svg, job.dark, window_figure_scale);
    }
    static_cast<void>(job.sender.send(FiguresRedrawn{std::move(job.figures), job.job, job.dark}));
    job.repaint.request();
}

// Pays the model's and the search index's one-time costs before the user's first search.
void warm_up(const WorkerServices& services) {
    services.build_model();
    services.search("energy", 1);
}

}  // namespace torvik::workers

#pragma once

// What the workers report to the window, and what each worker is started with.

#include <cstdint>
#include <variant>
#include <vector>

#include "compute/capability_form.h"
#include "compute/compute_result.h"
#include "compute/rendered_figure.h"
#include "lib/model.h"
#include "workers/repaint.h"
#include "workers/result_channel.h"

namespace torvik::workers {

// A computation's result with its figures (empty unless solved), for the job it answers.
struct Computed {
    compute::ComputeResult result;
    std::vector<compute::RenderedFigure> figures;
    std::uint64_t job = 0;
    bool dark = false;  // the theme the figures were rendered in
};

// The figures of a page rendered again, for a theme switch.
struct FiguresRedrawn {
    std::vector<compute::RenderedFigure> figures;
    std::uint64_t job = 0;
    bool dark = false;
};

using ComputeMessage = std::variant<Computed, FiguresRedrawn>;
using ResultSender = Sender<ComputeMessage>;

// Everything one compute worker needs; moved into it.
struct ComputeJob {
    ResultSender sender;
    compute::CapabilityForm request;
    const valmora::ModelEntry* model = nullptr;  // static, never null
    RepaintHandle repaint;
    std::uint64_t job = 0;
    bool dark = false;
};

// Everything one figure-redraw worker needs; moved into it.
struct RenderJob {
    ResultSender sender;
    std::vector<compute::RenderedFigure> figures;
    RepaintHandle repaint;
    std::uint64_t job = 0;
    bool dark = false;
};

}  // namespace torvik::workers

#pragma once

// The shell's one application object: everything the window shows that lives from one frame
// to the next, and what the central panel shows.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/gl_texture.h"
#include "compute/capability_form.h"
#include "compute/compute_result.h"
#include "compute/question_records.h"
#include "compute/rendered_figure.h"
#include "data/model_descriptor.h"
#include "lib/model.h"
#include "workers/compute_message.h"

namespace torvik::app {

// One figure of the shown result, uploaded for drawing.
struct FigureTexture {
    std::optional<GlTexture> texture;  // present when the figure came with pixels
    std::string slug;
    std::string title;
    std::string caption;
    std::string svg;  // rendered again when the theme changes
    std::shared_ptr<const compute::FigureRaster> raster;
};

// An open capability page.
struct CapabilityPage {
    std::string key;
    std::string title;
    std::string topic;
    compute::CapabilityForm request;
    std::vector<FigureTexture> figures;
    std::optional<compute::ComputeResult> result;
    std::optional<std::string> request_text;
    const valmora::ModelEntry* model = nullptr;  // static, never null
    const data::CapData* cap = nullptr;          // none when the descriptor has no entry
    std::uint64_t job = 0;  // the page's latest computation; 0 before its first
    bool figures_dark = false;
    bool computing = false;
};

struct HomePage {};
struct ModelPage {
    std::string_view model;  // a static model id
};
using Page = std::variant<HomePage, ModelPage, std::unique_ptr<CapabilityPage>>;

// Starts a worker thread running one computation; false when the thread cannot be started.
using JobStarter = std::function<bool(workers::ComputeJob)>;

// The program's starter: a detached thread with room for deep work, running the computation
// with the program's services.
JobStarter compute_thread_starter();

// Starts a worker thread drawing figures again; false when the thread cannot be started.
using RenderStarter = std::function<bool(workers::RenderJob)>;

// The program's starter of figure redraws, like `compute_thread_starter`.
RenderStarter render_thread_starter();

// A capability of a model: the model id and the key.
using CapabilityRef = std::pair<std::string, std::string>;

struct AppState {
    AppState(workers::ResultSender sender, workers::Receiver<workers::ComputeMessage> receiver,
             workers::RepaintHandle repaint_handle, bool dark_theme)
        : results_tx(std::move(sender)), results_rx(std::move(receiver)), repaint(std::move(repaint_handle)),
          dark(dark_theme) {}

    Page page = HomePage{};
    workers::ResultSender results_tx;
    workers::Receiver<workers::ComputeMessage> results_rx;
    workers::RepaintHandle repaint;  // what workers wake the window with
    JobStarter start_job = compute_thread_starter();
    RenderStarter start_render = render_thread_starter();
    std::string search;
    std::string ask;
    std::optional<compute::QuestionReading> reading;
    std::optional<compute::QuestionNotRead> not_read;
    std::optional<std::string> focus_input;
    std::optional<CapabilityRef> reading_page;
    std::optional<CapabilityRef> reveal_capability;
    std::uint64_t search_selection = 0;
    std::uint64_t job = 0;
    bool dark = false;
    bool focus_search = false;
    bool about_open = false;
    bool scroll_to_top = false;
};

}  // namespace torvik::app

#include "app/page_actions.h"

#include <algorithm>
#include <utility>

#include "data/family_index.h"
#include "data/model_descriptor.h"
#include "platform/spawn_thread.h"
#include "workers/jobs.h"

namespace torvik::app {

namespace {

// The page's title when the descriptor has no entry for the key: the key, spaced.
std::string spaced_key(std::string_view key) {
    std::string title(key);
    std::ranges::replace(title, '_', ' ');
    return title;
}

// The first topic of the model's index entry that lists the key; empty when none does.
std::string topic_of(std::string_view model, std::string_view key) {
    const data::IndexModel* entry = data::find_index_model(data::family_index(), model);
    if (!entry) return {};
    for (const data::IndexTopic& topic : entry->topics) {
        for (const data::IndexCapability& capability : topic.caps) {
            if (capability.key == key) return topic.name;
        }
    }
    return {};
}

}  // namespace

JobStarter compute_thread_starter() {
    return [](workers::ComputeJob job) {
        return platform::spawn_detached([job = std::move(job)]() mutable { workers::compute_job(std::move(job)); });
    };
}

void resolve_capability(AppState& app, std::string_view model, std::string_view key, bool prefill) {
    if (model != valmora::model_entry.id) return;
    std::optional<compute::CapabilityForm> form = compute::capability_form(key);
    if (!form) return;

    auto page = std::make_unique<CapabilityPage>();
    page->key = std::string(key);
    page->cap = data::model_descriptor(0).find_cap(key);
    page->title = page->cap ? page->cap->name : spaced_key(key);
    page->topic = topic_of(model, key);
    page->request = std::move(*form);
    page->model = &valmora::model_entry;
    page->figures_dark = app.dark;
    app.page = std::move(page);

    app.reveal_capability = CapabilityRef{valmora::model_entry.id, std::string(key)};
    app.reading_page.reset();
    app.scroll_to_top = true;
    if (prefill) start_computation(app);
}

void start_computation(AppState& app) {
    auto* shown = std::get_if<std::unique_ptr<CapabilityPage>>(&app.page);
    if (!shown) return;
    CapabilityPage& page = **shown;
    const std::uint64_t job = ++app.job;
    page.job = job;
    page.computing = true;
    workers::ComputeJob work{app.results_tx, page.request, page.model, app.repaint, job, app.dark};
    if (!app.start_job(std::move(work))) {
        // A worker that cannot start would leave the page busy for good, with the Compute
        // button disabled: it gets the answer of a computation that stopped instead.
        page.computing = false;
        page.result = compute::internal_error_result();
        page.request_text.reset();
        page.figures.clear();
    }
}

void ask_question(AppState&) {}

}  // namespace torvik::app

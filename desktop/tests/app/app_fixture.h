#pragma once

// An application object whose workers never start: each computation it starts is kept, to be
// answered (or not) by the test.

#include <memory>
#include <vector>

#include "app/app_state.h"
#include "workers/compute_message.h"

namespace torvik::testing {

struct StartedJobs {
    std::shared_ptr<std::vector<workers::ComputeJob>> jobs = std::make_shared<std::vector<workers::ComputeJob>>();
    bool refuse = false;  // act as if no thread could be started
};

inline std::unique_ptr<app::AppState> quiet_app(const StartedJobs& started, bool dark = false) {
    auto [sender, receiver] = workers::make_channel<workers::ComputeMessage>();
    auto app = std::make_unique<app::AppState>(std::move(sender), std::move(receiver), workers::RepaintHandle(), dark);
    app->start_job = [jobs = started.jobs, refuse = started.refuse](workers::ComputeJob job) {
        if (refuse) return false;
        jobs->push_back(std::move(job));
        return true;
    };
    return app;
}

inline app::CapabilityPage* capability_page(app::AppState& app) {
    auto* page = std::get_if<std::unique_ptr<app::CapabilityPage>>(&app.page);
    return page ? page->get() : nullptr;
}

}  // namespace torvik::testing

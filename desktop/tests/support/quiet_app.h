#pragma once

// An application object whose computations are kept instead of run: each job it starts is
// noted, to be answered (or not) by the test.

#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "app/app_state.h"
#include "workers/compute_message.h"
#include "workers/result_channel.h"

namespace torvik::testing {

struct QuietApp {
    std::shared_ptr<std::vector<workers::ComputeJob>> jobs = std::make_shared<std::vector<workers::ComputeJob>>();
    std::unique_ptr<app::AppState> state;

    // `refuse_jobs`: act as if no worker thread could be started.
    explicit QuietApp(bool dark = false, bool refuse_jobs = false) {
        auto [sender, receiver] = workers::make_channel<workers::ComputeMessage>();
        state = std::make_unique<app::AppState>(std::move(sender), std::move(receiver), workers::RepaintHandle(), dark);
        state->start_job = [jobs = jobs, refuse_jobs](workers::ComputeJob job) {
            if (refuse_jobs) return false;
            jobs->push_back(std::move(job));
            return true;
        };
    }

    app::CapabilityPage* capability() const {
        auto* shown = std::get_if<std::unique_ptr<app::CapabilityPage>>(&state->page);
        return shown ? shown->get() : nullptr;
    }
};

}  // namespace torvik::testing

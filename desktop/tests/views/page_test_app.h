#pragma once

// For the page tests: an application object whose computations are noted instead of run, and
// ways to point at and click what a headless frame drew.

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "support/headless_gui.h"
#include "workers/result_channel.h"

namespace torvik::testing {

// The application object with a job starter that keeps each job and reports it started.
struct PageTestApp {
    std::shared_ptr<std::vector<workers::ComputeJob>> jobs = std::make_shared<std::vector<workers::ComputeJob>>();
    std::unique_ptr<app::AppState> state;

    explicit PageTestApp(bool dark = false) {
        auto [sender, receiver] = workers::make_channel<workers::ComputeMessage>();
        state = std::make_unique<app::AppState>(std::move(sender), std::move(receiver), workers::RepaintHandle(), dark);
        state->start_job = [jobs = jobs](workers::ComputeJob job) {
            jobs->push_back(std::move(job));
            return true;
        };
    }

    app::CapabilityPage* capability() {
        auto* shown = std::get_if<std::unique_ptr<app::CapabilityPage>>(&state->page);
        return shown ? shown->get() : nullptr;
    }
};

// Presses and releases the left button at `at`, drawing a frame for each.
template <class Draw>
void click_at(HeadlessGui& gui, ImVec2 at, Draw&& draw) {
    gui.io().MousePos = at;
    gui.io().MouseDown[0] = true;
    draw();
    gui.io().MouseDown[0] = false;
    draw();
}

// Moves the pointer down the vertical line at `x` in steps of 2 and returns the middle of each
// stretch where `hit` holds after a frame, top to bottom.
template <class Draw, class Hit>
std::vector<ImVec2> stretches_down(HeadlessGui& gui, float x, float top, float bottom, Draw&& draw, Hit&& hit) {
    std::vector<ImVec2> found;
    bool inside = false;
    float start = top;
    for (float y = top; y <= bottom; y += 2.0F) {
        gui.io().MousePos = {x, y};
        draw();
        const bool now = hit();
        if (now && !inside) start = y;
        if (!now && inside) found.push_back({x, (start + y - 2.0F) * 0.5F});
        inside = now;
    }
    return found;
}

// Whether the pointer is over a link (the hand cursor) after the last frame.
inline bool over_link() { return ImGui::GetMouseCursor() == ImGuiMouseCursor_Hand; }

// Whether the pointer is over any item that takes clicks after the last frame.
inline bool over_item() { return ImGui::GetCurrentContext()->HoveredId != 0; }

}  // namespace torvik::testing

#include "app/key_events.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <iterator>

namespace torvik::app {

namespace {

bool key_in_range(int key) noexcept { return key >= 0 && key < static_cast<int>(std::size(ImGuiIO{}.KeysDown)); }

void update_modifiers(ImGuiIO& io) {
    io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
    io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
    io.KeyAlt = io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT];
    io.KeySuper = io.KeysDown[GLFW_KEY_LEFT_SUPER] || io.KeysDown[GLFW_KEY_RIGHT_SUPER];
}

}  // namespace

void KeyEvents::push(int key, int action, int mods) {
    if (!key_in_range(key)) return;
    queue_.push_back({key, action, mods});
}

void KeyEvents::feed(ImGuiIO& io) {
    presses_.clear();
    std::vector<int> changed;
    while (!queue_.empty()) {
        const Event event = queue_.front();
        const bool down = event.action != GLFW_RELEASE;
        // A second change of the same key waits for the next frame, and so does everything
        // after it, so that the order of events holds.
        if (down != io.KeysDown[event.key] && std::ranges::find(changed, event.key) != changed.end()) break;
        queue_.pop_front();
        if (down != io.KeysDown[event.key]) changed.push_back(event.key);
        io.KeysDown[event.key] = down;
        if (down) presses_.push_back({event.key, event.mods});
    }
    update_modifiers(io);
}

bool is_enter(int key) noexcept { return key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER; }

bool take_command_press(ImGuiIO& io, std::vector<KeyPress>& presses, bool (*matches)(int key) noexcept) {
    const auto taken = std::ranges::remove_if(presses, [&](const KeyPress& press) {
        return matches(press.key) && (press.mods & GLFW_MOD_CONTROL) != 0;
    });
    if (taken.empty()) return false;
    for (const KeyPress& press : taken) {
        // After the new frame has counted the key as pressed: as if it had never gone down.
        io.KeysDown[press.key] = false;
        io.KeysDownDuration[press.key] = -1.0F;
    }
    presses.erase(taken.begin(), taken.end());
    return true;
}

}  // namespace torvik::app

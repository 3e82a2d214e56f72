#pragma once

// Key events between the window system and the GUI. The GUI reads only whether a key is down
// at each frame, so a press and its release that arrive between two frames would never be
// seen: the events wait in a queue, and each frame takes at most one change of each key, in
// the order they came. The presses a frame took are kept for the window-wide shortcuts, which
// may take them away from the widgets.

#include <cstddef>
#include <deque>
#include <vector>

struct ImGuiIO;

namespace torvik::app {

struct KeyPress {
    int key = 0;   // the window system's key code
    int mods = 0;  // its modifier bits
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

class KeyEvents {
public:
    // One event from the window system: `action` is press, release or repeat.
    void push(int key, int action, int mods);

    // Gives `io` this frame's share of the queue and notes the presses among it.
    void feed(ImGuiIO& io);

    // Events wait for a later frame.
    bool pending() const noexcept { return !queue_.empty(); }

    // The presses (and repeats) fed this frame.
    std::vector<KeyPress>& presses() noexcept { return presses_; }

private:
    struct Event {
        int key = 0;
        int action = 0;
        int mods = 0;
    };
    std::deque<Event> queue_;
    std::vector<KeyPress> presses_;
};

// Enter of the main keyboard or of the keypad.
bool is_enter(int key) noexcept;

// Takes every press of `key` held with Ctrl (Shift or Alt may be held too) out of this frame:
// neither the presses nor the widgets see it. True when there was one.
bool take_command_press(ImGuiIO& io, std::vector<KeyPress>& presses, bool (*matches)(int key) noexcept);

}  // namespace torvik::app

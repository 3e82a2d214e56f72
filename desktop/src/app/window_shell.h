#pragma once

// The window: one GLFW window with an OpenGL 3 context and a Dear ImGui context, an event
// loop that sleeps until something happens, and the application that draws each frame.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/key_events.h"
#include "workers/repaint.h"

struct GLFWwindow;
struct ImGuiContext;

namespace torvik::app {

struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct WindowOptions {
    std::string title;
    std::string app_id;  // the window's class, by which the desktop groups its windows
    int width = 1320;
    int height = 860;
    int min_width = 760;
    int min_height = 520;
    std::shared_ptr<const WindowIcon> icon;  // none: the system's default icon
};

// What the window runs: one `update` per frame between the GUI's new frame and its render,
// over a background of `clear_colour` (straight RGBA, 0 to 1).
class WindowApp {
public:
    virtual ~WindowApp() = default;
    virtual void update() = 0;
    virtual std::array<float, 4> clear_colour() const = 0;
};

// What the application is created with once the window and its contexts exist.
struct WindowContext {
    GLFWwindow* window = nullptr;      // not owned
    ImGuiContext* gui = nullptr;       // not owned
    workers::RepaintHandle repaint;    // wakes the event loop from any thread
    KeyEvents* keys = nullptr;         // the window's key events, fed to the GUI frame by frame
};

using AppCreator = std::function<std::unique_ptr<WindowApp>(WindowContext&)>;

// Called once each frame is drawn, just before it is shown, with the window and the frame's
// number from 1: a driver may read the frame's pixels or close the window as a user would.
using FrameObserver = std::function<void(GLFWwindow*, std::uint64_t frame)>;

// Opens the window and runs its event loop until the window is closed. The error text of the
// window system when the window cannot be opened; none after a normal close.
std::optional<std::string> run_window(const WindowOptions& options, const AppCreator& create,
                                      const FrameObserver& observer = {});

// The window icon, decoded once from the embedded PNG; none when it does not decode.
std::shared_ptr<const WindowIcon> embedded_window_icon();

}  // namespace torvik::app

/*
 * Keeps the first window-system error message for the innermost live WindowErrorListener on the
 * current thread. Listeners nest: each installs the GLFW error callback and restores the previous
 * listener when destroyed.
 */
#include "app/window_errors.h"

#include <GLFW/glfw3.h>

namespace torvik::app {

namespace {
thread_local WindowErrorListener* current_listener = nullptr;
}  // namespace

void keep_window_error(int, const char* description) {
    WindowErrorListener* listener = current_listener;
    // Later errors, null descriptions and errors arriving with no listener are dropped.
    if (listener && listener->text_.empty() && description) listener->text_ = description;
}

WindowErrorListener::WindowErrorListener() : previous_(current_listener) {
    current_listener = this;
    glfwSetErrorCallback(keep_window_error);
}

WindowErrorListener::~WindowErrorListener() { current_listener = previous_; }

// An empty text is replaced by a stock reason, so the result always has words to show.
std::string WindowErrorListener::text() const { return text_.empty() ? "the window system gave no reason" : text_; }

}  // namespace torvik::app

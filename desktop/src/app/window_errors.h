#pragma once

// The window system's own error texts, kept while a window is being opened so that a
// failure can be shown in its words.

#include <string>

namespace torvik::app {

// While it lives, the window system's errors on this thread are kept here (the first since
// the last `clear`). The window system has one callback for the whole process and no user
// pointer, so the listener is found through this thread's current one.
class WindowErrorListener {
public:
    WindowErrorListener();
    ~WindowErrorListener();
    WindowErrorListener(const WindowErrorListener&) = delete;
    WindowErrorListener& operator=(const WindowErrorListener&) = delete;

    void clear() { text_.clear(); }
    // The error kept, or a plain text when the window system gave none.
    std::string text() const;

private:
    friend void keep_window_error(int code, const char* description);
    std::string text_;
    WindowErrorListener* previous_;
};

}  // namespace torvik::app

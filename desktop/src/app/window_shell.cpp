#include "app/window_shell.h"

namespace torvik::app {

std::optional<std::string> run_window(const WindowOptions&, const AppCreator&, const FrameObserver&) {
    return std::string("no window system");
}

std::shared_ptr<const WindowIcon> embedded_window_icon() { return nullptr; }

}  // namespace torvik::app

// A test driver for the desktop, not part of the program: it runs the program's window path
// and reports what the window became.
//
//   torvik-probe window [--frames N] [--shot FILE] [--specimen] [torvik options]
//       opens the window as `torvik [torvik options]` does, closes it as a user would after N
//       frames (3 unless given), writes the last frame to FILE as an RGBA PNG, and prints
//       {"title", "app_id", "size", "icon", "dark", "page", "ask", "fonts", "selection_fill",
//        "frames", "first_frame_ms", "shot"} on one line. --specimen draws one sample line
//       in each font family over the page, to look at the fonts.
//
//   torvik-probe run [torvik options]
//       runs the program's window exactly as `torvik [torvik options]` does, until it is closed.
//       With TORVIK_CAPTURE=DIR set, after each frame whose record changed it writes DIR/frame.png
//       (the window's pixels) and then DIR/frame.json, each by rename: {"frame", "width", "height",
//       "dark", "job", "page", "computing", "outcome", "texts": [{"text", "color", "size"}]},
//       the texts in the order the frame drew them.

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "run_probe.h"
#include "window_probe.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (!arguments.empty() && arguments.front() == "window") {
        return torvik::probe::window(std::span(arguments).subspan(1));
    }
    if (!arguments.empty() && arguments.front() == "run") {
        return torvik::probe::run(std::span(arguments).subspan(1));
    }
    std::cerr << "usage: torvik-probe window [--frames N] [--shot FILE] [--specimen] [torvik options]\n"
                 "       torvik-probe run [torvik options]\n";
    return 2;
}

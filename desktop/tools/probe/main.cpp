// A test driver for the desktop, not part of the program: it runs the program's window path
// and reports what the window became, and runs the compute bridge's form and computation.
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
//       "dark", "job", "page", "computing", "outcome", "ask", "search", "search_selection",
//       "about_open", "reading" (the reading's capability or null), "not_read",
//       "texts": [{"text", "color", "size"}]},
//       the texts in the order the frame drew them.
//
//   torvik-probe form KEY
//       prints the form capability KEY's page opens with, or null for a key the model lacks.
//   torvik-probe compute KEY [NAME=VALUE]...
//       types each VALUE into the field NAME of KEY's form, computes it as the compute worker
//       does and prints the result, or null for a key the model lacks.
//   torvik-probe compute -
//       computes the form read from standard input, in the shape `form` prints.
//
//   torvik-probe search TEXT [LIMIT]
//       prints the search box's hits for TEXT, at most LIMIT (60 unless given), as
//       [{"key", "name", "topic", "model_display", "model", "score"}] on one line.
//   torvik-probe ask QUESTION
//       reads QUESTION as the Ask box does and prints {"reading": {...}} or {"not_read": {...}}.
//
//   torvik-probe typeset
//       typesets every equation tree at 21 and condition tree at 15.5 as the self-test does and
//       prints {"caps": [{"key", "eq_runs", "conditions", "math", "cond_math": [...]}] (keys in
//       byte order), "missing_glyphs": ["U+XXXX", ...]} on one line; each tree as {"width",
//       "ascent", "descent"} or {"message"}, an absent one as null.
//   torvik-probe typeset SIZE
//       typesets the tree read from standard input at SIZE and prints it as above.
//   torvik-probe equation KEY WIDTH
//       lays KEY's equation and conditions out as the capability header does at the available
//       width WIDTH and prints {"key", "lines": [{"size", "width", "ascent", "descent"}] or
//       "text" (the linear equation, when no tree is typeset), "conditions": [{"size", "width",
//       "ascent", "descent"} or {"text"}]}, sizes and extents as the shortest texts of floats.
//
//   torvik-probe figures DIR [KEY] [--dark] [--scale S]
//       with KEY (a capability key, or MODEL/KEY), computes its form's worked example and, when it
//       is solved, plans and renders its figures, all on one worker thread as the compute worker
//       does; without KEY, the figures of the figure request read from standard input. The theme
//       is light unless --dark, the scale 2 unless given (a finite positive number). DIR is made
//       when missing; each figure's planned document is written to DIR/SLUG.svg and its pixels
//       to DIR/SLUG.png (8-bit RGBA). Prints {"request", "figures": [{"slug", "title",
//       "caption", "width", "height", "png"}]} on one line, the last three null for a figure that
//       did not render, or null for a key the model lacks.
//   torvik-probe render OUT.png [--dark] [--scale S]
//       renders the figure document read from standard input as the figure view does, writes
//       its pixels to OUT.png and prints {"rendered": true, "width", "height"}, or prints
//       {"rendered": false} (and writes nothing) when it does not render.
//   torvik-probe rewrite [--dark]
//       prints the text the SVG parser is given for the document read from standard input, as
//       one JSON string (bytes that are not UTF-8 shown as U+FFFD).

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "ask_probe.h"
#include "compute_probe.h"
#include "equation_probe.h"
#include "figures_probe.h"
#include "form_probe.h"
#include "render_probe.h"
#include "rewrite_probe.h"
#include "run_probe.h"
#include "search_probe.h"
#include "typeset_probe.h"
#include "window_probe.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const std::string_view command = arguments.empty() ? std::string_view() : std::string_view(arguments.front());
    const auto rest = std::span(arguments).subspan(std::min<std::size_t>(arguments.size(), 1));
    if (command == "window") return torvik::probe::window(rest);
    if (command == "run") return torvik::probe::run(rest);
    if (command == "form") return torvik::probe::form(rest);
    if (command == "compute") return torvik::probe::compute(rest);
    if (command == "search") return torvik::probe::search(rest);
    if (command == "ask") return torvik::probe::ask(rest);
    if (command == "typeset") return torvik::probe::typeset(rest);
    if (command == "equation") return torvik::probe::equation(rest);
    if (command == "figures") return torvik::probe::figures(rest);
    if (command == "render") return torvik::probe::render(rest);
    if (command == "rewrite") return torvik::probe::rewrite(rest);
    std::cerr << "usage: torvik-probe window [--frames N] [--shot FILE] [--specimen] [torvik options]\n"
                 "       torvik-probe run [torvik options]\n"
                 "       torvik-probe form KEY\n"
                 "       torvik-probe compute KEY [NAME=VALUE]...\n"
                 "       torvik-probe compute - < form.json\n"
                 "       torvik-probe search TEXT [LIMIT]\n"
                 "       torvik-probe ask QUESTION\n"
                 "       torvik-probe typeset [SIZE < tree.json]\n"
                 "       torvik-probe equation KEY WIDTH\n"
                 "       torvik-probe figures DIR [KEY | MODEL/KEY] [--dark] [--scale S] [< request.json]\n"
                 "       torvik-probe render OUT.png [--dark] [--scale S] < figure.svg\n"
                 "       torvik-probe rewrite [--dark] < figure.svg\n"
                 "   (figures makes DIR when missing; S is a finite number above 0, 2 unless given)\n";
    return 2;
}

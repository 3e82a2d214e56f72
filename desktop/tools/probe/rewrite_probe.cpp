/*
 * Prints, as one JSON string, the text prepare_svg makes of the SVG read from standard input in
 * the light or dark theme. Any positional argument exits 2.
 */
#include "rewrite_probe.h"

#include <iostream>
#include <iterator>

#include "compute/svg_rewrite.h"
#include "figure_options.h"
#include "json_text.h"

namespace torvik::probe {

int rewrite(std::span<const std::string> arguments) {
    auto options = figure_options(arguments, false);
    // The document comes only from standard input, so a positional is an error even when the
    // options parsed.
    if (options && !options->positionals.empty()) options = std::unexpected("the document is read from standard input");
    if (!options) {
        std::cerr << "torvik-probe rewrite: " << options.error() << '\n';
        return 2;
    }
    const std::string svg(std::istreambuf_iterator<char>(std::cin), {});
    std::cout << qor::json::write_json(text_json(compute::prepare_svg(svg, options->dark))) << '\n';
    return 0;
}

}  // namespace torvik::probe

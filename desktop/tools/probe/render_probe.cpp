/*
 * Renders one figure document from standard input to pixels on a worker thread. It writes them as
 * a PNG to the one path given and prints a JSON report of whether the document rendered and at
 * what size. A bad option or a wrong count of positionals exits 2. A thread that did not run to
 * the end, or a file that could not be written, exits 1.
 */
#include "render_probe.h"

#include <iostream>
#include <iterator>
#include <memory>

#include "compute/desktop_services.h"
#include "figure_options.h"
#include "json/json.h"
#include "json_text.h"
#include "png_file.h"
#include "worker_thread.h"

namespace torvik::probe {

namespace {

using compute::FigureRaster;
using qor::json::JsonValue;

constexpr std::string_view command = "torvik-probe render: ";

}  // namespace

int render(std::span<const std::string> arguments) {
    auto options = figure_options(arguments, true);
    // A parse that succeeded but gave no path, or several, is turned into the same error a bad
    // option gives.
    if (options && options->positionals.size() != 1) {
        options = std::unexpected("give the PNG file to write, and only it");
    }
    if (!options) {
        std::cerr << command << options.error() << '\n';
        return 2;
    }
    const std::string svg(std::istreambuf_iterator<char>(std::cin), {});
    // On a worker thread, as the figure-redraw worker renders.
    const auto raster = on_worker_thread([&] { return compute::render_svg(svg, options->dark, options->scale); });
    // An empty result means the worker produced no value at all. That is different from a null
    // raster, which means the document did not render.
    if (!raster) {
        std::cerr << command << "the rendering thread did not start or did not finish\n";
        return 1;
    }
    JsonValue report = JsonValue::object();
    report.set("rendered", JsonValue::from_bool(*raster != nullptr));
    // A null raster leaves the report as {"rendered": false} and writes no file.
    if (const std::shared_ptr<const FigureRaster>& pixels = *raster) {
        const std::string& path = options->positionals.front();
        // The width and height are added only after the file is written, so a report with a size
        // always means a PNG exists.
        if (!write_rgba_png(path, pixels->width, pixels->height, pixels->pixels, RowOrder::top_down)) {
            std::cerr << command << "could not write " << well_formed_utf8(path) << '\n';
            return 1;
        }
        report.set("width", JsonValue::from_int(pixels->width));
        report.set("height", JsonValue::from_int(pixels->height));
    }
    std::cout << qor::json::write_json(report) << '\n';
    return 0;
}

}  // namespace torvik::probe

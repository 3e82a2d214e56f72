#include "figures_probe.h"

#include <cxxabi.h>

#include <expected>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "compute/capability_form.h"
#include "compute/compute_result.h"
#include "compute/desktop_services.h"
#include "figure_options.h"
#include "json_text.h"
#include "lib/model.h"
#include "png_file.h"
#include "worker_thread.h"

namespace torvik::probe {

namespace {

using compute::RenderedFigure;
using qor::json::JsonValue;

constexpr std::string_view command = "torvik-probe figures: ";

struct PlannedFigures {
    std::string request;
    std::vector<RenderedFigure> figures;
};

// "MODEL/KEY" names the model; a bare KEY is the program's model's. None for a model the
// program lacks.
struct CapabilityName {
    const valmora::ModelEntry* model = nullptr;
    std::string_view key;
};

std::optional<CapabilityName> capability_name(std::string_view name) {
    const std::size_t slash = name.find('/');
    if (slash == std::string_view::npos) return CapabilityName{&valmora::model_entry, name};
    for (const valmora::ModelEntry& entry : valmora::model_entries()) {
        if (entry.id == name.substr(0, slash)) return CapabilityName{&entry, name.substr(slash + 1)};
    }
    return std::nullopt;
}

// The compute worker's road: the example form computed and, when solved, its figures, both on
// this thread (the figures find the answer the computation cached here). An exception drops
// everything for the internal-error result, as the worker does. None for a key the model lacks.
std::optional<PlannedFigures> computed_figures(const CapabilityName& name, bool dark, float scale) {
    const std::optional<compute::CapabilityForm> form = compute::capability_form(name.key);
    if (!form) return std::nullopt;
    try {
        compute::ComputeResult result = compute::run_computation(*name.model, *form);
        std::vector<RenderedFigure> figures;
        if (result.solved) figures = compute::figures_for_result(name.model->pack, result.request, dark, scale);
        return PlannedFigures{std::move(result.request), std::move(figures)};
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        return PlannedFigures{compute::internal_error_result().request, {}};
    }
}

// A slug names files in the directory: it must not reach out of it.
bool is_plain_file_name(std::string_view slug) {
    return !slug.empty() && slug != "." && slug != ".." && slug.find_first_of(std::string_view("/\0", 2)) == slug.npos;
}

bool write_text_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    return !file.fail();
}

// Writes SLUG.svg and, when the figure rendered, SLUG.png; the figure's line of the report, or
// a sentence naming what could not be written.
std::expected<JsonValue, std::string> written_figure(const std::filesystem::path& directory,
                                                     const RenderedFigure& figure) {
    if (!is_plain_file_name(figure.slug)) {
        return std::unexpected("the slug \"" + well_formed_utf8(figure.slug) + "\" is not a file name");
    }
    const std::filesystem::path svg_path = directory / (figure.slug + ".svg");
    if (!write_text_file(svg_path, figure.svg)) {
        return std::unexpected("could not write " + well_formed_utf8(svg_path.string()));
    }
    JsonValue object = JsonValue::object();
    object.set("slug", text_json(figure.slug));
    object.set("title", text_json(figure.title));
    object.set("caption", text_json(figure.caption));
    if (const compute::FigureRaster* raster = figure.raster.get()) {
        const std::filesystem::path png_path = directory / (figure.slug + ".png");
        if (!write_rgba_png(png_path.string(), raster->width, raster->height, raster->pixels, RowOrder::top_down)) {
            return std::unexpected("could not write " + well_formed_utf8(png_path.string()));
        }
        object.set("width", JsonValue::from_int(raster->width));
        object.set("height", JsonValue::from_int(raster->height));
        object.set("png", text_json(png_path.string()));
    } else {
        object.set("width", JsonValue());
        object.set("height", JsonValue());
        object.set("png", JsonValue());
    }
    return object;
}

// What the command's key or request gives, planned and rendered on a worker thread: none when
// the thread does not start or finish, an empty one for a key the model lacks.
std::optional<std::optional<PlannedFigures>> planned_figures(const FigureOptions& options) {
    if (options.positionals.size() == 2) {
        const std::optional<CapabilityName> name = capability_name(options.positionals[1]);
        if (!name) return std::optional<PlannedFigures>();  // a model the program lacks: no such capability
        return on_worker_thread([&] { return computed_figures(*name, options.dark, options.scale); });
    }
    std::string request(std::istreambuf_iterator<char>(std::cin), {});
    return on_worker_thread([&] {
        std::vector<RenderedFigure> figures =
            compute::figures_for_result(valmora::model_entry.pack, request, options.dark, options.scale);
        return std::optional<PlannedFigures>(PlannedFigures{request, std::move(figures)});
    });
}

int fault(std::string_view message, int status) {
    std::cerr << command << message << '\n';
    return status;
}

}  // namespace

int figures(std::span<const std::string> arguments) {
    auto options = figure_options(arguments, true);
    if (options && (options->positionals.empty() || options->positionals.size() > 2)) {
        options = std::unexpected("give the directory to write to and at most a capability key");
    }
    if (!options) return fault(options.error(), 2);
    const std::filesystem::path directory(options->positionals.front());
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    std::error_code unread;
    if (!std::filesystem::is_directory(directory, unread)) {
        return fault("cannot make the directory " + well_formed_utf8(directory.string()) + ": " + error.message(), 2);
    }

    const std::optional<std::optional<PlannedFigures>> planned = planned_figures(*options);
    if (!planned) return fault("the worker thread did not start or did not finish", 1);
    if (!*planned) {
        std::cout << "null\n";
        return 0;
    }
    JsonValue list = JsonValue::array();
    for (const RenderedFigure& figure : (*planned)->figures) {
        std::expected<JsonValue, std::string> written = written_figure(directory, figure);
        if (!written) return fault(written.error(), 1);
        list.push_back(std::move(*written));
    }
    JsonValue report = JsonValue::object();
    report.set("request", text_json((*planned)->request));
    report.set("figures", std::move(list));
    std::cout << qor::json::write_json(report) << '\n';
    return 0;
}

}  // namespace torvik::probe

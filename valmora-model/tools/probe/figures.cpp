// The request is {"key", "inputs", "target", "budget", "ms"}. It is solved as the compute
// worker solves it, and a "SOLVED" answer with the work it took becomes the cached answer the
// planner starts from. The answer is one line:
//   {"outcome", "figures": [{"slug", "title", "caption", "svg_bytes"}], "evaluations",
//    "limit", "elapsed_ms"}
// with the solve's outcome, the budget's counters after planning and the planning's wall time.
// --fixture solves with the figure fixture pack instead of the model, --frozen-clock gives
// the budget a clock that never moves, and --out DIR writes each figure to DIR/<slug>.svg.

#include "figures.h"
#include "standard_input.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "engine/answer_object.h"
#include "engine/solve.h"
#include "figures/figure_request.h"
#include "figures/plan_figures.h"
#include "figures/testing/fixture_pack.h"
#include "figures/testing/manual_clock.h"
#include "json/json.h"
#include "lib/model.h"
#include "num/float_text.h"
#include "py/work_limit.h"

namespace probe {

namespace {

using qor::json::JsonValue;

struct FiguresOptions {
    bool fixture = false;
    bool frozen_clock = false;
    std::optional<std::filesystem::path> out;
};

std::optional<FiguresOptions> read_options(std::span<const std::string_view> arguments) {
    FiguresOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--fixture") {
            options.fixture = true;
        } else if (arguments[i] == "--frozen-clock") {
            options.frozen_clock = true;
        } else if (arguments[i] == "--out" && i + 1 < arguments.size()) {
            options.out = std::filesystem::path(arguments[++i]);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// Solves the request as the compute worker does; a solved answer becomes the cached one.
struct WorkerSolve {
    std::string outcome;
    std::optional<qor::engine::CachedAnswerHit> cached;
};

WorkerSolve solve_as_worker(const qor::pack::ModelPack& pack, const JsonValue& request) {
    const qor::engine::SolveRequest read = qor::engine::read_solve_request(request);
    const std::uint64_t before = qor::py::solve_work_counter();
    qor::engine::SolveAnswer answer = qor::engine::solve(pack, read.key, read.inputs, read.target);
    const std::uint64_t work = qor::py::solve_work_counter() - before;
    WorkerSolve solved{answer.outcome, std::nullopt};
    if (answer.outcome == qor::engine::status::solved) solved.cached = qor::engine::CachedAnswerHit{std::move(answer), work};
    return solved;
}

JsonValue figure_object(const qor::figures::Figure& figure) {
    JsonValue object = JsonValue::object();
    object.set("slug", JsonValue::from_string(figure.slug));
    object.set("title", JsonValue::from_string(figure.title));
    object.set("caption", JsonValue::from_string(figure.caption));
    object.set("svg_bytes", JsonValue::number_text(std::to_string(figure.svg.size())));
    return object;
}

bool write_figures(const std::filesystem::path& directory, const std::vector<qor::figures::Figure>& figures) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) return false;
    for (const qor::figures::Figure& figure : figures) {
        std::ofstream file(directory / (figure.slug + ".svg"), std::ios::binary);
        file << figure.svg;
        if (!file) return false;
    }
    return true;
}

}  // namespace

int figures(std::span<const std::string_view> arguments) {
    const std::optional<FiguresOptions> options = read_options(arguments);
    if (!options) {
        std::cerr << "usage: qor-probe figures [--fixture] [--frozen-clock] [--out DIR] < request.json\n";
        return 2;
    }
    const std::string text = probe::read_standard_input();
    const auto request = qor::json::parse_json(text);
    if (!request) {
        JsonValue object = qor::engine::unrecognized_request_object(request.error().message);
        object.set("figures", JsonValue::array({}));
        std::cout << qor::json::write_json(object) << '\n';
        return 0;
    }
    const qor::pack::ModelPack& pack = options->fixture ? qor::figures::testing::fixture_pack() : valmora::pack_model();
    WorkerSolve solved = solve_as_worker(pack, *request);

    const qor::figures::testing::ManualClock frozen;
    const qor::figures::MonotonicClock& clock = options->frozen_clock ? frozen : qor::figures::steady_clock();
    const auto started = std::chrono::steady_clock::now();
    const qor::figures::FigurePlan plan =
        qor::figures::plan_figures(pack, qor::figures::read_figure_request(*request), std::move(solved.cached), clock);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;

    if (options->out && !write_figures(*options->out, plan.figures)) {
        std::cerr << "qor-probe figures: cannot write the figures to " << options->out->string() << '\n';
        return 2;
    }
    JsonValue figures = JsonValue::array({});
    for (const qor::figures::Figure& figure : plan.figures) figures.push_back(figure_object(figure));
    JsonValue answer = JsonValue::object();
    answer.set("outcome", JsonValue::from_string(solved.outcome));
    answer.set("figures", std::move(figures));
    answer.set("evaluations", JsonValue::number_text(std::to_string(plan.evaluations)));
    answer.set("limit", JsonValue::number_text(std::to_string(plan.limit)));
    answer.set("elapsed_ms", JsonValue::number_text(qor::num::float_repr(std::round(elapsed.count() * 1000.0) / 1000.0)));
    std::cout << qor::json::write_json(answer) << '\n';
    return 0;
}

}  // namespace probe

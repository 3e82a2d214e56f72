// The figure step on a fuzzed request {"key", "inputs", "target", "budget", "ms"} against the
// embedded model, as the compute worker runs it: the request is solved, a solved answer is
// handed to the planner, and the planner draws at most four figures, each a well-formed XML
// document.

#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/answer_object.h"
#include "engine/solve.h"
#include "figures/budget.h"
#include "figures/figure_request.h"
#include "figures/plan_figures.h"
#include "fuzz_checks.h"
#include "json/json.h"
#include "lib/model.h"
#include "py/work_limit.h"

using namespace torvik::fuzz;

namespace {

bool well_formed_xml(std::string_view document) {
    xmlDocPtr parsed = xmlReadMemory(document.data(), static_cast<int>(document.size()), "figure.svg", nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (parsed == nullptr) return false;
    xmlFreeDoc(parsed);
    return true;
}

}  // namespace

// The program builds the model once, before the first request; so does this, outside the
// time any one input may take.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)valmora::pack_model();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto request = qor::json::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!request) return 0;
    const qor::pack::ModelPack& model = valmora::pack_model();
    const qor::engine::SolveRequest read = qor::engine::read_solve_request(*request);
    const std::uint64_t before = qor::py::solve_work_counter();
    qor::engine::SolveAnswer answer = qor::engine::solve(model, read.key, read.inputs, read.target);
    const std::uint64_t work = qor::py::solve_work_counter() - before;
    std::optional<qor::engine::CachedAnswerHit> cached;
    if (answer.outcome == qor::engine::status::solved) cached = qor::engine::CachedAnswerHit{std::move(answer), work};

    const qor::figures::FigureRequest figure_request = qor::figures::read_figure_request(*request);
    require(figure_request.inputs.size() <= qor::figures::max_figure_inputs, "a figure request keeps to its inputs");
    require(figure_request.evaluation_limit >= 1 && figure_request.evaluation_limit <= qor::figures::max_evaluations,
            "a figure request's budget lies in 1..400");
    const qor::figures::FigurePlan plan =
        qor::figures::plan_figures(model, figure_request, std::move(cached), qor::figures::steady_clock());
    require(plan.figures.size() <= 4, "a request has at most four figures");
    for (const qor::figures::Figure& figure : plan.figures) {
        require(well_formed_xml(figure.svg), "every figure is well-formed XML", figure.slug);
    }
    return 0;
}

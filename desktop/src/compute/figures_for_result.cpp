#include <utility>

#include "compute/desktop_services.h"
#include "engine/answer_cache.h"
#include "figures/figure_request.h"
#include "figures/plan_figures.h"
#include "json/json.h"

namespace torvik::compute {

namespace {

using qor::json::JsonValue;

// The planner's figures as the JSON array the window's side reads them from.
std::string figure_list_text(const std::vector<qor::figures::Figure>& figures) {
    JsonValue list = JsonValue::array();
    for (const qor::figures::Figure& figure : figures) {
        JsonValue object = JsonValue::object();
        object.set("slug", JsonValue::from_string(figure.slug));
        object.set("title", JsonValue::from_string(figure.title));
        object.set("svg", JsonValue::from_string(figure.svg));
        object.set("caption", JsonValue::from_string(figure.caption));
        list.push_back(std::move(object));
    }
    return qor::json::write_json(list);
}

std::string string_member(const JsonValue& figure, std::string_view name) {
    if (!figure.is_object()) return {};
    const JsonValue* member = figure.find(name);
    return member != nullptr && member->is_string() ? std::string(member->as_string()) : std::string();
}

// The planned figures, or none when the request is not JSON.
std::vector<qor::figures::Figure> plan_request(const qor::pack::ModelPack& model, std::string_view request_text,
                                               const qor::figures::MonotonicClock& clock) {
    const auto request = qor::json::parse_json(request_text);
    if (!request) return {};
    const qor::figures::FigureRequest figure_request = qor::figures::read_figure_request(*request);
    // The compute step has just solved this very request on this thread, as a rule: the
    // planner starts from that answer instead of solving it again.
    return qor::figures::plan_figures(model, figure_request, qor::engine::find_cached_answer(*request), clock).figures;
}

}  // namespace

std::vector<RenderedFigure> figures_for_result(const qor::pack::ModelPack& (*model)(), std::string_view request_text,
                                               bool dark, float scale) {
    return figures_for_result_with_clock(model, request_text, dark, scale, qor::figures::steady_clock());
}

std::vector<RenderedFigure> figures_for_result_with_clock(const qor::pack::ModelPack& (*model)(),
                                                          std::string_view request_text, bool dark, float scale,
                                                          const qor::figures::MonotonicClock& clock) {
    const std::string list_text = figure_list_text(plan_request(model(), request_text, clock));
    // Read back from its text, as the window would read figures handed over in JSON.
    const auto list = qor::json::parse_json(list_text);
    if (!list || !list->is_array()) return {};

    std::vector<RenderedFigure> rendered;
    rendered.reserve(list->items().size());
    for (const JsonValue& figure : list->items()) {
        RenderedFigure& record = rendered.emplace_back();
        record.svg = string_member(figure, "svg");
        record.slug = string_member(figure, "slug");
        record.title = string_member(figure, "title");
        record.caption = string_member(figure, "caption");
        record.raster = render_svg(record.svg, dark, scale);
    }
    return rendered;
}

}  // namespace torvik::compute

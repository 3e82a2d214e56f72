// A chart description is one JSON object: "chart" names what to draw, the other members are
// its arguments by their parameter names (records as objects of their fields, a point as
// [x, y], null for absent, absent members empty), and "key", "title" and "caption" make the
// figure document. The answer is {"path": text} for path_data, else {"body": text,
// "figure": {"slug", "title", "caption", "svg"} or null}.

#include "chart.h"
#include "standard_input.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "figures/bar_chart.h"
#include "figures/chart_kit.h"
#include "figures/figure.h"
#include "figures/heat_map.h"
#include "figures/line_chart.h"
#include "figures/records.h"
#include "figures/series_figure.h"
#include "figures/value_figures.h"
#include "json/json.h"

namespace probe {

namespace {

using qor::figures::AxisRecord;
using qor::figures::ChartPoint;
using qor::figures::FigureContent;
using qor::json::JsonValue;

// Stands for an absent or non-numeric number and is passed on to the figure code as is.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// The members of the description, each read as the parameter it names.
class Arguments {
public:
    // Holds only a reference, so the described JsonValue must outlive this object and everything
    // read through it.
    explicit Arguments(const JsonValue& description) : description_(description) {}

    // A member set to JSON null reads the same as a missing one.
    const JsonValue* member(std::string_view name) const {
        const JsonValue* value = description_.find(name);
        return value && !value->is_null() ? value : nullptr;
    }

    // A missing, null or non-string member reads as empty text.
    std::string text(std::string_view name) const {
        const JsonValue* value = member(name);
        return value && value->is_string() ? std::string(value->as_string()) : std::string();
    }

    double number(std::string_view name) const { return number_of(member(name)); }

    // Only a literal true counts; anything else, including a missing member, is false.
    bool flag(std::string_view name) const {
        const JsonValue* value = member(name);
        return value && value->is_bool() && value->as_bool();
    }

    // A non-object axis is absent. Inside an axis object, a missing bound reads as NaN and a
    // missing "log" as false.
    std::optional<AxisRecord> axis(std::string_view name) const {
        const JsonValue* value = member(name);
        if (!value || !value->is_object()) return std::nullopt;
        const Arguments fields(*value);
        return AxisRecord{fields.number("lo"), fields.number("hi"), fields.number("pixel_lo"),
                          fields.number("pixel_hi"), fields.flag("log")};
    }

    // A non-list member gives a shared static empty list, so the returned reference always stays
    // valid.
    const qor::json::JsonArray& list(std::string_view name) const {
        static const qor::json::JsonArray none;
        const JsonValue* value = member(name);
        return value && value->is_array() ? value->items() : none;
    }

    std::vector<std::string> texts(std::string_view name) const {
        std::vector<std::string> out;
        // Non-string items become empty strings rather than being skipped, which keeps labels
        // lined up by position.
        for (const JsonValue& item : list(name)) out.push_back(item.is_string() ? std::string(item.as_string()) : std::string());
        return out;
    }

    // Converts the number's source text with strtod, so "1e3" gives 1000; a missing or non-number
    // value gives NaN.
    static double number_of(const JsonValue* value) {
        if (!value || !value->is_number()) return not_a_number;
        return std::strtod(std::string(value->number_text()).c_str(), nullptr);
    }

    // Only a two-item array is a point; any other shape becomes an absent point rather than being
    // dropped.
    static ChartPoint point_of(const JsonValue& value) {
        if (!value.is_array() || value.items().size() != 2) return std::nullopt;
        return qor::figures::PointXY{number_of(&value.items()[0]), number_of(&value.items()[1])};
    }

private:
    const JsonValue& description_;
};

// Keeps one entry per item, absent points included, so positions match the input list.
std::vector<ChartPoint> points_of(const qor::json::JsonArray& items) {
    std::vector<ChartPoint> points;
    for (const JsonValue& item : items) points.push_back(Arguments::point_of(item));
    return points;
}

std::string axes(const Arguments& a) {
    std::string body;
    qor::figures::draw_axes(body, a.axis("x_axis"), a.axis("y_axis"), a.text("x_title"), a.text("y_title"),
                            a.text("headline"));
    return body;
}

std::string legend(const Arguments& a) {
    // An entry holds its class as a view, so the class texts are all read before any entry.
    const auto& items = a.list("entries");
    std::vector<std::string> classes;
    for (const JsonValue& item : items) classes.push_back(Arguments(item).text("class"));
    std::vector<qor::figures::LegendEntry> entries;
    for (std::size_t i = 0; i < items.size(); ++i) entries.push_back({Arguments(items[i]).text("label"), classes[i]});
    std::string body;
    qor::figures::draw_legend(body, entries);
    return body;
}

std::string line_chart(const Arguments& a) {
    std::vector<qor::figures::LineSeries> series;
    for (const JsonValue& item : a.list("series")) {
        const Arguments one(item);
        // A series keeps absent points wherever an item is not an [x, y] pair.
        series.push_back({one.text("label"), points_of(one.list("points"))});
    }
    std::vector<qor::figures::RegionMark> regions;
    for (const JsonValue& item : a.list("regions")) {
        const Arguments one(item);
        const JsonValue* label = one.member("label");
        // The label is kept only when it is a string; a missing x becomes NaN.
        regions.push_back({one.number("x"), label && label->is_string() ? std::optional<std::string>(label->as_string()) : std::nullopt});
    }
    const JsonValue* marker = a.member("marker");
    // A missing or malformed marker means no marked point.
    const ChartPoint marked = marker ? Arguments::point_of(*marker) : std::nullopt;
    return qor::figures::line_chart(series, regions, a.number("x_lo"), a.number("x_hi"), a.text("x_title"),
                                    a.text("y_title"), marked, a.text("marker_text"), a.text("headline"),
                                    a.flag("show_points"), a.flag("x_log"));
}

std::string bar_chart(const Arguments& a) {
    std::vector<qor::figures::BarGroup> groups;
    for (const JsonValue& item : a.list("groups")) {
        const Arguments group(item);
        std::vector<std::optional<double>> values;
        for (const JsonValue& value : group.list("values")) {
            // A null value becomes a missing bar, while any other non-number becomes NaN.
            values.push_back(value.is_null() ? std::nullopt : std::optional(Arguments::number_of(&value)));
        }
        groups.push_back({group.text("label"), std::move(values)});
    }
    std::vector<std::size_t> highlighted;
    for (const JsonValue& item : a.list("highlighted")) {
        const double index = Arguments::number_of(&item);
        // NaN fails both comparisons, so it is dropped along with negatives and huge values; 2.7
        // is truncated to index 2.
        if (index >= 0 && index < 1e9) highlighted.push_back(static_cast<std::size_t>(index));
    }
    return qor::figures::bar_chart(a.texts("categories"), groups, highlighted, a.text("x_title"), a.text("y_title"),
                                   a.text("headline"));
}

std::string heat_map(const Arguments& a) {
    std::vector<std::vector<double>> rows;
    for (const JsonValue& row : a.list("rows")) {
        std::vector<double> cells;
        // A row that is not a list becomes an empty row, so the number of rows still equals the
        // list length.
        if (row.is_array()) {
            for (const JsonValue& cell : row.items()) cells.push_back(Arguments::number_of(&cell));
        }
        rows.push_back(std::move(cells));
    }
    return qor::figures::heat_map(rows, a.texts("row_labels"), a.texts("column_labels"), a.text("headline"));
}

// The figure context a description gives: its outputs and summary.
struct ContextArguments {
    std::vector<qor::figures::OutputValue> outputs;
    qor::figures::FigureContext context;
};

// A missing or non-object "context" gives an empty output list and an empty summary.
ContextArguments context_of(const Arguments& a) {
    ContextArguments made;
    const JsonValue* context = a.member("context");
    if (!context || !context->is_object()) return made;
    const Arguments fields(*context);
    for (const JsonValue& item : fields.list("outputs")) {
        const Arguments output(item);
        const JsonValue* value = output.member("value");
        // A missing or null "value" becomes a default JsonValue.
        made.context.outputs.push_back(
            {output.text("symbol"), output.text("unit"), output.text("meaning"), value ? *value : JsonValue()});
    }
    made.context.summary = fields.text("summary");
    return made;
}

// The same range rule as the highlighted indices: NaN, negative or at least 1e9 gives 0; 3.9 gives
// 3.
std::size_t count_of(const Arguments& a, std::string_view name) {
    const double count = a.number(name);
    return count >= 0 && count < 1e9 ? static_cast<std::size_t>(count) : 0;
}

using BodyChart = std::function<std::string(const Arguments&)>;
using ContentChart = std::function<std::optional<FigureContent>(const Arguments&)>;

// Built once on first use. std::less<> makes lookups transparent, so find can take other string
// types without building a std::string.
const std::map<std::string, BodyChart, std::less<>>& body_charts() {
    static const std::map<std::string, BodyChart, std::less<>> charts{
        {"axes", axes}, {"legend", legend}, {"line_chart", line_chart}, {"bar_chart", bar_chart}, {"heat_map", heat_map}};
    return charts;
}

// These charts build their own FigureContent from the description's context rather than wrapping a
// drawn body.
const std::map<std::string, ContentChart, std::less<>>& content_charts() {
    static const std::map<std::string, ContentChart, std::less<>> charts{
        {"series_figure", [](const Arguments& a) { return qor::figures::series_figure(context_of(a).context); }},
        {"values_bar_figure",
         [](const Arguments& a) { return qor::figures::values_bar_figure(context_of(a).context, count_of(a, "min_count")); }},
        {"side_by_side_values",
         [](const Arguments& a) { return qor::figures::side_by_side_values(context_of(a).context, count_of(a, "min_count")); }},
    };
    return charts;
}

// When write_svg leaves the list empty, the answer's "figure" is null; otherwise only the first
// figure is reported.
JsonValue figure_json(const Arguments& a, std::optional<FigureContent> content) {
    std::vector<qor::figures::Figure> figures;
    // A present non-string "key" yields empty text; only a missing or null key falls back to
    // "chart".
    const std::string key = a.member("key") ? a.text("key") : "chart";
    qor::figures::write_svg("", key, figures, std::move(content));
    if (figures.empty()) return JsonValue();
    JsonValue figure = JsonValue::object();
    figure.set("slug", JsonValue::from_string(figures[0].slug));
    figure.set("title", JsonValue::from_string(figures[0].title));
    figure.set("caption", JsonValue::from_string(figures[0].caption));
    figure.set("svg", JsonValue::from_string(figures[0].svg));
    return figure;
}

}  // namespace

// Reads the whole of standard input. It exits with 2 when the description is not an object or the
// chart is unknown, and prints one JSON line and returns 0 otherwise.
int chart() {
    const std::string text = probe::read_standard_input();
    const auto description = qor::json::parse_json(text);
    if (!description || !description->is_object()) {
        std::cerr << "qor-probe chart: the description must be one JSON object\n";
        return 2;
    }
    const Arguments arguments(*description);
    // A missing "chart" gives an empty name, which matches no chart and ends in the unknown-chart
    // error.
    const std::string name = arguments.text("chart");

    JsonValue answer = JsonValue::object();
    if (name == "path_data") {
        // A missing axis is replaced by a value-initialized AxisRecord.
        const AxisRecord none{};
        answer.set("path", JsonValue::from_string(qor::figures::path_data(
                               points_of(arguments.list("points")), arguments.axis("x_axis").value_or(none),
                               arguments.axis("y_axis").value_or(none))));
    } else if (const auto body_chart = body_charts().find(name); body_chart != body_charts().end()) {
        std::string body = body_chart->second(arguments);
        std::optional<FigureContent> content;
        // An empty body passes no content to figure_json.
        if (!body.empty()) content = FigureContent{arguments.text("title"), body, arguments.text("caption")};
        answer.set("body", JsonValue::from_string(std::move(body)));
        answer.set("figure", figure_json(arguments, std::move(content)));
    } else if (const auto content_chart = content_charts().find(name); content_chart != content_charts().end()) {
        // The body is the content's body, or empty when the chart yields no content.
        std::optional<FigureContent> content = content_chart->second(arguments);
        answer.set("body", JsonValue::from_string(content ? content->body : std::string()));
        answer.set("figure", figure_json(arguments, std::move(content)));
    } else {
        std::cerr << "qor-probe chart: unknown chart \"" << name << "\"\n";
        return 2;
    }
    std::cout << qor::json::write_json(answer) << '\n';
    return 0;
}

}  // namespace probe

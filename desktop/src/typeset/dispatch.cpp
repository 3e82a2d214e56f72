#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "num/decimal_literal.h"
#include "typeset/characters.h"
#include "typeset/math_layout.h"
#include "typeset/node_access.h"

// Every node is laid out here by its tag; each construction has its own file. A tree the
// checker would refuse still lays out: what is missing or of the wrong kind reads as absent.

namespace torvik::typeset {

namespace {

using qor::json::JsonValue;

// A number's value as a 32-bit float: beyond the float range an infinity of its sign, as the
// hardware rounds, without the undefined conversion of an out-of-range double.
float number_as_float(const JsonValue& value) {
    const std::optional<double> number = qor::num::read_decimal_literal(value.number_text());
    if (!number) return 0.0F;
    // The midpoint between the largest float and 2^128: from there on the nearest is infinity.
    constexpr double overflow = 0x1.ffffffp127;
    if (std::fabs(*number) >= overflow) return *number > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(*number);
}

MathBox layout_space(const JsonValue& node, const MathStyle& style) {
    const JsonValue* ems = node_argument(node, 0);
    const float value = ems != nullptr && ems->is_number() ? number_as_float(*ems) : 0.0F;
    return space_box(value * style.size);
}

// The bar is left out only for a third argument written as the integer zero; 0.0 keeps it.
bool fraction_has_bar(const JsonValue& node) {
    const JsonValue* bar = node_argument(node, 2);
    if (bar == nullptr || !bar->is_number()) return true;
    const std::string_view text = bar->number_text();
    return text != "0" && text != "-0";
}

// A limit of a big operator: absent when the argument is missing or null.
const JsonValue* limit_argument(const JsonValue& node, std::size_t k) {
    const JsonValue* limit = node_argument(node, k);
    return limit != nullptr && !limit->is_null() ? limit : nullptr;
}

MathBox layout_run_node(const MathContext& context, const JsonValue& node, Family family, const MathStyle& style) {
    return layout_text_run(context.fonts, argument_text(node, 0), family, style.size, context.math_colour);
}

MathBox layout_identifier(const MathContext& context, const JsonValue& node, const MathStyle& style) {
    MathBox box = layout_run_node(context, node, Family::math_italic, style);
    box.single_letter = character_count(argument_text(node, 0)) == 1;
    return box;
}

MathBox layout_row_node(const MathContext& context, const JsonValue& node, const MathStyle& style) {
    const JsonValue* list = node_argument(node, 0);
    if (list == nullptr || !list->is_array()) return layout_row(context, {}, style);
    return layout_row(context, list->items(), style);
}

MathBox layout_delimited_node(const MathContext& context, const JsonValue& node, const MathStyle& style) {
    MathBox body = layout_math_node(context, node_argument_or_null(node, 2), style);
    return layout_delimited(context.fonts, context.math_colour, argument_text(node, 0), argument_text(node, 1),
                            std::move(body), style.size);
}

MathBox layout_matrix_node(const MathContext& context, const JsonValue& node, const MathStyle& style) {
    const JsonValue* alignment = node_argument(node, 3);
    const std::string_view columns = alignment != nullptr && alignment->is_string() ? alignment->as_string() : "c";
    return layout_matrix(context, node_argument_or_null(node, 0), argument_text(node, 1), argument_text(node, 2),
                         columns, style);
}

}  // namespace

MathStyle script_style(const MathStyle& style) noexcept {
    return {.size = std::max(0.71F * style.size, 0.5F * style.base_size), .base_size = style.base_size, .display = false};
}

MathBox layout_math_node(const MathContext& context, const JsonValue& node, const MathStyle& style) {
    const std::optional<std::string_view> tag = node_tag(node);
    if (!tag) return {};
    if (*tag == "^_") {
        return layout_scripts(context, node_argument_or_null(node, 0), node_argument(node, 1), node_argument(node, 2),
                              style);
    }
    if (tag->size() != 1) return {};
    switch (tag->front()) {
        case 'n':
        case 'o':
        case 'p':
        case 'r': return layout_run_node(context, node, Family::math, style);
        case 'k': return layout_run_node(context, node, Family::math_bold, style);
        case 'i': return layout_identifier(context, node, style);
        case 't':
            return layout_text_run(context.fonts, argument_text(node, 0), Family::prose, 0.94F * style.size,
                                   context.prose_colour);
        case 's': return layout_space(node, style);
        case 'g': return layout_row_node(context, node, style);
        case 'f':
            return layout_fraction(context, node_argument_or_null(node, 0), node_argument_or_null(node, 1),
                                   fraction_has_bar(node), style);
        case 'q': return layout_radical(context, node_argument_or_null(node, 0), node_argument(node, 1), style);
        case 'a': return layout_accent(context, argument_text(node, 0), node_argument_or_null(node, 1), style);
        case 'd': return layout_delimited_node(context, node, style);
        case 'L':
            return layout_big_operator(context, argument_text(node, 0), limit_argument(node, 1), limit_argument(node, 2),
                                       style);
        case '^': return layout_scripts(context, node_argument_or_null(node, 0), nullptr, node_argument(node, 1), style);
        case '_': return layout_scripts(context, node_argument_or_null(node, 0), node_argument(node, 1), nullptr, style);
        case 'm': return layout_matrix_node(context, node, style);
        default: return {};
    }
}

qor::json::JsonValue group_node(std::vector<qor::json::JsonValue> nodes) {
    qor::json::JsonArray row;
    row.reserve(2);
    row.push_back(JsonValue::from_string("g"));
    row.push_back(JsonValue::array(std::move(nodes)));
    return JsonValue::array(std::move(row));
}

}  // namespace torvik::typeset

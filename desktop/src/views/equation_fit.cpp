// Fitting equations and conditions to the header's width: breaking a wide equation into
// lines and choosing the size each line or condition is drawn at.

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "math/check_math_tree.h"
#include "num/decimal_literal.h"
#include "views/equation_view.h"

namespace torvik::views {

namespace {

using qor::json::JsonValue;

// A space at least this many em wide is where an equation may be broken.
constexpr float break_space_em = 0.99F;

// A tagged node is an array of at least two items whose first is the tag string, so ["g"] alone is
// not tagged.
bool has_tag(const JsonValue& node, std::string_view tag) {
    if (!node.is_array() || node.items().size() < 2) return false;
    const JsonValue& head = node.items().front();
    return head.is_string() && head.as_string() == tag;
}

bool is_group(const JsonValue& node) { return has_tag(node, "g") && node.items()[1].is_array(); }

// Compared as the engine reads a space's width, a number taken as a float; a width of 1 em or
// more is wide whatever its size, and is not converted.
bool is_break_space(const JsonValue& node) {
    if (!has_tag(node, "s") || !node.items()[1].is_number()) return false;
    const std::optional<double> em = qor::num::read_decimal_literal(node.items()[1].number_text());
    if (!em) return false;
    // For example, a width of 0.99 breaks and 0.5 does not; zero and negative widths never break.
    return *em >= 1.0 || (*em > 0.0 && static_cast<float>(*em) >= break_space_em);
}

// The join is ["s", 1], a space of exactly 1 em.
JsonValue join_space() { return JsonValue::array({JsonValue::from_string("s"), JsonValue::from_int(1)}); }

typeset::MathStyle display_style(float size) { return {.size = size, .base_size = size, .display = true}; }

typeset::MathStyle text_style(float size) { return {.size = size, .base_size = size, .display = false}; }

}  // namespace

float fit_width(float available) noexcept { return available >= narrowest_fit ? available : narrowest_fit; }

std::vector<JsonValue> equation_pieces(const JsonValue& root) {
    // A root that is not a group is never broken and stays one piece.
    if (!is_group(root)) return {root};
    std::vector<JsonValue> pieces;
    std::vector<JsonValue> run;
    for (const JsonValue& child : root.items()[1].items()) {
        // A break space met while the run is empty is kept as content: for children [a, s, s, b]
        // the pieces are [a] and [s, b], so the second space starts the next piece.
        if (!run.empty() && is_break_space(child)) {
            pieces.push_back(typeset::group_node(std::exchange(run, {})));
        } else {
            run.push_back(child);
        }
    }
    // A trailing break space leaves the run empty, so no empty piece is added at the end.
    if (!run.empty()) pieces.push_back(typeset::group_node(std::move(run)));
    return pieces;
}

// For example, with fit 300 and widths [100, 150, 120]: 21+100+150 = 271 fits, so the first line
// takes two pieces; 21+271+120 = 412 does not, so the counts are [2, 1]. A piece wider than fit
// still gets a line of its own, and no widths give no lines.
std::vector<std::size_t> pack_pieces(std::span<const float> widths, float fit) {
    std::vector<std::size_t> counts;
    float used = 0.0F;  // the current line's width, joins included
    for (const float width : widths) {
        if (!counts.empty() && equation_size + used + width <= fit) {
            ++counts.back();
            used += equation_size + width;
        } else {
            counts.push_back(1);
            used = width;
        }
    }
    return counts;
}

JsonValue line_node(std::span<const JsonValue> pieces) {
    std::vector<JsonValue> items;
    items.reserve(pieces.size() * 2);
    for (const JsonValue& piece : pieces) {
        if (!items.empty()) items.push_back(join_space());
        items.push_back(piece);
    }
    return typeset::group_node(std::move(items));
}

float line_size(float width, float fit) noexcept {
    // The negated test counts a width that is not a number as fitting. For example, width 350 at
    // fit 300 gives 21*300/350 = 18, while width 600 gives the floor share, 21*0.7 = 14.7.
    if (!(width > fit)) return equation_size;
    return equation_size * std::max(fit / width, equation_floor_share);
}

float condition_fit_size(float width, float fit) noexcept {
    if (!(width > fit)) return condition_size;
    // For example, width 400 at fit 300 gives 15.5*0.75 = 11.625, exactly the floor; any wider
    // condition stays at that size.
    return std::max(condition_size * fit / width, condition_floor_size);
}

std::string equation_text(std::span<const data::EquationRun> eq) {
    std::string text;
    for (const data::EquationRun& run : eq) text += run.text;
    return text;
}

std::string condition_text(const JsonValue& condition) {
    return condition.is_string() ? std::string(condition.as_string()) : qor::json::write_json(condition);
}

typeset::MathContext math_context(ImGuiContext& gui, app::Rgb ink) {
    return {.fonts = typeset::math_fonts(gui), .math_colour = ink, .prose_colour = ink};
}

typeset::MathBox layout_with_fonts(ImGuiContext& gui, app::Rgb ink, const JsonValue& node, float size, bool display) {
    return typeset::layout_math_node(math_context(gui, ink), node, display ? display_style(size) : text_style(size));
}

std::vector<FittedBox> equation_lines(const typeset::MathContext& context, const JsonValue& tree, float available) {
    const float fit = fit_width(available);
    std::vector<FittedBox> lines;
    typeset::MathBox whole = typeset::layout_math_node(context, tree, display_style(equation_size));
    // An equation that fits whole is drawn as one line at full size and is never broken.
    if (whole.width <= fit) {
        lines.push_back({equation_size, std::move(whole)});
        return lines;
    }
    // Only the pieces' widths are kept: each line is laid out again as a whole.
    const std::vector<JsonValue> pieces = equation_pieces(tree);
    std::vector<float> widths;
    widths.reserve(pieces.size());
    for (const JsonValue& piece : pieces) {
        widths.push_back(typeset::layout_math_node(context, piece, display_style(equation_size)).width);
    }
    std::size_t first = 0;
    for (const std::size_t count : pack_pieces(widths, fit)) {
        const JsonValue line = line_node(std::span(pieces).subspan(first, count));
        first += count;
        FittedBox fitted{equation_size, typeset::layout_math_node(context, line, display_style(equation_size))};
        // A line can still be too wide when a single piece exceeds fit, or when the laid-out joins
        // differ from the packing's estimate; it is then shrunk and laid out again at the smaller
        // size.
        if (fitted.box.width > fit) {
            fitted.size = line_size(fitted.box.width, fit);
            fitted.box = typeset::layout_math_node(context, line, display_style(fitted.size));
        }
        lines.push_back(std::move(fitted));
    }
    return lines;
}

FittedBox condition_box(const typeset::MathContext& context, const JsonValue& tree, float available) {
    const float fit = fit_width(available);
    FittedBox fitted{condition_size, typeset::layout_math_node(context, tree, text_style(condition_size))};
    // Only the size changes here; a condition still wider than fit at its floor is left for the
    // drawing code to clip.
    if (fitted.box.width > fit) {
        fitted.size = condition_fit_size(fitted.box.width, fit);
        fitted.box = typeset::layout_math_node(context, tree, text_style(fitted.size));
    }
    return fitted;
}

const JsonValue* accepted_equation_tree(const data::CapData& cap) {
    // Any truthy result from the checker counts as a refusal, so only a tree it passes is
    // returned.
    if (!cap.math || math::check_math_tree(*cap.math)) return nullptr;
    return &*cap.math;
}

const JsonValue* accepted_condition_tree(const data::CapData& cap, std::size_t index) {
    // With fewer trees than conditions, the later conditions get no tree and fall back to their
    // text.
    if (index >= cap.cond_math.size()) return nullptr;
    const std::optional<JsonValue>& tree = cap.cond_math[index];
    if (!tree || math::check_math_tree(*tree)) return nullptr;
    return &*tree;
}

}  // namespace torvik::views

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "typeset/math_layout.h"
#include "typeset/node_access.h"

// Scripts beside a base: the superscript raised, the subscript lowered, both kept clear of
// each other. A prime written as a superscript is set close beside the base instead, and the
// rest of that superscript, if any, goes on as the superscript.

namespace torvik::typeset {

namespace {

using qor::json::JsonValue;

// The prime of a node ["r", p], p one of the three primes; nothing for any other value.
std::optional<std::string_view> prime_of(const JsonValue& node) {
    if (node_tag(node) != std::optional<std::string_view>("r")) return std::nullopt;
    const std::string_view text = argument_text(node, 0);
    if (text == "′" || text == "″" || text == "‴") return text;
    return std::nullopt;
}

// A superscript that opens with a prime: the prime, and the rest of the superscript as a row
// of its own when anything follows it.
struct LeadingPrime {
    std::string_view prime;
    std::optional<JsonValue> rest;
};

std::optional<LeadingPrime> leading_prime(const JsonValue& superscript) {
    if (const std::optional<std::string_view> prime = prime_of(superscript)) return LeadingPrime{*prime, std::nullopt};
    if (node_tag(superscript) != std::optional<std::string_view>("g")) return std::nullopt;
    const JsonValue* list = node_argument(superscript, 0);
    if (list == nullptr || !list->is_array() || list->items().empty()) return std::nullopt;
    const std::optional<std::string_view> prime = prime_of(list->items().front());
    if (!prime) return std::nullopt;
    if (list->items().size() == 1) return LeadingPrime{*prime, std::nullopt};
    std::vector<JsonValue> rest(list->items().begin() + 1, list->items().end());
    return LeadingPrime{*prime, group_node(std::move(rest))};
}

}  // namespace

MathBox layout_scripts(const MathContext& context, const JsonValue& base, const JsonValue* subscript,
                       const JsonValue* superscript, const MathStyle& style) {
    // Scripts on a big operator are its limits.
    if (node_tag(base) == std::optional<std::string_view>("L")) {
        return layout_big_operator(context, argument_text(base, 0), subscript, superscript, style);
    }

    const float s = style.size;
    MathBox box = layout_math_node(context, base, style);
    bool italic = box.single_letter;

    // Kept alive here while `superscript` may point into it.
    std::optional<LeadingPrime> primed = superscript != nullptr ? leading_prime(*superscript) : std::nullopt;
    if (primed) {
        MathBox prime = layout_text_run(context.fonts, primed->prime, Family::math, 0.92F * s, context.math_colour);
        const float gap = italic ? 0.17F * s : 0.04F * s;
        const float prime_width = prime.width;
        place_box(box, std::move(prime), box.width + gap, -0.06F * s);
        box.width = box.width + gap + prime_width;
        superscript = primed->rest ? &*primed->rest : nullptr;
        italic = false;
        if (superscript == nullptr && subscript == nullptr) {
            box.single_letter = false;
            return box;
        }
    }

    const MathStyle script = script_style(style);
    std::optional<MathBox> sub;
    std::optional<MathBox> sup;
    if (subscript != nullptr) sub = layout_math_node(context, *subscript, script);
    if (superscript != nullptr) sup = layout_math_node(context, *superscript, script);

    float raise = 0.0F;
    if (sup) raise = std::max({0.42F * s, box.ascent - 0.3F * s, sup->descent + 0.25F * s});
    float drop = 0.0F;
    if (sub) {
        drop = std::max({0.18F * s, box.descent + 0.06F * s, sub->ascent - 0.55F * s});
        if (sup) {
            drop = std::max(drop, 0.25F * s);
            const float clearance = (raise - sup->descent) - (sub->ascent - drop);
            if (clearance < 0.12F * s) drop += 0.12F * s - clearance;
        }
    }

    // A single italic letter leans right, so its superscript stands further off.
    const float sup_gap = italic ? 0.06F * s : 0.02F * s;
    const float sub_gap = 0.02F * s;
    const float base_width = box.width;
    float extra = 0.0F;
    if (sup) {
        extra = std::max(extra, sup_gap + sup->width);
        place_box(box, std::move(*sup), base_width + sup_gap, -raise);
    }
    if (sub) {
        extra = std::max(extra, sub_gap + sub->width);
        place_box(box, std::move(*sub), base_width + sub_gap, drop);
    }
    box.width = base_width + extra + 0.04F * s;
    box.single_letter = false;
    return box;
}

}  // namespace torvik::typeset

#include <optional>
#include <string_view>

#include "text/utf8.h"
#include "typeset/characters.h"
#include "typeset/math_layout.h"
#include "typeset/node_access.h"

// A row sets its nodes side by side on one baseline. Operators take space on both sides unless
// they read as a sign (a minus at the start or after an opening bracket); punctuation is
// followed by a thin space; a function name is kept apart from the operand beside it.

namespace torvik::typeset {

namespace {

using qor::json::JsonValue;

// Operators that stand between two operands, and so lose their space when nothing precedes
// them to stand between.
constexpr std::u32string_view binary_operators = U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔";

constexpr float relation_space = 0.28F;
constexpr float binary_space = 0.22F;
constexpr float script_spacing = 0.6F;  // operator spaces where display spacing is off
constexpr float punctuation_space = 0.17F;
constexpr float function_space = 0.2F;

bool is_one_of(std::string_view kind, std::initializer_list<std::string_view> kinds) {
    for (const std::string_view k : kinds) {
        if (kind == k) return true;
    }
    return false;
}

// What a previous item leaves for an operator to follow: none at the start of the row.
bool is_unary_context(const std::optional<std::string_view>& previous) {
    return !previous || is_one_of(*previous, {"open", "o", "p", "s"});
}

float operator_factor(std::string_view text, bool unary) {
    std::size_t at = 0;
    if (text.empty()) return relation_space;
    const char32_t first = qor::text::next_code_point(text, at);
    if (at != text.size()) return relation_space;
    if (binary_operators.find(first) != std::u32string_view::npos) return unary ? 0.0F : binary_space;
    return relation_space;
}

// Items after which a function name keeps its distance.
bool separates_function_before(std::string_view kind) {
    return is_one_of(kind, {"close", "^_", "^", "_", "a", "d", "f", "g", "i", "k", "n", "q"});
}

// Nodes before which a function name keeps its distance.
bool separates_function_after(const JsonValue* next) {
    if (next == nullptr) return false;
    const std::optional<std::string_view> tag = node_tag(*next);
    return tag && is_one_of(*tag, {"^_", "^", "_", "a", "d", "f", "g", "i", "k", "n", "q"});
}

std::string_view kind_after(const JsonValue& node, std::string_view tag) {
    if (tag == "r") {
        const std::string_view text = argument_text(node, 0);
        if (text == "(" || text == "[" || text == "{") return "open";
        if (text == ")" || text == "]" || text == "}") return "close";
    }
    return tag;
}

class RowBuilder {
public:
    RowBuilder(const MathContext& context, const MathStyle& style)
        : context_(context), style_(style), display_spacing_(style.size >= 0.99F * style.base_size || style.display) {}

    void add(const JsonValue& node, std::string_view tag, const JsonValue* next) {
        const float s = style_.size;
        if (tag == "o") {
            add_operator(argument_text(node, 0));
            previous_ = "o";
            return;
        }
        const bool function_name = tag == "r" && is_function_name(argument_text(node, 0));
        if (function_name && previous_ && separates_function_before(*previous_)) x_ += function_space * s;
        append(layout_math_node(context_, node, style_));
        if (tag == "p") x_ += punctuation_space * s;
        if (function_name && separates_function_after(next)) x_ += function_space * s;
        previous_ = kind_after(node, tag);
    }

    MathBox finish() && {
        row_.width = x_;
        row_.single_letter = false;
        return std::move(row_);
    }

private:
    void add_operator(std::string_view text) {
        float side = operator_factor(text, is_unary_context(previous_)) * style_.size;
        if (!display_spacing_) side = side * script_spacing;
        x_ += side;
        append(layout_text_run(context_.fonts, text, Family::math, style_.size, context_.math_colour));
        x_ += side;
    }

    void append(MathBox box) {
        const float width = box.width;
        place_box(row_, std::move(box), x_, 0.0F);
        x_ += width;
    }

    const MathContext& context_;
    MathStyle style_;
    bool display_spacing_;
    MathBox row_;
    float x_ = 0.0F;
    std::optional<std::string_view> previous_;  // the kind of the previous item; none at the start
};

}  // namespace

MathBox layout_row(const MathContext& context, std::span<const JsonValue> nodes, const MathStyle& style) {
    RowBuilder row(context, style);
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        // What is not a node is passed over and leaves the previous item's kind as it was.
        const std::optional<std::string_view> tag = node_tag(nodes[k]);
        if (!tag) continue;
        row.add(nodes[k], *tag, k + 1 < nodes.size() ? &nodes[k + 1] : nullptr);
    }
    return std::move(row).finish();
}

}  // namespace torvik::typeset

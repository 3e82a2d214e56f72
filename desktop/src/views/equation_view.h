#pragma once

// The capability header's typeset equation and condition rows. A wide equation is broken at
// its wide spaces into lines, and a line or condition still too wide is drawn smaller, down to
// a floor below which it is clipped instead. A tree that is missing or refused by the checker
// leaves the descriptor's plain text in its place.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "app/palette.h"
#include "data/model_descriptor.h"
#include "json/json.h"
#include "typeset/math_box.h"
#include "typeset/math_layout.h"
#include "ui/text_layout.h"

struct ImGuiContext;

namespace torvik::views {

// The size an equation is typeset at when it fits, and the smallest share of it a line shrinks to.
inline constexpr float equation_size = 21.0F;
inline constexpr float equation_floor_share = 0.7F;
// The same for a condition, whose floor is a size of its own (75% of it).
inline constexpr float condition_size = 15.5F;
inline constexpr float condition_floor_size = 11.625F;
// The narrowest width anything is fitted to.
inline constexpr float narrowest_fit = 80.0F;
// The fallback text's sizes: ordinary runs and raised or lowered ones.
inline constexpr float equation_text_size = 20.0F;
inline constexpr float equation_script_size = 13.2F;

// --- Fitting, without fonts -----------------------------------------------------------------

// The width to fit to: the available width, never below 80 (a width that is not a number too).
float fit_width(float available) noexcept;

// The pieces an equation may be broken into: a root group's children cut at each space of at
// least 0.99 em met after something else (the space dropped), each run a group of its own; any
// other root is one piece.
std::vector<qor::json::JsonValue> equation_pieces(const qor::json::JsonValue& root);

// How many pieces of the given widths go on each line, filling lines greedily: a line's first
// piece is always taken, and a further one only when it fits after a join of 1 em at the
// equation's size.
std::vector<std::size_t> pack_pieces(std::span<const float> widths, float fit);

// One line's node: its pieces side by side, joined by spaces of 1 em.
qor::json::JsonValue line_node(std::span<const qor::json::JsonValue> pieces);

// The size a line of `width` (laid out at the equation's size) is drawn at to fit `fit`.
float line_size(float width, float fit) noexcept;

// The size a condition of `width` (laid out at the condition's size) is drawn at to fit `fit`.
float condition_fit_size(float width, float fit) noexcept;

// The linear equation's runs as one text.
std::string equation_text(std::span<const data::EquationRun> eq);

// A condition as shown without its tree: a text as it is, any other value as compact JSON.
std::string condition_text(const qor::json::JsonValue& condition);

// --- Laying out with the fonts --------------------------------------------------------------

// The engine's fonts of `gui`, with one ink for formulas and prose alike.
typeset::MathContext math_context(ImGuiContext& gui, app::Rgb ink);

// `node` typeset with the fonts of `gui` (which has run its first frame) at `size`.
typeset::MathBox layout_with_fonts(ImGuiContext& gui, app::Rgb ink, const qor::json::JsonValue& node, float size,
                                   bool display);

struct FittedBox {
    float size = 0.0F;
    typeset::MathBox box;
};

// The lines of an accepted equation tree fitted to the available width.
std::vector<FittedBox> equation_lines(const typeset::MathContext& context, const qor::json::JsonValue& tree,
                                      float available);

// An accepted condition tree fitted to the available width.
FittedBox condition_box(const typeset::MathContext& context, const qor::json::JsonValue& tree, float available);

// The equation's tree when the checker accepts it.
const qor::json::JsonValue* accepted_equation_tree(const data::CapData& cap);

// The tree of condition `index` when there is one and the checker accepts it.
const qor::json::JsonValue* accepted_condition_tree(const data::CapData& cap, std::size_t index);

// The linear equation laid out as text, wrapped at `wrap_width`: raised runs at the top of
// their line, lowered runs at its bottom, the rest in between.
ui::TextLayout equation_text_layout(std::span<const data::EquationRun> eq, app::Rgb colour, float wrap_width);

// --- Drawing --------------------------------------------------------------------------------

// The content of the equation frame: the typeset lines, or the linear equation as text.
void paint_equation(const data::CapData& cap, const app::Palette& palette);

// The content of one condition row: a bullet, then the typeset tree or the condition's text.
void equation_widget(app::Rgb text, app::Rgb accent, const qor::json::JsonValue* tree,
                     const qor::json::JsonValue& condition);

}  // namespace torvik::views

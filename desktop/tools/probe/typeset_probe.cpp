/*
 * Typesets math trees without a window and prints their measured extents as JSON. With no argument
 * it walks every capability's equation and condition trees through the self-test's tally. For each
 * capability key it records each tree's extent or refusal message. It also gathers every character
 * the chosen fonts have no glyph for, both from the typeset trees and from the plain equation runs
 * and condition labels. With one size argument it typesets a single tree read from standard input.
 * Bad arguments or bad input exit 2.
 */
#include "typeset_probe.h"

#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "app/fonts.h"
#include "data/model_descriptor.h"
#include "json/json.h"
#include "json_text.h"
#include "lib/model.h"
#include "selftest/formula_tally.h"
#include "text/utf8.h"
#include "typeset/headless_fonts.h"
#include "typeset/paint_math.h"

namespace torvik::probe {

namespace {

using qor::json::JsonValue;
using typeset::BoxExtent;

constexpr std::string_view command = "torvik-probe typeset: ";

// A tree that typeset becomes {"width", "ascent", "descent"} as shortest float texts. A refused
// tree becomes {"message"} with the refusal's text.
JsonValue check_json(const std::variant<BoxExtent, std::string>& checked) {
    JsonValue object = JsonValue::object();
    if (const auto* extent = std::get_if<BoxExtent>(&checked)) {
        object.set("width", f32_json(extent->width));
        object.set("ascent", f32_json(extent->ascent));
        object.set("descent", f32_json(extent->descent));
    } else {
        object.set("message", text_json(std::get<std::string>(checked)));
    }
    return object;
}

// The characters that a font would draw as its fallback glyph, gathered over every text drawn.
class GlyphCoverage {
public:
    // The set keeps each missing character once, however often it is drawn.
    void check(const ImFont* font, std::string_view text) {
        for (std::size_t position = 0; position < text.size();) {
            const char32_t code_point = qor::text::next_code_point(text, position);
            if (!has_glyph(font, code_point)) missing_.insert(code_point);
        }
    }

    // Every text run the formula is drawn with, in the font the layout chose for it.
    void check(const typeset::MathBox& box) {
        for (const typeset::MathItem& item : box.items) {
            if (const auto* text = std::get_if<typeset::TextItem>(&item)) check(text->font, text->text);
        }
    }

    JsonValue json() const {
        JsonValue list = JsonValue::array();
        for (const char32_t code_point : missing_) {
            char name[16];
            // Written with at least four uppercase hex digits: 0x3B1 gives "U+03B1" and 0x1D44E
            // gives "U+1D44E". The set yields them in ascending order.
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
            list.push_back(JsonValue::from_string(name));
        }
        return list;
    }

private:
    static bool has_glyph(const ImFont* font, char32_t code_point) {
        // A code point past what ImWchar holds counts as missing, since the narrowing cast would
        // look up some other character. FindGlyphNoFallback gives null rather than the fallback
        // glyph.
        if (font == nullptr || code_point > IM_UNICODE_CODEPOINT_MAX) return false;
        return font->FindGlyphNoFallback(static_cast<ImWchar>(code_point)) != nullptr;
    }

    std::set<char32_t> missing_;
};

// The check of each tree of one capability, as JSON: null for a tree the capability lacks.
struct CapabilityChecks {
    JsonValue math;
    // One slot per condition tree, sized before the tally so a condition index lands in its place.
    // A slot the tally never reaches stays null.
    std::vector<JsonValue> cond_math;
};

// Takes the checks by value and moves their trees into the object. The plain texts are checked
// here, in key order, after the tally has already checked every typeset tree.
JsonValue capability_json(ImFont* prose, std::string_view key, const data::CapData& cap, CapabilityChecks checks,
                          GlyphCoverage& coverage) {
    JsonValue object = JsonValue::object();
    object.set("key", text_json(key));
    object.set("eq_runs", JsonValue::from_int(static_cast<std::int64_t>(cap.eq.size())));
    object.set("conditions", JsonValue::from_int(static_cast<std::int64_t>(cap.conditions.size())));
    object.set("math", std::move(checks.math));
    JsonValue conditions = JsonValue::array();
    for (JsonValue& tree : checks.cond_math) conditions.push_back(std::move(tree));
    object.set("cond_math", std::move(conditions));
    // The plain texts shown in the proportional family: the equation's runs, and a condition
    // without a tree (or whose tree is refused) as its label.
    for (const data::EquationRun& run : cap.eq) coverage.check(prose, run.text);
    // Only string conditions are checked as plain text. Any other condition value adds no
    // characters here.
    for (const JsonValue& condition : cap.conditions) {
        if (condition.is_string()) coverage.check(prose, condition.as_string());
    }
    return object;
}

// Every tree walked as the self-test walks them; each one that typesets has its texts checked
// for glyphs.
int every_capability() {
    // Fonts are built without a window. `prose` is the proportional family the plain runs are
    // checked against.
    typeset::HeadlessFonts gui;
    ImFont* prose = app::family_font(gui.context(), "proportional");
    const data::ModelDescriptor& descriptor = data::model_descriptor(0);
    std::map<std::string_view, CapabilityChecks> checks;  // byte order of the keys
    // Every capability gets an entry, even one with no trees, so each one appears in "caps", with
    // null for a tree it lacks.
    for (const auto& [key, cap] : descriptor.caps) checks[key].cond_math.resize(cap.cond_math.size());
    GlyphCoverage coverage;
    selftest::FormulaTally tally;
    // For each tree the callback returns the refusal message, or an empty optional when the tree
    // typeset.
    selftest::tally_formulas(tally, valmora::model_entry.id, descriptor, [&](const selftest::FormulaTree& formula) {
        const auto checked = typeset::typeset_check(gui.fonts(), formula.tree, formula.size);
        // at() throws for a key or condition index that the descriptor did not list, instead of
        // adding a slot.
        CapabilityChecks& capability = checks.at(formula.key);
        (formula.condition ? capability.cond_math.at(*formula.condition) : capability.math) = check_json(checked);
        // A refused tree is not laid out, so its texts add nothing to the coverage.
        if (const auto* message = std::get_if<std::string>(&checked)) return std::optional<std::string>(*message);
        // Only the fonts the layout picks matter for coverage, so any colour will do.
        constexpr app::Rgb white{255, 255, 255};
        coverage.check(typeset::layout_math_node({gui.fonts(), white, white}, formula.tree,
                                                 {formula.size, formula.size, true}));
        return std::optional<std::string>();
    });
    JsonValue caps = JsonValue::array();
    for (auto& [key, capability] : checks) {
        // find_cap is dereferenced unchecked because every key in the map came from
        // descriptor.caps.
        caps.push_back(capability_json(prose, key, *descriptor.find_cap(key), std::move(capability), coverage));
    }
    JsonValue report = JsonValue::object();
    report.set("caps", std::move(caps));
    report.set("missing_glyphs", coverage.json());
    std::cout << qor::json::write_json(report) << '\n';
    return 0;
}

std::optional<float> finite_size(std::string_view text) {
    float size = 0.0F;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    // Refuses empty text, trailing characters and out-of-range values. "inf" and "nan" parse but
    // fail the finiteness test. For example "15.5" gives 15.5, while "15.5pt" is refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(size)) {
        return std::nullopt;
    }
    return size;
}

int one_tree(std::string_view size_text) {
    const std::optional<float> size = finite_size(size_text);
    if (!size) {
        std::cerr << command << "the size must be a finite decimal number, not \"" << well_formed_utf8(size_text)
                  << "\"\n";
        return 2;
    }
    // The whole of standard input is read as one JSON tree.
    const std::string text(std::istreambuf_iterator<char>(std::cin), {});
    const qor::json::ParseResult tree = qor::json::parse_json(text);
    if (!tree) {
        std::cerr << command << "standard input is not JSON: " << tree.error().message << '\n';
        return 2;
    }
    // Fonts are built only after the size and the input have been accepted.
    const typeset::HeadlessFonts gui;
    std::cout << qor::json::write_json(check_json(typeset::typeset_check(gui.fonts(), *tree, *size))) << '\n';
    return 0;
}

}  // namespace

int typeset(std::span<const std::string> arguments) {
    if (arguments.empty()) return every_capability();
    if (arguments.size() == 1) return one_tree(arguments[0]);
    std::cerr << command << "give at most a size\n";
    return 2;
}

}  // namespace torvik::probe

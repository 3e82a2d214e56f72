/*
 * Lays out one capability's equation and conditions as the header view does, at a width given on
 * the command line, and prints the layout as a JSON line. equation looks the key up in the first
 * model descriptor, parses the width, then opens headless fonts whose context header_json measures
 * with. Every part that has an accepted tree comes out as fitted boxes with their size and
 * metrics, while a part without one falls back to its plain text.
 */
#include "equation_probe.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "app/palette.h"
#include "data/model_descriptor.h"
#include "json_text.h"
#include "typeset/headless_fonts.h"
#include "views/equation_view.h"

namespace torvik::probe {

namespace {

using qor::json::JsonValue;

// A finite width written as a decimal number.
std::optional<float> width_of(std::string_view text) {
    // from_chars must consume every byte: "12.5" passes, "12.5px" stops early and " 12" fails at
    // the blank, while "inf" parses but is refused as not finite. Zero and negative widths are
    // accepted.
    float width = 0.0F;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(width)) {
        return std::nullopt;
    }
    return width;
}

JsonValue fitted_json(const views::FittedBox& fitted) {
    JsonValue object = JsonValue::object();
    object.set("size", f32_json(fitted.size));
    object.set("width", f32_json(fitted.box.width));
    object.set("ascent", f32_json(fitted.box.ascent));
    object.set("descent", f32_json(fitted.box.descent));
    return object;
}

JsonValue text_object(std::string_view text) {
    JsonValue object = JsonValue::object();
    object.set("text", text_json(text));
    return object;
}

JsonValue header_json(ImGuiContext& gui, std::string_view key, const data::CapData& cap, float available) {
    // One math context serves the equation and every condition, so all of them are measured with
    // the same fonts and colour.
    const typeset::MathContext context = views::math_context(gui, app::palette(false).text);
    JsonValue line = JsonValue::object();
    line.set("key", text_json(key));
    if (const JsonValue* tree = views::accepted_equation_tree(cap)) {
        JsonValue lines = JsonValue::array();
        // The equation may break over several lines at this width, and each fitted line becomes
        // its own object in "lines".
        for (const views::FittedBox& fitted : views::equation_lines(context, *tree, available)) {
            lines.push_back(fitted_json(fitted));
        }
        line.set("lines", std::move(lines));
    } else {
        line.set("text", text_json(views::equation_text(cap.eq)));
    }
    JsonValue conditions = JsonValue::array();
    // Each condition is decided on its own, so one capability can mix fitted boxes and text
    // objects, and the array keeps the conditions' order.
    for (std::size_t index = 0; index < cap.conditions.size(); ++index) {
        const JsonValue* tree = views::accepted_condition_tree(cap, index);
        conditions.push_back(tree != nullptr ? fitted_json(views::condition_box(context, *tree, available))
                                             : text_object(views::condition_text(cap.conditions[index])));
    }
    line.set("conditions", std::move(conditions));
    return line;
}

}  // namespace

int equation(std::span<const std::string> arguments) {
    if (arguments.size() != 2) {
        std::cerr << "torvik-probe equation: give a capability key and a width\n";
        return 2;
    }
    const data::CapData* cap = data::model_descriptor(0).find_cap(arguments[0]);
    if (cap == nullptr) {
        std::cerr << "torvik-probe equation: no capability \"" << well_formed_utf8(arguments[0]) << "\"\n";
        return 2;
    }
    const std::optional<float> available = width_of(arguments[1]);
    if (!available) {
        std::cerr << "torvik-probe equation: the width must be a finite decimal number, not \""
                  << well_formed_utf8(arguments[1]) << "\"\n";
        return 2;
    }
    // The context comes from fonts, which stays alive until the output line has been written.
    typeset::HeadlessFonts fonts;
    std::cout << qor::json::write_json(header_json(fonts.context(), arguments[0], *cap, *available)) << '\n';
    return 0;
}

}  // namespace torvik::probe

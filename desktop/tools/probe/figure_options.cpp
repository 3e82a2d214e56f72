/*
 * Parses a figure command's arguments into FigureOptions, stopping at the first argument it
 * refuses and returning a sentence that names it.
 */
#include "figure_options.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "json_text.h"

namespace torvik::probe {

namespace {

std::optional<float> positive_scale(std::string_view text) {
    float scale = 0.0F;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
    // The whole text must be a number: "1.5" passes, while "1.5x" and "" do not; the next line
    // also refuses "inf", NaN, 0 and negatives.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(scale) || !(scale > 0.0F)) return std::nullopt;
    return scale;
}

std::string quoted(std::string_view argument) { return "\"" + well_formed_utf8(argument) + "\""; }

}  // namespace

std::expected<FigureOptions, std::string> figure_options(std::span<const std::string> arguments, bool takes_scale) {
    FigureOptions options;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (argument == "--dark") {
            options.dark = true;
        } else if (argument == "--scale" && takes_scale) {
            if (at + 1 == arguments.size()) return std::unexpected("--scale needs a number after it");
            // The pre-increment consumes the number, so it is never read again as a positional.
            const std::optional<float> scale = positive_scale(arguments[++at]);
            if (!scale) {
                return std::unexpected("the scale must be a finite positive number, not " + quoted(arguments[at]));
            }
            options.scale = *scale;
        } else if (argument.starts_with('-')) {
            return std::unexpected("no option " + quoted(argument));
        } else {
            options.positionals.push_back(argument);
        }
    }
    return options;
}

}  // namespace torvik::probe

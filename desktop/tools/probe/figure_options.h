#pragma once

// The options the probe's figure commands share: the theme and the scale a figure is drawn at,
// among the command's own positional arguments.

#include <expected>
#include <span>
#include <string>
#include <vector>

namespace torvik::probe {

struct FigureOptions {
    std::vector<std::string> positionals;  // in the order given
    bool dark = false;
    float scale = 2.0F;  // the window's scale
};

// Reads --dark and, when `takes_scale`, --scale S (a finite positive number; the last one
// given counts) anywhere among the arguments; every other argument starting with "-" is
// refused, the rest are positionals. A refusal is a sentence naming the argument.
std::expected<FigureOptions, std::string> figure_options(std::span<const std::string> arguments, bool takes_scale);

}  // namespace torvik::probe

#include "compute/svg_rewrite.h"

namespace torvik::compute {

std::string short_number(double) { return {}; }

void flush_svg_number(std::string& pending, std::string& out) {
    out += pending;
    pending.clear();
}

std::string clamp_numbers(std::string_view text) { return std::string(text); }

std::string rewrite_path(std::string_view d) { return std::string(d); }

std::string rewrite_attributes(std::string_view svg) { return std::string(svg); }

void swap_dark_greys(std::string&) {}

std::string prepare_svg(std::string_view svg, bool dark) {
    std::string text = rewrite_attributes(svg);
    if (dark) swap_dark_greys(text);
    return text;
}

}  // namespace torvik::compute

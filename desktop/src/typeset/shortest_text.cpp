/*
 * Writes a float in std::to_chars shortest round-trip form; NaN is caught first, so every NaN
 * reads as "NaN".
 */
#include "typeset/shortest_text.h"

#include <charconv>
#include <cmath>

namespace torvik::typeset {

std::string shortest_text(float value) {
    if (std::isnan(value)) return "NaN";
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, written.ptr};
}

}  // namespace torvik::typeset

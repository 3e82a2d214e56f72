#pragma once

// The answer card of a capability page: a banner naming the outcome, then for a solved
// answer one framed row per computed value with a Copy button, the headline, the assumptions
// and the time taken; for any other outcome the engine's message.

#include <string>
#include <string_view>

#include "app/palette.h"
#include "compute/compute_result.h"

namespace torvik::views {

void answer_view(const compute::ComputeResult& result, const app::Palette& palette);

// The banner's title for an outcome ("Answer", "Not understood", ..., "Not computed").
std::string_view banner_title(std::string_view outcome) noexcept;

// "Computed in {} on this computer." with 0.25 as "0.25 ms", 12.34 as "12.3 ms", 250.4 as "250 ms".
std::string elapsed_text(double elapsed_ms);

// The value as the row shows it: its first 1500 characters and " …" when it is longer.
std::string shown_value(std::string_view shown);

// What Copy places on the clipboard: every digit, and " unit" when the row has a unit.
std::string copy_text(const compute::ResultRow& row);

}  // namespace torvik::views

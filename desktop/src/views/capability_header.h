#pragma once

// The header card of a capability page: model and topic, the title, the equation, the
// purpose and the conditions under which the procedure holds.

#include "app/app_state.h"
#include "app/palette.h"

namespace torvik::views {

void capability_header(const app::CapabilityPage& page, const app::Palette& palette);

}  // namespace torvik::views

#pragma once

// The form card of a capability page: the quantity to find when the page offers the choice,
// one labelled editor per input in one to three columns, and the bar that asks for a
// computation or for the worked example again. It only edits the page's texts; the page acts
// on the requests once all its cards are drawn.

#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/palette.h"

namespace torvik::views {

// What the user asked for in this frame; the form only ever sets them.
struct FormRequests {
    bool compute = false;
    bool restore = false;  // the worked example again, then compute
};

// `focus_input`: the symbol whose field takes the keyboard focus in this frame.
void procedure_form(app::CapabilityPage& page, const app::Palette& palette, const std::optional<std::string>& focus_input,
                    FormRequests& requests);

// Input columns for an available width: one per 330, at least 1 (also for a width that is
// not a number), at most 3.
int form_columns(float width) noexcept;

}  // namespace torvik::views

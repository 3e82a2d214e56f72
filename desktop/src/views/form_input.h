#pragma once

// One input of the procedure form as it stands in its column: a line naming it, then the
// line that edits its value and, for an input of a kind with a unit, its unit.

#include <cstddef>

#include "app/palette.h"
#include "compute/capability_form.h"
#include "views/procedure_form.h"

namespace torvik::views {

// `position` is the input's place among all the form's inputs, which keeps its widgets'
// identities apart and stable while other inputs are hidden.
void form_input(compute::FormField& field, std::size_t position, const app::Palette& palette, bool take_focus,
                FormRequests& requests);

}  // namespace torvik::views

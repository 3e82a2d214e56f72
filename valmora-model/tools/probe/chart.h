#pragma once

// The probe's chart command: draws one chart of the figure kit from a JSON description.

namespace probe {

//   chart < description.json
int chart();

}  // namespace probe

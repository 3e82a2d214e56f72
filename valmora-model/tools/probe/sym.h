#pragma once

// The probe's sym command: evaluates one symbolic term with the runtime's own operations.

namespace probe {

//   sym < term.json
int sym();

}  // namespace probe

#pragma once

// The probe's flags command: answers many requests, one per line, and says for each whether
// its solve left the range of doubles anywhere on the way, above or below.

namespace probe {

//   flags < requests.jsonl
// reads one request {"key", "inputs", "target"} per line and prints, per line,
// {"flags": ["overflow", "underflow"] as raised, "answer": the answer object}. A blank line
// is skipped; a line that is not JSON answers as `solve` answers it.
int flags();

}  // namespace probe

#pragma once

// The self-test: every capability's worked example computed, checked and drawn. Its report
// goes to standard output; the result is the process status.

namespace torvik::selftest {

// 0 when every check passes, 1 otherwise.
int run_selftest();

}  // namespace torvik::selftest

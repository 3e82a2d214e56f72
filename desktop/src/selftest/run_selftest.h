#pragma once

// The self-test: every capability's worked example computed with its figures by worker
// threads, every example question read in words, every formula typeset. The report goes to
// standard output; the result is the process status.

#include <iosfwd>

#include "selftest/selftest_services.h"

namespace torvik::selftest {

// The variable whose presence (any value, the empty one too) makes the run verbose.
inline constexpr const char* verbose_variable = "TORVIK_SELFTEST_VERBOSE";

// 0 when every check passes, 1 otherwise. The report goes to `out`; in a verbose run each
// worker's "start {model}" line and each caught exception's message go to `errors`, otherwise
// those of the workers' phase stay silent.
int run_selftest(const SelftestServices& services, bool verbose, std::ostream& out, std::ostream& errors);

// The same on standard output and standard error, verbose when the variable is present.
int run_selftest(const SelftestServices& services);

}  // namespace torvik::selftest

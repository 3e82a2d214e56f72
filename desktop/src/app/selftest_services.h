#pragma once

// The self-test's services wired to the program's own: the model, its documents, the compute
// bridge, the question bridge, and the formulas typeset in a GUI context without a window.

#include "selftest/formula_tally.h"
#include "selftest/selftest_services.h"

namespace torvik::app {

selftest::SelftestServices program_selftest_services();

// Every formula of the program's models typeset as the self-test checks them, the windowless
// GUI context with the program's fonts made for the purpose (on the calling thread).
selftest::FormulaTally typeset_every_formula();

}  // namespace torvik::app

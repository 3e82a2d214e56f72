#include "selftest/run_selftest.h"

#include <iostream>

namespace torvik::selftest {

// No check has been written yet, and a self-test that checks nothing must not pass.
int run_selftest() {
    std::cout << "FAIL: the self-test has no checks yet\n";
    return 1;
}

}  // namespace torvik::selftest

#pragma once

// The example question of each capability read in words: is it read as that capability, and
// is that capability at least among the reading's alternatives?

#include <cstdint>

#include "selftest/selftest_services.h"

namespace torvik::selftest {

struct AskCounts {
    std::uint64_t example_questions = 0;
    std::uint64_t read_as_own_capability = 0;
    std::uint64_t own_in_top6 = 0;  // the reading's hit or one of its alternatives
    friend bool operator==(const AskCounts&, const AskCounts&) = default;
};

// Over every capability of every model whose descriptor gives a question.
AskCounts ask_phase(const SelftestServices& services);

}  // namespace torvik::selftest

#pragma once

// The shared fixture pack with relations (TORVIK_RELATION_PACK): an annuity, distance at
// constant speed and the side of a square, with labels and every term table, so that the
// relation path and reading by terms are tested on one document.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace qor::testing {

inline std::string relation_pack_path() { return TORVIK_RELATION_PACK; }

inline std::string relation_pack_text() {
    std::ifstream in(relation_pack_path(), std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << relation_pack_path();
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace qor::testing

/*
 * Checks the conversion between UTF-8 text and a vector of code points in both directions:
 * well-formed text round-trips exactly, a stray byte reads as U+FFFD, and surrogates or values
 * past U+10FFFF are written as encoded U+FFFD.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/char_vec.h"

namespace qor::text {
namespace {

TEST(CharVec, SplitsIntoCodePointsAndJoinsBack) {
    const struct {
        std::string_view text;
        std::vector<char32_t> code_points;
    } cases[] = {
        {"", {}},
        {"ab", {U'a', U'b'}},
        {"é∑𝑥", {U'é', U'∑', U'𝑥'}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_char_vec(c.text), c.code_points) << c.text;
        EXPECT_EQ(from_char_vec(c.code_points), c.text) << c.text;
    }
}

TEST(CharVec, StrayBytesAndNonScalarsBecomeTheReplacementCharacter) {
    EXPECT_EQ(to_char_vec("a\xFF" "b"), (std::vector<char32_t>{U'a', U'\uFFFD', U'b'}));
    const std::vector<char32_t> bad = {0xD800, 0x110000, U'z'};
    EXPECT_EQ(from_char_vec(bad), "\xEF\xBF\xBD\xEF\xBF\xBD" "z");
}

}  // namespace
}  // namespace qor::text

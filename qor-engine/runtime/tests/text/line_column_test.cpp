#include <gtest/gtest.h>

#include <string>

#include "text/line_column.h"

namespace qor::text {
namespace {

TEST(LineColumn, CountsLineFeedsAndCharacters) {
    // "é" and "€" take two and three bytes, "😀" four; each is one character.
    const std::string text = "ab\né€x\n\n😀y\r\nz";
    struct Case {
        std::size_t offset;
        LineColumn place;
    } cases[] = {
        {0, {1, 1}},   {2, {1, 3}},    // the line feed itself ends line 1
        {3, {2, 1}},   {5, {2, 2}},   {8, {2, 3}},  {9, {2, 4}},
        {10, {3, 1}},  {11, {4, 1}},  {15, {4, 2}}, {16, {4, 3}},  // the carriage return is a character
        {18, {5, 1}},  {19, {5, 2}},  {500, {5, 2}},
        {6, {2, 3}},   // inside "€": that character has begun
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(line_column_at(text, c.offset), c.place);
    }
    EXPECT_EQ(line_column_at("", 0), (LineColumn{1, 1}));
}

}  // namespace
}  // namespace qor::text

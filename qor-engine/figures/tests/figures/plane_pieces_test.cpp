/*
 * Tests two helpers: significant_texts, which writes each double to four significant digits and
 * keeps the input order, and same_unit, which compares a named quantity's unit in a FigureContext
 * with a given text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/plane_pieces.h"

namespace qor::figures {
namespace {

TEST(SignificantTexts, WritesEachValueToFourDigitsInOrder) {
    const std::vector<double> values = {1.23456, 100000, 0.0001, -0.0, 2};
    // At four digits 100000 needs the exponent form, and -0.0 keeps its sign as "-0".
    EXPECT_EQ(significant_texts(values), (std::vector<std::string>{"1.235", "1e+05", "0.0001", "-0", "2"}));
    EXPECT_TRUE(significant_texts({}).empty());
}

TEST(SameUnit, ComparesTheFirstQuantityOfThatNameByteForByte) {
    FigureContext context;
    context.outputs = {{"w", "m", "", {}}, {"w", "s", "", {}}, {"plain", "", "", {}}};
    InputSpec mass;
    mass.symbol = "mass";
    mass.unit = "kg";
    context.specs = {mass};
    // Judged by the mass and w cases, a true flag looks among the outputs and a false one among
    // the input specs; a name with no match there compares as an empty unit, so only "" matches
    // it.
    const struct {
        QuantitySelector quantity;
        std::string_view unit;
        bool expected;
    } cases[] = {
        {{"w", true}, "m", true},
        {{"w", true}, "s", false},  // only the first output of the name counts
        {{"w", true}, "M", false},
        {{"plain", true}, "", true},
        {{"missing", true}, "", true},
        {{"missing", true}, "m", false},
        {{"mass", false}, "kg", true},
        {{"mass", true}, "kg", false},  // an output of that name there is none
        {{"w", false}, "m", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(same_unit(context, c.unit, c.quantity), c.expected) << c.quantity.name << " " << c.unit;
}

}  // namespace
}  // namespace qor::figures

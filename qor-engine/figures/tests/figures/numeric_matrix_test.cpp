/*
 * Checks numeric_list_values, which turns parsed JSON into a table of doubles only for an array of
 * equal-length, non-empty arrays of finite numbers, 40 by 40 at most. The cases show ragged rows,
 * strings, null, 1e400, a bare number among rows, empty tables, flat lists, objects and a quoted
 * string each giving nullopt.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "figures/numeric_matrix.h"
#include "json/json.h"

namespace qor::figures {
namespace {

using Matrix = std::vector<std::vector<double>>;

TEST(NumericListValues, AcceptsOnlyRectangularTablesOfFiniteNumbers) {
    // Builds a JSON table of ones; for example, rows_of(2, 3) gives [[1,1,1],[1,1,1]]. It probes
    // the 40 limit on each side separately.
    const auto rows_of = [](std::size_t rows, std::size_t columns) {
        std::string text = "[";
        for (std::size_t r = 0; r < rows; ++r) {
            text += r ? ",[" : "[";
            for (std::size_t c = 0; c < columns; ++c) text += c ? ",1" : "1";
            text += "]";
        }
        return text + "]";
    };
    struct Case {
        std::string json;
        std::optional<Matrix> expected;
    };
    const std::vector<Case> cases = {
        {"[[1, 2], [3, 4]]", Matrix{{1, 2}, {3, 4}}},
        {"[[-1.5e3]]", Matrix{{-1500}}},
        {"[[1, 2], [3]]", std::nullopt},
        {"[[1, \"2\"]]", std::nullopt},
        {"[[1, 1e400]]", std::nullopt},
        {"[[1, null]]", std::nullopt},
        {"[[1], 2]", std::nullopt},
        {"[[]]", std::nullopt},
        {"[]", std::nullopt},
        {"[1, 2]", std::nullopt},
        {"{\"a\": [[1]]}", std::nullopt},
        {"\"[[1]]\"", std::nullopt},
        {rows_of(40, 40), Matrix(40, std::vector<double>(40, 1.0))},
        {rows_of(41, 1), std::nullopt},
        {rows_of(1, 41), std::nullopt},
    };
    for (const Case& c : cases) {
        // Only 40 characters go in the trace, since the generated tables run to thousands.
        SCOPED_TRACE(c.json.substr(0, 40));
        const json::ParseResult parsed = json::parse_json(c.json);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(numeric_list_values(*parsed), c.expected);
    }
}

}  // namespace
}  // namespace qor::figures

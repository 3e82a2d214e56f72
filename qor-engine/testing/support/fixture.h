#pragma once

// Reading the differential fixtures in a suite's tests/data (TORVIK_TEST_DATA_DIR): lines
// of whitespace-separated fields, generated once with python3 by the scripts in
// scripts/fixtures.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qor::testing {

using FixtureRow = std::vector<std::string>;

inline std::vector<FixtureRow> read_fixture(const std::string& name) {
    std::ifstream in(std::string(TORVIK_TEST_DATA_DIR) + "/" + name);
    EXPECT_TRUE(in) << "cannot open " << name;
    std::vector<FixtureRow> rows;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        auto& row = rows.emplace_back();
        for (std::string field; fields >> field;) row.push_back(field);
    }
    return rows;
}

// A double from its 16-hex-digit bit pattern.
inline double from_bits(const std::string& hex) {
    std::uint64_t bits = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
    EXPECT_TRUE(ec == std::errc{} && end == hex.data() + hex.size()) << "bad bits " << hex;
    return std::bit_cast<double>(bits);
}

inline std::string to_bits(double x) {
    char buffer[17];
    const auto [end, ec] = std::to_chars(buffer, buffer + 16, std::bit_cast<std::uint64_t>(x), 16);
    std::string hex(buffer, end);
    return std::string(16 - hex.size(), '0') + hex;
}

// Runs every row through `actual`, which returns the text to compare with the row's last
// field, and reports the first few mismatches with their whole row.
template <class Actual>
void check_fixture(const std::string& name, std::size_t fields, std::size_t minimum_rows, Actual actual) {
    const auto rows = read_fixture(name);
    ASSERT_GE(rows.size(), minimum_rows) << name;
    int mismatches = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), fields) << name;
        const std::string got = actual(row);
        if (got == row.back()) continue;
        if (++mismatches <= 10) {
            std::string fields_text;
            for (std::size_t i = 0; i + 1 < row.size(); ++i) fields_text += row[i] + " ";
            ADD_FAILURE() << name << ": " << fields_text << "expected " << row.back() << " got " << got;
        }
    }
    EXPECT_EQ(mismatches, 0) << name << " rows: " << rows.size();
}

}  // namespace qor::testing

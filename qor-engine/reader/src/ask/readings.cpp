/*
 * Implements the reading order and the diagnostic text of readings. reading_before compares two
 * readings and stops the program on a NaN score; order_readings leaves short lists alone,
 * insertion-sorts lists of up to 20 with reading_before, and hands longer ones to the shared
 * stable sort after checking every score. reading_line builds one padded line per reading, using
 * quoted_text_list for its needs and doubts.
 */
#include "ask/readings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "ask/orderings.h"
#include "py/error.h"
#include "text/join.h"
#include "text/utf8.h"

namespace qor::ask {
namespace {

// Writes to stderr and aborts instead of throwing, so no caller can go on with readings whose
// order is undefined.
[[noreturn]] void unordered_score_fault() {
    std::fputs("internal fault: a reading's score is not a number\n", stderr);
    std::abort();
}

void check_scores(const std::vector<Reading>& readings) {
    for (const Reading& reading : readings) {
        if (std::isnan(reading.score)) unordered_score_fault();
    }
}

}  // namespace

bool reading_before(const Reading& a, const Reading& b) {
    // The check comes first because a NaN compares false both ways and would fall through to the
    // key comparison, breaking the strict weak order the sorts rely on.
    if (std::isnan(a.score) || std::isnan(b.score)) unordered_score_fault();
    if (a.score > b.score) return true;
    if (a.score < b.score) return false;
    // On equal scores, "ab" comes before "abc" and "abc" before "abd".
    return std::string_view(a.key) < std::string_view(b.key);  // char_traits<char> compares unsigned bytes
}

void insertion_sort_readings(std::vector<Reading>& readings) {
    for (std::size_t i = 1; i < readings.size(); ++i) {
        Reading moving = std::move(readings[i]);
        std::size_t j = i;
        // The element moves left only while it is strictly before its neighbour, so readings that
        // compare equal keep their original order, which makes the sort stable.
        for (; j > 0 && reading_before(moving, readings[j - 1]); --j) readings[j] = std::move(readings[j - 1]);
        readings[j] = std::move(moving);
    }
}

void sort_readings(std::vector<Reading>& readings) {
    // The general ordering sorts a NaN last instead of stopping, so check first.
    check_scores(readings);
    ask::sort_readings(readings, &Reading::score, &Reading::key);
}

void order_readings(std::vector<Reading>& readings) {
    constexpr std::size_t insertion_limit = 20;
    if (readings.size() < 2) return;
    if (readings.size() <= insertion_limit) {
        insertion_sort_readings(readings);
    } else {
        sort_readings(readings);
    }
}

std::string quoted_text_list(const std::vector<std::string>& texts) {
    return "[" + text::join(texts, ", ", [](const std::string& text) { return py::debug_quoted(text); }) + "]";
}

std::string reading_line(const Reading& reading) {
    constexpr std::size_t key_width = 40;
    std::string line = reading.key;
    // Padding counts code points, not bytes, so keys with multi-byte characters line up; a key of
    // 40 or more characters gets no padding.
    const std::size_t length = text::code_point_count(reading.key);
    if (length < key_width) line.append(key_width - length, ' ');
    char score[64];
    // A score of 3.5 is written as "  3.500", padded to seven columns.
    std::snprintf(score, sizeof score, " score %7.3f complete ", static_cast<double>(reading.score));
    line += score;
    line += reading.complete() ? "true" : "false";
    line += " needs ";
    line += quoted_text_list(reading.needs);
    line += " unread ";
    line += std::to_string(reading.unread);
    line += " doubt ";
    line += quoted_text_list(reading.doubt);
    line += " target ";
    if (reading.target) {
        line += "Some(";
        line += py::debug_quoted(*reading.target);
        line += ")";
    } else {
        line += "None";
    }
    line += "\n";
    return line;
}

}  // namespace qor::ask

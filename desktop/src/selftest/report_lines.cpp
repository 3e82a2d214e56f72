/*
 * Builds each line of the self-test report as a string ending in a newline. The model table pads
 * its cells to fixed widths counted in characters. The ASK, MATH and SUMMARY lines join named
 * counts with percentages, and every decimal comes from the C library's fixed-point formatting.
 * Nothing here writes; the driver streams the strings in its own order.
 */
#include "selftest/report_lines.h"

#include <algorithm>
#include <cstdio>

namespace torvik::selftest {

namespace {

// Widths count characters, not bytes: UTF-8 continuation bytes take no column.
std::size_t columns(std::string_view text) {
    // A byte takes a column unless its top two bits are 10, the UTF-8 continuation pattern, so "é"
    // (two bytes) counts as one column.
    return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string left(std::string_view text, std::size_t width) {
    std::string padded(text);
    // The min keeps the subtraction from wrapping: text already wider than `width` gets no padding
    // and is not cut, so it pushes the later columns right.
    padded.append(width - std::min(width, columns(text)), ' ');
    return padded;
}

std::string right(std::string_view text, std::size_t width) {
    // Same guard as in left: overwide text is returned whole with no leading spaces.
    std::string padded(width - std::min(width, columns(text)), ' ');
    padded.append(text);
    return padded;
}

std::string number(std::uint64_t value) { return std::to_string(value); }

// The table's six columns after the model's name.
std::string table_line(std::string_view model, std::string_view caps, std::string_view solved, std::string_view figures,
                       std::string_view explain, std::string_view ms) {
    // Widths 26, 5, 7, 8, 8 and 9 plus five single spaces give 68 characters before the newline
    // when no cell overflows.
    return left(model, 26) + " " + right(caps, 5) + " " + right(solved, 7) + " " + right(figures, 8) + " " +
           right(explain, 8) + " " + right(ms, 9) + "\n";
}

}  // namespace

// The C library writes the exact binary value's decimal expansion rounded in the current
// rounding mode, to nearest with ties to even.
std::string fixed_decimals(double value, int decimals) {
    char text[400];  // room for the longest double written without exponent
    const int written = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // snprintf returns the length it would have written, so the min trims to what fits before the
    // terminator; a negative return, an encoding error, gives an empty string.
    return written < 0 ? std::string() : std::string(text, std::min<std::size_t>(written, sizeof text - 1));
}

double percent_of(std::uint64_t count, std::uint64_t whole) {
    // The max turns a zero whole into a division by 1, so percent_of(0, 0) is 0 and percent_of(3,
    // 0) is 300.
    return static_cast<double>(count) * 100.0 / static_cast<double>(std::max<std::uint64_t>(whole, 1));
}

std::string header_line(std::string_view title, std::string_view version, std::size_t models) {
    return std::string(title) + " " + std::string(version) + " self-test: " + number(models) + " models\n";
}

std::string table_head_line() { return table_line("model", "caps", "solved", "figures", "explain", "ms"); }

std::string table_row_line(std::string_view model_id, const ModelReport& report) {
    // total_ms is written with no decimals: 12.5 is exact in binary and rounds half to even to
    // "12".
    return table_line(model_id, number(report.capabilities), number(report.solved), number(report.figures),
                      number(report.explained), fixed_decimals(report.total_ms, 0));
}

std::string listed_line(std::string_view list_name, std::string_view text) {
    return "  " + std::string(list_name) + ": " + std::string(text) + "\n";
}

std::string ask_line(const AskCounts& counts) {
    // Both percentages are of example_questions with one decimal: 45 of 48 gives 93.75, which
    // rounds half to even to "93.8".
    return "ASK example_questions=" + number(counts.example_questions) +
           " read_as_own_capability=" + number(counts.read_as_own_capability) + " (" +
           fixed_decimals(percent_of(counts.read_as_own_capability, counts.example_questions), 1) +
           "%) own_in_top6=" + number(counts.own_in_top6) + " (" +
           fixed_decimals(percent_of(counts.own_in_top6, counts.example_questions), 1) + "%)\n";
}

std::string math_line(const FormulaTally& tally) {
    // For a tally built by tally_formulas, typeset never exceeds formulas, because each typeset
    // tree's capability was already counted as a formula, so shown_as_text does not wrap.
    return "MATH formulas=" + number(tally.formulas) + " typeset=" + number(tally.typeset) + " (" +
           fixed_decimals(percent_of(tally.typeset, tally.formulas), 2) +
           "%) shown_as_text=" + number(tally.formulas - tally.typeset) + " conditions=" + number(tally.conditions) +
           " conditions_with_typeset_math=" + number(tally.conditions_with_typeset_math) +
           " failed=" + number(tally.failures.size()) + "\n";
}

// PASS or FAIL is taken from summary.pass as given. When no capability was timed, slowest is empty
// and the text reads "0ms ()".
std::string summary_line(const RunSummary& summary) {
    return "SUMMARY models=" + number(summary.models) + " capabilities=" + number(summary.capabilities) +
           " solved=" + number(summary.solved) + " not_answered=" + number(summary.not_answered) +
           " crashed=" + number(summary.crashed) + " figures=" + number(summary.figures) +
           " (capabilities with figures " + number(summary.capabilities_with_figures) +
           ") figures_not_drawn=" + number(summary.figures_not_drawn) + " explained=" + number(summary.explained) +
           " slowest=" + fixed_decimals(summary.slowest_ms, 0) + "ms (" + summary.slowest +
           ") total=" + fixed_decimals(summary.total_seconds, 1) + "s threads=" + number(summary.threads) +
           " => " + (summary.pass ? "PASS" : "FAIL") + "\n";
}

}  // namespace torvik::selftest

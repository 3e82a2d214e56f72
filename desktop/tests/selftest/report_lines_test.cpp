// The report's lines as texts: columns, decimals rounded half to even, percentages.

#include "selftest/report_lines.h"

#include <gtest/gtest.h>

namespace torvik::selftest {
namespace {

// Pins the text of each report line. fixed_decimals rounds the double's exact value half to even.
// percent_of divides by the whole, or by one when the whole is zero. Table rows keep fixed columns
// but let a long name or number widen them. summary_line and math_line spell out every total with
// the verdict.
TEST(ReportLines, DecimalsRoundTheExactValueHalfToEven) {
    struct Case {
        double value;
        int decimals;
        std::string text;
    };
    // Exact halves go to the even digit: 2.5 gives 2, 0.25 gives 0.2 and 0.125 gives 0.12, while
    // 0.75 gives 0.8 and 0.375 gives 0.38 because there the even digit is above.
    const Case cases[] = {
        {0.5, 0, "0"},        {1.5, 0, "2"},       {2.5, 0, "2"},           {12345.5, 0, "12346"},
        {12346.5, 0, "12346"}, {0.49999, 0, "0"},  {0.25, 1, "0.2"},        {0.75, 1, "0.8"},
        {0.35, 1, "0.3"},  // the double below 0.35
        {100.0, 1, "100.0"},  {0.125, 2, "0.12"},  {0.375, 2, "0.38"},      {100.0, 2, "100.00"},
        {0.0, 0, "0"},        {1e20, 0, "100000000000000000000"},
    };
    for (const Case& test : cases) EXPECT_EQ(fixed_decimals(test.value, test.decimals), test.text) << test.value;
}

TEST(ReportLines, PercentagesDivideByTheWholeOrByOne) {
    // The comparison is exact, so the percentage is returned unrounded; rounding happens only when
    // a line is formatted.
    EXPECT_EQ(percent_of(1, 3), 100.0 / 3.0);
    EXPECT_EQ(percent_of(29, 29), 100.0);
    // A zero whole divides by one: 0/1 gives 0 and 3/1 gives 300, so the result is not capped at
    // 100.
    EXPECT_EQ(percent_of(0, 0), 0.0);
    EXPECT_EQ(percent_of(3, 0), 300.0);
}

TEST(ReportLines, TableColumnsAlignAndAWideNameIsNotCut) {
    EXPECT_EQ(table_head_line(), "model                       caps  solved  figures  explain        ms\n");
    ModelReport report;
    report.capabilities = 96;
    report.solved = 96;
    report.figures = 250;
    report.explained = 94;
    report.total_ms = 12345.5;
    // 12345.5 ms is a tie and prints as 12346, the even neighbour.
    EXPECT_EQ(table_row_line("valmora", report),
              "valmora                       96      96      250       94     12346\n");
    // A name wider than its column shifts the rest of the row right instead of being cut.
    EXPECT_EQ(table_row_line("a_model_id_of_thirty_letters", report),
              "a_model_id_of_thirty_letters    96      96      250       94     12346\n");
    // A ten-digit total fills the ms column, leaving one space after the explain count.
    report.total_ms = 1234567890.0;
    EXPECT_EQ(table_row_line("valmora", report),
              "valmora                       96      96      250       94 1234567890\n");
}

TEST(ReportLines, SummaryGivesEveryTotalAndTheVerdict) {
    RunSummary summary;
    summary.models = 1;
    summary.capabilities = 96;
    summary.solved = 95;
    summary.not_answered = 1;
    summary.figures = 250;
    summary.capabilities_with_figures = 90;
    summary.explained = 94;
    // 811.5 ms prints as 812 and 2.25 s as 2.2, both rounded half to even.
    summary.slowest_ms = 811.5;
    summary.slowest = "valmora/binomial_option";
    summary.total_seconds = 2.25;
    summary.threads = 8;
    EXPECT_EQ(summary_line(summary),
              "SUMMARY models=1 capabilities=96 solved=95 not_answered=1 crashed=0 figures=250 (capabilities with "
              "figures 90) figures_not_drawn=0 explained=94 slowest=812ms (valmora/binomial_option) total=2.2s "
              "threads=8 => FAIL\n");
    // The verdict follows the pass field alone: with the same not_answered=1 the line now ends in
    // PASS.
    summary.pass = true;
    EXPECT_TRUE(summary_line(summary).ends_with(" => PASS\n"));
}

TEST(ReportLines, FormulaLineCountsWhatShowsAsText) {
    FormulaTally tally{.formulas = 96, .typeset = 95, .conditions = 229, .conditions_with_typeset_math = 130,
                       .failures = {"valmora/npv: g: row"}};
    // shown_as_text is formulas minus typeset (96 - 95 = 1), and 95/96 prints as 98.96 with two
    // decimals.
    EXPECT_EQ(math_line(tally), "MATH formulas=96 typeset=95 (98.96%) shown_as_text=1 conditions=229 "
                                "conditions_with_typeset_math=130 failed=1\n");
}

}  // namespace
}  // namespace torvik::selftest

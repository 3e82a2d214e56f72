/*
 * Tests that planning a request whose only input is a truth assignment or a formula gives a single
 * truth-table figure instead of swept figures, and that oversized, deeply nested or markup-laden
 * texts still plan without failing. Each case goes through planned, which builds the request over
 * the fixture pack and a manual clock, and then through titles, which also checks every figure's
 * SVG for document problems.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "figures/figure_request.h"
#include "figures/plan_figures.h"
#include "figures/testing/document_check.h"
#include "figures/testing/fixture_pack.h"
#include "figures/testing/manual_clock.h"
#include "figures/testing/truth_fixtures.h"
#include "figures/support/request_entries.h"

namespace qor::figures {
namespace {

// Builds a request with one text input under the given key and plans it; the local ManualClock
// keeps the plan independent of wall time.
FigurePlan planned(std::string_view key, std::string input, std::string text) {
    FigureRequest request;
    request.key = std::string(key);
    request.inputs = {testing::text_entry(std::move(input), std::move(text))};
    const testing::ManualClock clock;
    return plan_figures(testing::fixture_pack(), request, std::nullopt, clock);
}

std::vector<std::string> titles(const FigurePlan& plan) {
    std::vector<std::string> titles;
    for (const Figure& figure : plan.figures) {
        titles.push_back(figure.title);
        // An empty string from document_problems means the SVG passed the check; the title is
        // streamed so a failure names the figure.
        EXPECT_EQ(testing::document_problems(figure.svg), "") << figure.title;
    }
    return titles;
}

TEST(TruthTablePlanning, TextsOfTruthValuesAreTabulatedNotSwept) {
    // The digits of an assignment or a formula are no quantities to sweep: the truth table is
    // the request's figure.
    EXPECT_EQ(titles(planned(testing::truth_assign_key, "assignment", "a = 1, b = 0")),
              std::vector<std::string>{"Truth table: odd for every value of a, b"});
    EXPECT_EQ(titles(planned(testing::truth_formula_key, "formula", "p and 1")),
              std::vector<std::string>{"Truth table of formula over p"});
}

TEST(TruthTablePlanning, HostileTextsPlanFewerFiguresNeverAFault) {
    std::string deep = "a and b";
    while (deep.size() + 2 <= 400) deep = "(" + deep + ")";
    // One text is a single character past 400, one is deeply nested, one joins seven variables,
    // one assigns six and one carries markup and an arrow.
    const std::string texts[] = {std::string(401, '1'), deep, "a or b or c or d or e or f or g",
                                 "a=1,b=0,c=1,d=0,e=1,f=0", "<b>&amp; -> x"};
    for (const std::string& text : texts) {
        // The titles are discarded: the case passes when planning returns and every SVG it
        // produces is well formed.
        titles(planned(testing::truth_formula_key, "formula", text));
        titles(planned(testing::truth_assign_key, "assignment", text));
    }
}

}  // namespace
}  // namespace qor::figures

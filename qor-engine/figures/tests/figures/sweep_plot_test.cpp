/*
 * Tests sweep_plot, which varies one input of a solved tally request and solves it at sample
 * points within an evaluation budget. It returns a chart's content, or nothing when the chart
 * would show too little. TallySweep solves the entered request once through the real solve and
 * holds its outputs, a budget and a manual clock, so a test can cut the budget short by count or
 * by moving the clock. count_candidate and level_candidate describe which input varies and which
 * output is plotted. The tests then read the caption, the title, the body markup and
 * budget.evaluations.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "figures/budget.h"
#include "figures/figure.h"
#include "figures/outputs.h"
#include "figures/sweep_plot.h"
#include "figures/testing/manual_clock.h"
#include "figures/testing/fixture_pack.h"
#include "figures/testing/document_check.h"

namespace qor::figures {
namespace {

using testing::ManualClock;
using testing::TallyRequest;

// One request for tally as the planner holds it: the entered inputs, the answer's outputs
// and a fresh budget.
class TallySweep {
public:
    // `limit` caps the evaluations the budget allows; the sweep tests lower it to see which
    // samples are solved first.
    explicit TallySweep(TallyRequest request, std::uint64_t limit = max_evaluations)
        : inputs_(testing::tally_inputs(request)) {
        const engine::SolveAnswer answer = engine::solve(testing::fixture_pack(), testing::tally_key, inputs_, std::nullopt);
        EXPECT_EQ(answer.outcome, "SOLVED") << answer.message;
        context.outputs = output_value(testing::fixture_pack(), testing::tally_key, answer);
        // The summary is only text in the context; count 12 at level 5 gives "total = " followed
        // by std::to_string of 60.0.
        context.summary = "total = " + std::to_string(static_cast<double>(request.count) * request.level);
        context.inputs = inputs_;
        // The budget is started on this object's manual clock, so a test that advances the clock
        // can use up the budget before any solve.
        budget = start_budget(testing::fixture_pack(), std::string(testing::tally_key), std::nullopt, limit,
                              std::nullopt, clock);
    }
    // Copying is deleted, so each request keeps one clock and one budget of its own.
    TallySweep(const TallySweep&) = delete;
    TallySweep& operator=(const TallySweep&) = delete;

    std::optional<FigureContent> sweep(const Variation& candidate, std::size_t n = 41) {
        // `n` is the number of sample positions asked for; 41 unless a test passes fewer.
        return sweep_plot(budget, context, candidate, n);
    }

    ManualClock clock;
    FigureContext context;
    EvaluationBudget budget;

private:
    std::vector<coerce::InputEntry> inputs_;
};

Variation count_candidate(double value) {
    Variation candidate;
    candidate.input_name = "count";
    candidate.label = "number of items";
    candidate.value = value;
    candidate.whole_number = true;
    // The sweep plots the output "total"; whole_number keeps the counts to whole numbers.
    candidate.selectors = {{"total", std::nullopt}};
    return candidate;
}

Variation level_candidate(double value) {
    Variation candidate;
    candidate.input_name = "level";
    candidate.label = "Level of each item";
    candidate.value = value;
    candidate.selectors = {{"total", std::nullopt}};
    return candidate;
}

// Takes the caption up to and including the first period that is followed by a space; when there
// is none, npos + 1 wraps to 0 and the result is empty.
std::string_view first_sentence(std::string_view caption) { return caption.substr(0, caption.find(". ") + 1); }

TEST(SweepPlot, UnitStepsGoOutwardsNearestFirstSkippingWhatIsBelowTheMinimum) {
    Variation candidate = count_candidate(12);
    candidate.unit_steps = true;
    candidate.has_min = true;
    candidate.min = 10;
    // 11, 13, 10, 14, 15, 16, ...: with the budget cut short the swept range shows the order.
    const struct {
        std::uint64_t limit;
        std::string_view range;
    } cases[] = {
        {2, "runs from 11 to 13, every other input as you entered it (3 solutions)."},
        {3, "runs from 10 to 13, every other input as you entered it (4 solutions)."},
        {4, "runs from 10 to 14, every other input as you entered it (5 solutions)."},
        {5, "runs from 10 to 15, every other input as you entered it (6 solutions)."},
        // Until 16 samples, the entered one included, are answered.
        {400, "runs from 10 to 25, every other input as you entered it (16 solutions)."},
    };
    // Each case starts a fresh request with its own limit: with a limit of 2 only 11 and 13 are
    // solved, a limit of 3 adds 10 because 9 is below the minimum, and later limits add 14, 15 and
    // so on upwards.
    for (const auto& c : cases) {
        TallySweep request({.count = 12, .level = 5.0}, c.limit);
        const std::optional<FigureContent> figure = request.sweep(candidate);
        ASSERT_TRUE(figure) << c.limit;
        EXPECT_NE(figure->caption.find(c.range), std::string::npos) << figure->caption;
    }
}

TEST(SweepPlot, WholeNumbersOverTheRangeWithTheEnteredPointMarked) {
    TallySweep request({.count = 12, .level = 5.0});
    Variation candidate = count_candidate(12);
    candidate.has_min = true;  // (-8, 32) clipped to (0, 32): 33 whole numbers
    candidate.min = 0;
    const std::optional<FigureContent> figure = request.sweep(candidate);
    ASSERT_TRUE(figure);
    // There are 33 whole numbers from 0 to 32, and the entered 12 comes from the first solve, so
    // 32 evaluations.
    EXPECT_EQ(request.budget.evaluations, 32u);  // the entered 12 is not solved again
    EXPECT_EQ(figure->caption,
              "Tally of all items as count runs from 0 to 32, every other input as you entered it (33 solutions). "
              "Marked: your count = 12 gives total = 60.");
    EXPECT_NE(figure->body.find(R"(text-anchor="start">total = 60 at count = 12</text>)"), std::string::npos);
    // The varied count is whole, so the answers are drawn as dots rather than joined.
    EXPECT_NE(figure->body.find("<circle class=\"qorp-d\""), std::string::npos);  // discrete: dots
}

TEST(SweepPlot, AnswersBelowAThresholdAreLeftOutOfThePlot) {
    TallySweep request({.count = 4, .level = 10.0});
    Variation candidate = level_candidate(10);
    candidate.sample_points = std::vector<double>{};
    // Level 0 is below tally_level_floor, so the solver refuses it with a message. The entered 10
    // is not solved again, so 20 of the 21 points are evaluated and levels 1 to 20 answer.
    for (int x = 0; x <= 20; ++x) candidate.sample_points->push_back(x);
    const std::optional<FigureContent> figure = request.sweep(candidate);
    ASSERT_TRUE(figure);
    // The gap at 0 lies below the smallest answer and is dropped with no sentence.
    EXPECT_EQ(first_sentence(figure->caption),
              "Tally of all items as level runs from 1 to 20, every other input as you entered it (20 solutions).");
    EXPECT_EQ(figure->caption.find("admit no answer"), std::string::npos);
    EXPECT_EQ(request.budget.evaluations, 20u);
}

TEST(SweepPlot, GapsBetweenAnswersAreCountedAndBreakTheLine) {
    TallySweep request({.count = 12, .level = 5.0});
    Variation candidate = count_candidate(12);
    candidate.whole_number = false;  // 3, 7.5, 12, 16.5, 21: a count of 7.5 has no answer
    const std::optional<FigureContent> figure = request.sweep(candidate, 5);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->caption,
              "Tally of all items as count runs from 3 to 21, every other input as you entered it (3 solutions). "
              "Values in this range where the inputs admit no answer (2 of 5) are left out. "
              "Marked: your count = 12 gives total = 60.");
    // The curve path is still written even when every answer sits between gaps.
    EXPECT_NE(figure->body.find(R"(<path class="qorp-c" d="M96.0,)"), std::string::npos);
    EXPECT_EQ(figure->body.find(" L"), std::string::npos);  // every answer stands alone
}

TEST(SweepPlot, SeveralPlottedOutputsShareAValueAxis) {
    // With a unit, the shared value axis shows it in parentheses; without one, the title is just
    // "Value".
    for (const auto& [unit, y_title] : {std::pair{"USD", ">Value (USD)</text>"}, std::pair{"", ">Value</text>"}}) {
        TallySweep request({.count = 4, .level = 10.0});
        for (OutputValue& output : request.context.outputs) {
            if (output.symbol == "total") output.unit = unit;
        }
        Variation candidate = level_candidate(10);
        // Selecting the same output twice makes two series, and the second is drawn with class
        // qorp-c2.
        candidate.selectors = {{"total", std::nullopt}, {"total", std::nullopt}};
        const std::optional<FigureContent> figure = request.sweep(candidate, 9);
        ASSERT_TRUE(figure);
        EXPECT_NE(figure->body.find(y_title), std::string::npos) << figure->body;
        EXPECT_NE(figure->body.find(R"(<path class="qorp-c2")"), std::string::npos);
    }
}

TEST(SweepPlot, MostlyGapsBuyOneRefinementBetweenTheAnsweredBlocksNeighbours) {
    TallySweep request({.count = 4, .level = 1.0});
    Variation candidate = level_candidate(1.0);  // (0.25, 1.75) clipped to (0.25, 1.2)
    candidate.has_max = true;
    candidate.max = 1.2;
    const std::optional<FigureContent> figure = request.sweep(candidate, 21);
    ASSERT_TRUE(figure);
    // 21 positions, 16 of them below 1, and the entered 1.0 added: more than half are gaps,
    // so 24 more positions between the last gap (0.9625) and 1.2, every 0.0095; three of
    // them (1.01, 1.0575, 1.105) are positions already held, and three lie below 1.
    EXPECT_EQ(request.budget.evaluations, 21u + 21u);
    EXPECT_EQ(first_sentence(figure->caption),
              "Tally of all items as level runs from 1 to 1.2, every other input as you entered it (24 solutions).");
}

TEST(SweepPlot, TheEnteredPointIsNeverSolvedAgain) {
    TallySweep request({.count = 4, .level = 10.0});
    Variation candidate = level_candidate(10);
    // A value within 1e-13 of the entered 10 counts as the entered point, so only 9 and 11 are
    // solved, yet all three appear as solutions.
    candidate.sample_points = std::vector<double>{9.0, 10.0 * (1 + 1e-13), 11.0};
    const std::optional<FigureContent> figure = request.sweep(candidate);
    ASSERT_TRUE(figure);
    EXPECT_EQ(request.budget.evaluations, 2u);
    EXPECT_NE(figure->caption.find("(3 solutions)"), std::string::npos);
}

TEST(SweepPlot, TooFewAnswersDrawNothing) {
    // An exhausted budget leaves only the entered point.
    {
        TallySweep request({.count = 12, .level = 5.0});
        // Advancing the manual clock by 250 ms uses up the budget's time before any solve is made.
        request.clock.advance(std::chrono::milliseconds(250));
        EXPECT_FALSE(request.sweep(level_candidate(5.0)));
        EXPECT_EQ(request.budget.evaluations, 0u);
    }
    // One evaluation and the entered point: two answers suffice for whole numbers only.
    {
        // A limit of 1 gives one solve plus the entered point, which is too few answers for the
        // continuous level.
        TallySweep request({.count = 12, .level = 5.0}, 1);
        EXPECT_FALSE(request.sweep(level_candidate(5.0)));
    }
    {
        TallySweep request({.count = 12, .level = 5.0}, 1);
        Variation candidate = count_candidate(12);
        candidate.has_min = true;  // so that the one evaluation, at the lower end, is answered
        candidate.min = 0;
        const std::optional<FigureContent> figure = request.sweep(candidate);
        ASSERT_TRUE(figure);
        EXPECT_NE(figure->caption.find("(2 solutions)"), std::string::npos);
    }
    // Neither a plotted output nor a followed text.
    {
        TallySweep request({.count = 12, .level = 5.0});
        Variation candidate = level_candidate(5.0);
        // With no selectors and no text_output, there is nothing to follow, and the sweep ends
        // before spending any evaluation.
        candidate.selectors.clear();
        EXPECT_FALSE(request.sweep(candidate));
        EXPECT_EQ(request.budget.evaluations, 0u);
    }
}

TEST(SweepPlot, OutputsThatDoNotChangeDrawNothingUnlessTheirTextDoes) {
    // The work a solve does changes nothing the figure shows.
    TallySweep flat({.count = 12, .level = 5.0});
    Variation work;
    work.input_name = "work";
    work.label = "work";
    work.value = 3000;
    work.whole_number = true;
    work.selectors = {{"total", std::nullopt}};
    work.text_output = "grade";
    // Varying `work` changes neither total nor grade, so every answer matches the entered one and
    // no figure is made.
    EXPECT_FALSE(flat.sweep(work));

    // No plotted output, but the grade turns from small to large at count 20.
    TallySweep shaded({.count = 18, .level = 5.0});
    Variation candidate = count_candidate(18);
    candidate.has_min = true;
    candidate.min = 0;
    candidate.selectors.clear();
    candidate.text_output = "grade";
    // Count runs from 0 to 38, and the grade is small below count 20 (20 × 5 = 100), so two shaded
    // bands appear, qorp-s then qorp-s2.
    const std::optional<FigureContent> figure = shaded.sweep(candidate);
    ASSERT_TRUE(figure);
    EXPECT_NE(figure->body.find(R"(<rect class="qorp-s" x=)"), std::string::npos);
    EXPECT_NE(figure->body.find(R"(<rect class="qorp-s2" x=)"), std::string::npos);
    EXPECT_EQ(figure->body.find("qorp-m\""), std::string::npos);  // no marker
    EXPECT_EQ(figure->body.find("class=\"qorp-l\" transform"), std::string::npos);  // no y title
    EXPECT_EQ(figure->title, "Size class of the tally as number of items varies");
    EXPECT_EQ(figure->caption,
              "Size class of the tally as count runs from 0 to 38, every other input as you entered it (39 solutions). "
              "Shaded by size class of the tally: small, large.");
    EXPECT_EQ(figure->caption.find("Marked"), std::string::npos);
}

TEST(SweepPlot, ARunawaySolveIsLeftOutAndCounted) {
    // slow_count 20 makes the sample at count 20 run tally_runaway_work, which the work limit
    // stops. Of the 33 counts from 0 to 32, that leaves 32 answers and 1 value left out.
    TallySweep request({.count = 12, .level = 5.0, .slow_count = 20});
    Variation candidate = count_candidate(12);
    candidate.has_min = true;
    candidate.min = 0;
    const std::optional<FigureContent> figure = request.sweep(candidate);
    ASSERT_TRUE(figure);
    EXPECT_NE(figure->caption.find("(32 solutions). 1 value that would take too long to compute here is left out. "),
              std::string::npos)
        << figure->caption;
}

TEST(SweepPlot, TitlesAndAxisTitlesFollowTheOutputAndTheVariedInput) {
    const struct {
        std::string meaning, unit, label, title;
        std::string_view y_title;
    } cases[] = {
        {"Net present value (NPV)", "", "Discount rate", "Net present value as discount rate varies",
         ">Net present value (NPV)</text>"},
        {"Net present value (NPV)", "", "NPV", "Net present value as NPV varies", ">Net present value (NPV)</text>"},
        {std::string(40, 'm'), "USD", "Level", "M" + std::string(39, 'm') + " as level varies", ">total (USD)</text>"},
        {std::string(40, 'm'), "1", "Level", "M" + std::string(39, 'm') + " as level varies", ">total</text>"},
    };
    // The rows show how the title is built: a bracketed abbreviation is dropped, the label is
    // lowercased unless it is all capitals, and a 40-character meaning is capitalised in the
    // title, while the axis shows the output symbol instead. A unit of "1" shows no unit.
    for (const auto& c : cases) {
        TallySweep request({.count = 4, .level = 10.0});
        for (OutputValue& output : request.context.outputs) {
            if (output.symbol != "total") continue;
            output.meaning = c.meaning;
            output.unit = c.unit;
        }
        Variation candidate = level_candidate(10);
        candidate.label = c.label;
        const std::optional<FigureContent> figure = request.sweep(candidate, 9);
        ASSERT_TRUE(figure);
        EXPECT_EQ(figure->title, c.title);
        EXPECT_NE(figure->body.find(c.y_title), std::string::npos) << figure->body;
    }
}

TEST(SweepPlot, BadInputGivesAWellFormedDocumentOrNoFigure) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // 5,000 angle brackets, an ampersand, a control character and 5,000 quotes: every one must be
    // escaped or dropped for the document to parse.
    const std::string long_markup = std::string(5'000, '<') + "&\x01" + std::string(5'000, '"');
    const struct {
        const char* name;
        double value;
        std::string label;
        std::string shown_unit;
    } cases[] = {
        {"NaN entered", nan, "Level", ""},
        {"infinite entered", inf, "Level", ""},
        {"huge entered", 1e300, "Level", ""},
        {"long markup label", 10.0, long_markup, long_markup},
        {"markup label", 10.0, "<b>Level</b> & \"more\"", "<i>"},
    };
    for (const auto& c : cases) {
        TallySweep request({.count = 4, .level = 10.0});
        Variation candidate = level_candidate(c.value);
        candidate.label = c.label;
        candidate.shown_unit = c.shown_unit;
        const std::optional<FigureContent> figure = request.sweep(candidate, 9);
        // Making no figure is an allowed outcome; any figure that is made must parse and render.
        if (!figure) continue;
        std::vector<Figure> figures;
        write_svg("", "tally", figures, *figure);
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_EQ(testing::document_problems(figures[0].svg), "") << c.name;
    }
}

}  // namespace
}  // namespace qor::figures

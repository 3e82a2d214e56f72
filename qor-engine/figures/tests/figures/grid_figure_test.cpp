/*
 * Checks grid_figure, which evaluates the request over a grid of values of two Variations
 * (horizontal, then vertical), spends an EvaluationBudget, and colours each cell by the category a
 * text output takes there. grid_side turns the evaluations left into the grid's side. budget_of
 * starts a budget for the tally fixture with a frozen clock, context_of supplies the answer at the
 * entered inputs, and the Variation helpers set how each input is varied. Tests pin sizing by
 * budget, the SVG parts drawn, when no figure is made, and that odd labels and numbers still give
 * a well-formed document.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/budget.h"
#include "figures/figure.h"
#include "figures/support/chart_test_helpers.h"
#include "figures/grid_figure.h"
#include "figures/testing/fixture_pack.h"
#include "json/json.h"
#include "figures/testing/document_check.h"

namespace qor::figures {
namespace {

using testing::tally_inputs;
using testing::TallyRequest;
using testing::fixture_pack;

// Time stands still, so only the evaluation count and the work limit the grid.
class FrozenClock final : public MonotonicClock {
public:
    // Returns the default instant on every call, so no time passes between readings.
    MonotonicInstant now() const override { return MonotonicInstant{}; }
};

const FrozenClock frozen_clock;

EvaluationBudget budget_of(std::uint64_t limit) {
    // Only the evaluation limit varies; the other optional arguments stay unset.
    return start_budget(fixture_pack(), std::string(testing::tally_key), std::nullopt, limit, std::nullopt, frozen_clock);
}

// The answer at the entered inputs as the planner hands it on: count 12, level 5.
FigureContext context_of(const std::vector<coerce::InputEntry>& inputs) {
    // outputs[1], grade, is the text output the cells are coloured by. total is a number, and the
    // markup test later rewrites grade's meaning.
    FigureContext context;
    context.outputs = {
        {"total", "", "count times level", json::JsonValue::number_text("60")},
        {"grade", "", "size grade", json::JsonValue::from_string("small")},
    };
    context.summary = "total = 60";
    context.inputs = inputs;
    return context;
}

// The level, varied as a plain number, follows the grade.
Variation level_varied(double value = 5.0) {
    Variation variation;
    variation.input_name = "level";
    variation.label = "level";
    variation.value = value;
    variation.text_output = "grade";
    return variation;
}

// The count, varied in whole steps of 1 around the entered value.
Variation count_varied(double value = 12.0) {
    Variation variation;
    variation.input_name = "count";
    variation.label = "count";
    variation.value = value;
    // Samples stay whole numbers, spaced by the fixed step of 1.
    variation.whole_number = true;
    variation.fixed_step = true;
    variation.step = 1.0;
    return variation;
}

// Replaces the generated samples with the given points and sets the entered value, which the ring
// marks.
Variation with_points(Variation variation, std::vector<double> points, double value) {
    variation.sample_points = std::move(points);
    variation.value = value;
    return variation;
}

using testing::count_of;

TEST(GridSide, GrowsWithTheRemainingEvaluations) {
    struct Case {
        std::uint64_t remaining;
        std::size_t side;
    };
    // Fewer than 25 left gives 0 (no grid) and 25 gives 5. 59 still gives 5 and 60 is the first to
    // give 6. From 202 up, even at the largest uint64, the side stays 11.
    for (const Case c : {Case{0, 0}, Case{24, 0}, Case{25, 5}, Case{59, 5}, Case{60, 6}, Case{82, 7}, Case{202, 11},
                         Case{400, 11}, Case{std::numeric_limits<std::uint64_t>::max(), 11}}) {
        EXPECT_EQ(grid_side(c.remaining), c.side) << c.remaining;
    }
}

TEST(GridFigure, SizesItselfByTheBudget) {
    const std::vector<coerce::InputEntry> inputs = tally_inputs(TallyRequest{});
    const FigureContext context = context_of(inputs);

    // A limit of 24 is below the 25 cells of a 5 x 5 grid: no figure, and no evaluation spent.
    EvaluationBudget too_small = budget_of(24);
    EXPECT_FALSE(grid_figure(too_small, context, level_varied(), count_varied()).has_value());
    EXPECT_EQ(too_small.evaluations, 0u);

    struct Case {
        std::uint64_t limit;
        std::string counts;
    };
    // The caption gives the answered cells, then the grid: 25 of 5 x 5 at limit 25, and 121 of 11
    // x 11 at 400. The budget counts the same number of evaluations.
    for (const Case& c : {Case{25, "25 5 x 5"}, Case{400, "121 11 x 11"}}) {
        EvaluationBudget budget = budget_of(c.limit);
        const std::optional<FigureContent> figure = grid_figure(budget, context, level_varied(), count_varied());
        ASSERT_TRUE(figure.has_value()) << c.limit;
        EXPECT_EQ(figure->title, "Size grade over level and count");
        EXPECT_EQ(figure->caption, "Size grade for " + c.counts +
                                       " combinations of level and count around your inputs (the other inputs as "
                                       "entered); the ring marks your inputs, which give small. Blank cells admit no answer.");
        EXPECT_EQ(budget.evaluations, c.limit == 25 ? 25u : 121u);
    }
}

TEST(GridFigure, DrawsCellsAxesRingAndLegend) {
    // Count 3 and level 30 are the middle samples of both axes below, so the ring sits at the
    // plot's centre (300.0, 161.0).
    const std::vector<coerce::InputEntry> inputs = tally_inputs(TallyRequest{.count = 3, .level = 30.0});
    const FigureContext context = context_of(inputs);
    EvaluationBudget budget = budget_of(25);
    const std::optional<FigureContent> figure =
        grid_figure(budget, context, with_points(level_varied(), {10, 20, 30, 40, 50}, 30),
                    with_points(count_varied(), {1, 2, 3, 4, 5}, 3));
    ASSERT_TRUE(figure.has_value());
    const std::string& body = figure->body;
    // Cells are everything before the first line element; the 25 rects there are the 5 x 5 cells.
    const std::string_view cells = std::string_view(body).substr(0, body.find("<line "));
    // The outer cells reach half a step beyond the outer samples, clipped to the plot.
    EXPECT_TRUE(cells.starts_with(R"(<rect class="qorp-b" x="96.0" y="239.3" width="67.4" height="38.7"/>)"));
    // Together these rects put the plot at x 96.0 to 504.0 and y 44.0 to about 278.0, with the
    // first cell bottom-left and the last top-right.
    EXPECT_TRUE(cells.ends_with(R"(<rect class="qorp-b2" x="436.6" y="44.0" width="67.4" height="38.7"/>)"));
    EXPECT_EQ(count_of(cells, "<rect "), 25u);
    EXPECT_NE(body.find(R"(<circle class="qorp-k" cx="300.0" cy="161.0" r="8"/>)"
                        R"(<circle class="qorp-m" cx="300.0" cy="161.0" r="4"/>)"),
              std::string::npos);
    EXPECT_NE(body.find(">Level</text>"), std::string::npos);
    EXPECT_NE(body.find(">Count</text>"), std::string::npos);
    // The summary is written above the plot, level with its left edge.
    EXPECT_NE(body.find(R"(<text class="qorp-mt" x="96" y="20">total = 60</text>)"), std::string::npos);
    EXPECT_NE(body.find(R"(<text class="qorp-lt" )"), std::string::npos);
    EXPECT_NE(body.find(">small</text>"), std::string::npos);
    EXPECT_NE(body.find(">large</text>"), std::string::npos);
}

TEST(GridFigure, IsDrawnOnlyWithTwoCategoriesAndEightAnsweredCells) {
    struct Case {
        std::string what;
        Variation horizontal;
        Variation vertical;
        std::int64_t count;
        double level;
        std::optional<std::string> caption_start;
    };
    // Seven: of the seven counts only 3 is answered, giving one row of 7. Eight: counts 2 and 3
    // answer at levels 10 to 60 but not at 0.2 to 0.6, giving 2 x 4 = 8. Every cell small: only
    // one category, so no figure.
    const std::vector<Case> cases = {
        // Negative counts and levels below 1 are refused: blank cells.
        {"seven answered cells", with_points(level_varied(), {10, 20, 30, 40, 50, 60, 70}, 10),
         with_points(count_varied(), {-6, -5, -4, -3, -2, -1, 3}, 3), 3, 10.0, std::nullopt},
        {"eight answered cells", with_points(level_varied(), {0.2, 0.4, 0.6, 10, 20, 40, 60}, 10),
         with_points(count_varied(), {-5, -4, -3, -2, -1, 2, 3}, 2), 2, 10.0,
         "Size grade for 8 7 x 7 combinations of level and count"},
        {"every cell small", level_varied(1.0), count_varied(2.0), 2, 1.0, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::vector<coerce::InputEntry> inputs = tally_inputs(TallyRequest{.count = c.count, .level = c.level});
        EvaluationBudget budget = budget_of(82);  // a 7 x 7 grid
        const std::optional<FigureContent> figure = grid_figure(budget, context_of(inputs), c.horizontal, c.vertical);
        ASSERT_EQ(figure.has_value(), c.caption_start.has_value()) << c.what;
        if (figure) {
            EXPECT_TRUE(figure->caption.starts_with(*c.caption_start)) << figure->caption;
        }
    }
}

TEST(GridFigure, NeedsAShortTextToColourCells) {
    const std::vector<coerce::InputEntry> inputs = tally_inputs(TallyRequest{});
    Variation numeric = level_varied();
    numeric.text_output = "total";  // a number is no category
    EvaluationBudget budget = budget_of(25);
    // total holds a number, so it yields no categories and no figure; an absent output symbol
    // gives none either.
    EXPECT_FALSE(grid_figure(budget, context_of(inputs), numeric, count_varied()).has_value());
    Variation missing = level_varied();
    missing.text_output = "absent";
    EXPECT_FALSE(grid_figure(budget, context_of(inputs), missing, count_varied()).has_value());
}

TEST(GridFigure, BadInputStillDrawsAWellFormedDocument) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::string long_label(10'000, 'L');
    struct Case {
        std::string what;
        Variation horizontal;
        Variation vertical;
        std::string summary;
    };
    Variation long_named = level_varied();
    long_named.label = long_label;
    long_named.shown_unit = long_label;
    Variation marked_up = count_varied();
    marked_up.label = "<b>count</b> & \"more\"";
    marked_up.shown_unit = "<u>";
    const std::vector<Case> cases = {
        {"NaN entered level", with_points(level_varied(), {1, 2, 3, 40, 50}, nan), count_varied(), ""},
        {"infinite samples", with_points(level_varied(), {1, 2, inf, 40, -inf}, 2), count_varied(), ""},
        {"huge samples", with_points(level_varied(), {1e308, -1e308, 2, 1e300, 5}, 5), count_varied(), ""},
        {"long label", long_named, count_varied(), long_label},
        {"markup", level_varied(), marked_up, "<headline> & \"quotes\" \x01"},
    };
    for (const Case& c : cases) {
        const std::vector<coerce::InputEntry> inputs = tally_inputs(TallyRequest{});
        FigureContext context = context_of(inputs);
        context.summary = c.summary;
        // Markup goes into the grade output's meaning, which the title and caption draw on.
        context.outputs[1].meaning = "<i>size</i> grade & more";
        EvaluationBudget budget = budget_of(25);
        std::vector<Figure> figures;
        // write_svg takes the optional straight from grid_figure, and a figure must come out for
        // the document check to run.
        write_svg("", "tally", figures, grid_figure(budget, context, c.horizontal, c.vertical));
        ASSERT_EQ(figures.size(), 1u) << c.what;  // each still answers in both categories
        EXPECT_EQ(testing::document_problems(figures[0].svg), "") << c.what;
    }
}

}  // namespace
}  // namespace qor::figures

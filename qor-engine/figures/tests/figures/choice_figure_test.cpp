#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/choice_figure.h"
#include "figures/figure.h"
#include "figures/support/chart_test_helpers.h"
#include "json/json.h"
#include "figures/testing/document_check.h"
#include "support/solved_request.h"

namespace qor::figures {
namespace {

using testing::count_of;
using testing::integer_entry;
using testing::SolvedRequest;
using testing::text_entry;

std::vector<coerce::InputEntry> plan_inputs(std::string plan, std::string yearly, std::int64_t seats) {
    return {text_entry("plan", std::move(plan)), text_entry("yearly", std::move(yearly)), integer_entry("seats", seats)};
}

// The whole document as the planner writes it, checked the way a viewer reads it.
void expect_renders(const FigureContent& figure) {
    std::vector<Figure> figures;
    write_svg("", "text-plan", figures, figure);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(testing::document_problems(figures.front().svg), "");
}

TEST(ChoiceFigure, ShowsTheHeadlineForEveryDeclaredChoiceWithTheEnteredOneHighlighted) {
    // Entered in another case and with a blank after it, as the choice reader accepts it.
    SolvedRequest request(testing::seat_plan_key, plan_inputs("premium ", "true", 4));
    const std::optional<FigureContent> figure =
        choice_figure(request.context, request.budget, request.input("plan"));
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "Price of the seats for each choice of plan tier");
    EXPECT_EQ(figure->caption,
              "Price of the seats for every choice of plan, every other input as you entered it (highlighted: your "
              "choice). Basic: 400; Plus: 600; Premium: 1000.");
    EXPECT_EQ(request.budget.evaluations, 2u);  // the entered choice is the answer already held
    // Categories as declared; the entered one in the first fill, the others in the fourth.
    EXPECT_NE(figure->body.find(">Premium</text>"), std::string::npos);
    EXPECT_EQ(count_of(figure->body, R"(<rect class="qorp-b" )"), 1u);
    EXPECT_EQ(count_of(figure->body, R"(<rect class="qorp-b4" )"), 2u);
    EXPECT_NE(figure->body.find(">Plan tier</text>"), std::string::npos);
    EXPECT_NE(figure->body.find(">Price of the seats (before tax)</text>"), std::string::npos);
    EXPECT_NE(figure->body.find(">the headline</text>"), std::string::npos);
    expect_renders(*figure);
}

TEST(ChoiceFigure, ABooleanEnteredAsTrueWithBlanksHighlightsTrueAndSolvesFalseOnce) {
    SolvedRequest request(testing::seat_plan_key, plan_inputs("Basic", "  TRUE  ", 4));
    const std::optional<FigureContent> figure =
        choice_figure(request.context, request.budget, request.input("yearly"));
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "Price of the seats for each choice of billed by the year");
    EXPECT_TRUE(figure->caption.ends_with("(highlighted: your choice). true: 400; false: 40.")) << figure->caption;
    EXPECT_EQ(request.budget.evaluations, 1u);
    expect_renders(*figure);
}

TEST(ChoiceFigure, IsNotDrawnWhenFewerThanTwoAnswersDiffer) {
    struct Case {
        const char* what;
        std::string yearly;
        std::int64_t seats;
        const char* input;
        std::uint64_t evaluations;
    };
    const Case cases[] = {
        // Billing by the month is refused above 100 seats: the one answer left is "true"'s.
        {"the other choice refused", "true", 200, "yearly", 1},
        // No seats cost nothing on every plan.
        {"the same answer for every choice", "true", 0, "plan", 2},
        // A number input is no choice.
        {"not a choice", "true", 4, "seats", 0},
    };
    for (const Case& c : cases) {
        SolvedRequest request(testing::seat_plan_key, plan_inputs("Plus", c.yearly, c.seats));
        EXPECT_FALSE(choice_figure(request.context, request.budget, request.input(c.input))) << c.what;
        EXPECT_EQ(request.budget.evaluations, c.evaluations) << c.what;
    }
}

TEST(ChoiceFigure, TakesTwoToTwelveChoicesAndOnlyWhatTheBudgetCanPayFor) {
    auto choices_named = [](std::size_t count) {
        std::vector<std::string> choices;
        for (std::size_t i = 0; i < count; ++i) choices.push_back(i == 0 ? "Basic" : "Plan " + std::to_string(i));
        return choices;
    };
    struct Case {
        std::size_t choices;
        std::uint64_t limit;
        bool drawn;
    };
    // The choices other than Basic are refused by the procedure but still each cost one
    // evaluation, so Plus and Premium are put in to give the figure two answers that differ.
    const Case cases[] = {{13, 400, false}, {1, 400, false}, {12, 400, true},
                          {3, 1, false},    {3, 2, true}};
    for (const Case& c : cases) {
        SolvedRequest request(testing::seat_plan_key, plan_inputs("Basic", "true", 4), c.limit);
        for (InputSpec& spec : request.context.specs) {
            if (spec.symbol != "plan") continue;
            spec.choices = choices_named(c.choices);
            if (c.choices >= 3) {
                spec.choices[1] = "Plus";
                spec.choices[2] = "Premium";
            }
        }
        const std::optional<FigureContent> figure =
            choice_figure(request.context, request.budget, request.input("plan"));
        EXPECT_EQ(figure.has_value(), c.drawn) << c.choices << " choices, limit " << c.limit;
        EXPECT_EQ(request.budget.evaluations, c.drawn ? c.choices - 1 : 0u) << c.choices << " choices, limit " << c.limit;
    }
}

TEST(ChoiceFigure, AnEnteredValueThatIsNoChoiceHighlightsNothingAndSolvesEveryChoice) {
    SolvedRequest request(testing::seat_plan_key, plan_inputs("Plus", "true", 4));
    const std::vector<coerce::InputEntry> entered = plan_inputs("Gold", "true", 4);
    request.context.inputs = entered;
    const std::optional<FigureContent> figure = choice_figure(request.context, request.budget, entered.front());
    ASSERT_TRUE(figure);
    EXPECT_EQ(request.budget.evaluations, 3u);
    EXPECT_EQ(count_of(figure->body, R"(<rect class="qorp-b4" )"), 0u);
    EXPECT_TRUE(figure->caption.ends_with("Basic: 400; Plus: 600; Premium: 1000.")) << figure->caption;
}

TEST(ChoiceFigure, NeedsAPlottedHeadlineAndMarksAMissingCurrentAnswer) {
    SolvedRequest unplotted(testing::seat_plan_key, plan_inputs("Plus", "true", 4));
    unplotted.context.selectors.clear();
    EXPECT_FALSE(choice_figure(unplotted.context, unplotted.budget, unplotted.input("plan")));
    EXPECT_EQ(unplotted.budget.evaluations, 0u);

    // An answer held without a finite headline leaves the entered choice's bar out.
    SolvedRequest request(testing::seat_plan_key, plan_inputs("Plus", "true", 4));
    request.context.outputs.front().value = json::JsonValue::number_text("1e999");
    const std::optional<FigureContent> figure =
        choice_figure(request.context, request.budget, request.input("plan"));
    ASSERT_TRUE(figure);
    EXPECT_TRUE(figure->caption.ends_with("Basic: 400; Plus: no answer; Premium: 1000.")) << figure->caption;
    expect_renders(*figure);
}

}  // namespace
}  // namespace qor::figures

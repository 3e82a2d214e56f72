/*
 * Tests prefix_figure, which re-solves a request on shorter prefixes of its text inputs and plots
 * the headline answer. It draws a line over growing prefixes of one text, or a grid over the
 * prefixes of two texts. Each SolvedRequest carries a budget whose evaluations count the solves
 * spent; the full input's answer is already held, so it is never re-solved. The cases check which
 * lengths fit the budget limit, when too few answers leave no figure, and that the result renders
 * through write_svg.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/figure.h"
#include "figures/text_figures.h"
#include "figures/testing/document_check.h"
#include "support/solved_request.h"

namespace qor::figures {
namespace {

using testing::SolvedRequest;
using testing::text_entry;

// Passes the content through write_svg, checks that exactly one Figure comes out, and checks that
// its SVG has no document problems.
void expect_renders(const FigureContent& figure) {
    std::vector<Figure> figures;
    write_svg("", "prefixes", figures, figure);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(testing::document_problems(figures.front().svg), "");
}

// Wraps one text as the single entry named "word".
std::vector<coerce::InputEntry> word(std::string text) { return {text_entry("word", std::move(text))}; }

TEST(PrefixLine, SolvesEveryShorterPrefixOfAShortWordOnce) {
    SolvedRequest request(testing::word_score_key, word("abc"));
    const std::optional<FigureContent> figure = prefix_figure(request.context, request.budget);
    ASSERT_TRUE(figure);
    EXPECT_EQ(request.budget.evaluations, 2u);  // lengths 1 and 2; 3 is the answer held
    EXPECT_EQ(figure->title, "Word score for growing prefixes of word");
    EXPECT_EQ(figure->caption,
              "Word score for the first 1, 2, ... letters of word; the last point is your full input (score = 2.5).");
    EXPECT_NE(figure->body.find(">Length of the prefix of word</text>"), std::string::npos);
    EXPECT_NE(figure->body.find(">Word score</text>"), std::string::npos);
    EXPECT_NE(figure->body.find("your full input"), std::string::npos);
    expect_renders(*figure);
}

TEST(PrefixLine, TakesAsManyLengthsAsTheBudgetAllows) {
    struct Case {
        std::uint64_t limit;
        std::uint64_t evaluations;
        bool drawn;
    };
    // Ten letters: lengths 1 to 10 with room for them; 1, 5, 10 with three evaluations
    // left; 1 and 10 with two, which leaves too few points to draw.
    const Case cases[] = {{400, 9, true}, {3, 2, true}, {2, 1, false}, {0, 0, false}};
    for (const Case& c : cases) {
        // The third argument sets the budget's limit on evaluations.
        SolvedRequest request(testing::word_score_key, word("abcdefghij"), c.limit);
        const std::optional<FigureContent> figure = prefix_figure(request.context, request.budget);
        EXPECT_EQ(figure.has_value(), c.drawn) << c.limit;
        EXPECT_EQ(request.budget.evaluations, c.evaluations) << c.limit;
        if (figure) {
            // Every drawn case ends on the held full-input score of 8, whatever lengths the budget
            // allowed.
            EXPECT_TRUE(figure->caption.ends_with("(score = 8).")) << figure->caption;
        }
    }
}

TEST(PrefixLine, NothingWithoutAWordThatChangesTheHeadline) {
    struct Case {
        const char* what;
        std::string text;
        bool plotted;
        std::uint64_t evaluations;
    };
    const Case cases[] = {
        {"blanks score nothing at every length", "   ", true, 2},
        {"a digit makes it no word", "ab1", true, 0},
        {"too short", "ab", true, 0},
        {"no plotted headline", "abc", false, 0},
    };
    for (const Case& c : cases) {
        SolvedRequest request(testing::word_score_key, word(c.text));
        // Clearing the selectors leaves no plotted headline to follow.
        if (!c.plotted) request.context.selectors.clear();
        EXPECT_FALSE(prefix_figure(request.context, request.budget)) << c.what;
        EXPECT_EQ(request.budget.evaluations, c.evaluations) << c.what;
    }
}

TEST(PrefixLine, FollowsTheFirstOfThreeTextsAndLeavesRefusedPrefixesOut) {
    // Prefixes of first shorter than 3 letters are refused: lengths 3, 4, 5 answer.
    SolvedRequest request(testing::word_pair_key,
                          {text_entry("first", "apple"), text_entry("second", "kiwi"), text_entry("third", "fig")});
    const std::optional<FigureContent> figure = prefix_figure(request.context, request.budget);
    ASSERT_TRUE(figure);
    // Lengths 1 to 4 of "apple" are solved and length 5 is held. Only 3 and 4 answer, so the line
    // has three points.
    EXPECT_EQ(request.budget.evaluations, 4u);
    EXPECT_EQ(figure->title, "Pair score for growing prefixes of first");
    EXPECT_TRUE(figure->caption.ends_with("(score = 4).")) << figure->caption;
    expect_renders(*figure);
}

std::vector<coerce::InputEntry> pair(std::string first, std::string second) {
    return {text_entry("first", std::move(first)), text_entry("second", std::move(second))};
}

TEST(PrefixGrid, ShowsTheHeadlineOverThePrefixesOfBothTexts) {
    SolvedRequest request(testing::word_pair_key, pair("abcd", "kiwi"));
    const std::optional<FigureContent> figure = prefix_figure(request.context, request.budget);
    ASSERT_TRUE(figure);
    EXPECT_EQ(request.budget.evaluations, 15u);  // 4 x 4 cells, the full texts' being the answer held
    EXPECT_EQ(figure->title, "Pair score for the prefixes of first and second");
    EXPECT_EQ(figure->caption,
              "Each cell: pair score for the first letters of first (row, its last letters shown) and of second "
              "(column); the bottom-right cell is your full input.");
    // Rows carry the prefixes of first and columns those of second; the shortest and full label of
    // each must appear.
    for (const char* label : {">a</text>", ">abcd</text>", ">k</text>", ">kiwi</text>"}) {
        EXPECT_NE(figure->body.find(label), std::string::npos) << label;
    }
    expect_renders(*figure);
}

TEST(PrefixGrid, NeedsAThreeByThreeGridWithMoreThanThreeAnswers) {
    struct Case {
        std::uint64_t limit;
        std::uint64_t evaluations;
        bool drawn;
    };
    // floor(sqrt(8)) = 2: no grid. Nine give 3 x 3 over lengths 1, 2, 4 of both words, but
    // first is refused below 3 letters and second below 2: two answers, too few. With room
    // for all 16 cells, 6 answer.
    const Case cases[] = {{8, 0, false}, {9, 8, false}, {400, 15, true}};
    for (const Case& c : cases) {
        SolvedRequest request(testing::word_pair_key, pair("abcd", "kiwi"), c.limit);
        const std::optional<FigureContent> figure = prefix_figure(request.context, request.budget);
        EXPECT_EQ(figure.has_value(), c.drawn) << c.limit;
        // With limit 8 the grid is impossible, so nothing is spent. With limit 9 all 8 non-held
        // cells are solved before the answer count refuses the figure.
        EXPECT_EQ(request.budget.evaluations, c.evaluations) << c.limit;
    }
}

TEST(PrefixGrid, LongTextsTakeTenLengthsAndShortLabels) {
    SolvedRequest request(testing::word_pair_key,
                          pair(std::string(60, 'a') + " yes", "kiwi fruit salad with cream"));
    const std::optional<FigureContent> figure = prefix_figure(request.context, request.budget);
    ASSERT_TRUE(figure);
    // The two texts have 64 and 27 characters, and each takes ten lengths. That makes 10 x 10
    // cells, less the held full input, so 99 solves.
    EXPECT_EQ(request.budget.evaluations, 99u);
    // A row's prefix longer than six characters shows its last four.
    EXPECT_NE(figure->body.find(">.. yes</text>"), std::string::npos);
    expect_renders(*figure);
}

}  // namespace
}  // namespace qor::figures

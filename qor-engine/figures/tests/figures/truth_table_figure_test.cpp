/*
 * Checks truth_table_figure. When a solved request holds a boolean assignment or formula text, it
 * re-solves the request for each row and returns a titled, captioned table or Karnaugh map.
 * SolvedRequest supplies the budget and context. The budget's evaluation count shows how many
 * solves a figure spent, and in every refusal below it stays at 0, so refusal comes before any
 * solve. An assignment is preferred over a formula. The user's own row or a witness output can be
 * ringed, and every drawn figure must pass the document checker.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure.h"
#include "figures/structured_diagrams.h"
#include "figures/support/chart_test_helpers.h"
#include "figures/testing/document_check.h"
#include "figures/testing/truth_fixtures.h"
#include "support/solved_request.h"

namespace qor::figures {
namespace {

using testing::count_of;
using testing::json_value;
using testing::SolvedRequest;
using testing::text_entry;

bool contains(std::string_view body, std::string_view part) { return body.find(part) != std::string_view::npos; }

// Passes a nonempty input summary to write_svg and demands exactly one valid document.
void expect_renders(const FigureContent& figure) {
    std::vector<Figure> figures;
    write_svg(" Your inputs: x.", "truth", figures, figure);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(testing::document_problems(figures.front().svg), "");
}

// The cells of the table's last column, row by row: the value written, or "-".
std::vector<std::string> table_cells(std::string_view body, std::size_t rows) {
    // Cells are found by class qorp-bt, which the variable bits (qorp-t) do not use. Each step
    // takes whichever comes first, the next value or the next dash.
    std::vector<std::string> cells;
    const std::string_view value_open = R"(<text class="qorp-bt")";
    std::size_t at = 0;
    for (std::size_t skip = 0; skip < 2; ++skip) at = body.find("<line", at) + 1;  // past the header
    while (cells.size() < rows) {
        const std::size_t value = body.find(value_open, at);
        const std::size_t dash = body.find(">-</text>", at);
        // Stops early if neither a value nor a dash remains, so fewer than rows cells can come
        // back.
        if (value == std::string_view::npos && dash == std::string_view::npos) break;
        // When only a value remains, dash is npos, which loses this comparison, so the value
        // branch runs. When only a dash remains, it wins against npos.
        if (dash < value) {
            cells.emplace_back("-");
            at = dash + 1;
        } else {
            const std::size_t start = body.find('>', value) + 1;
            cells.emplace_back(body.substr(start, body.find('<', start) - start));
            at = start;
        }
    }
    return cells;
}

TEST(TruthTableFigure, AnAssignmentIsTabulatedOverEveryRowAndRingsTheUsersOwn) {
    // "a = 1, b = 0" is row 2, because a is the high bit. That row's value comes from the answer
    // already solved, so only the other three rows are evaluated. Odd parity over a and b gives 0,
    // 1, 1, 0.
    SolvedRequest request(testing::truth_assign_key, {text_entry("assignment", "a = 1, b = 0")});
    const std::optional<FigureContent> figure = truth_table_figure(request.budget, request.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "Truth table: odd for every value of a, b");
    EXPECT_EQ(figure->caption,
              "Whether an odd number of the values are true for each of the 4 assignments of 0 and 1 to a, b, each "
              "computed with that assignment as assignment and your other inputs as entered; 2 of 4 give a nonzero "
              "value. Ringed row: your assignment (a = 1, b = 0) gives odd = 1.");
    // Rows 0, 1 and 3 are solved ('a = 0, b = 0', 'a = 0, b = 1', 'a = 1, b = 1'); row 2 is the answer's.
    EXPECT_EQ(request.budget.evaluations, 3u);
    EXPECT_EQ(table_cells(figure->body, 4), (std::vector<std::string>{"0", "1", "1", "0"}));
    // Ringed row 2 has the same geometry as in the drawing tests, at y 196.
    EXPECT_TRUE(contains(figure->body, R"(<rect class="qorp-k" x="150.0" y="196.0" width="220.0" height="24.0"/>)"));
    expect_renders(*figure);
}

TEST(TruthTableFigure, FiveAssignmentsMakeAKarnaughMap) {
    // Five variables give 32 rows, which the caption announces in Karnaugh order. The 31 solves
    // cover every row but the user's, and T, F, T, F, F has two trues, so odd is 0.
    SolvedRequest request(testing::truth_assign_key, {text_entry("assignment", "a=T b=F c=T d=F e=F")});
    const std::optional<FigureContent> figure = truth_table_figure(request.budget, request.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(request.budget.evaluations, 31u);
    EXPECT_TRUE(contains(figure->caption, "to a, b, c, d, e (cells ordered as a Karnaugh map), each computed"));
    EXPECT_TRUE(contains(figure->caption, "16 of 32 give a nonzero value. Ringed cell: your assignment (a=T b=F c=T d=F "
                                          "e=F) gives odd = 0."));
    // Half of the 32 parity results are nonzero and drawn as qorp-b, with one cell ringed.
    EXPECT_EQ(count_of(figure->body, R"(<rect class="qorp-b")"), 16u);
    EXPECT_EQ(count_of(figure->body, R"(<rect class="qorp-k")"), 1u);
    expect_renders(*figure);
}

TEST(TruthTableFigure, AnAssignmentFigureIsDrawnOnlyWhenEveryRowCanBeAfforded) {
    // Three assignments need 7 solves.
    SolvedRequest six(testing::truth_assign_key, {text_entry("assignment", "p=1,q=1,r=0")}, 6);
    // A limit of 6, one short of the 8 − 1 rows, is refused before anything is spent.
    EXPECT_FALSE(truth_table_figure(six.budget, six.context));
    EXPECT_EQ(six.budget.evaluations, 0u);

    SolvedRequest seven(testing::truth_assign_key, {text_entry("assignment", "p=1,q=1,r=0")}, 7);
    // Exactly enough budget draws the figure and uses all seven solves.
    EXPECT_TRUE(truth_table_figure(seven.budget, seven.context));
    EXPECT_EQ(seven.budget.evaluations, 7u);
}

TEST(TruthTableFigure, AFormulaIsTabulatedByReplacingItsVariables) {
    SolvedRequest request(testing::truth_formula_key, {text_entry("formula", "a and b")});
    const std::optional<FigureContent> figure = truth_table_figure(request.budget, request.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "Truth table of formula over a, b");
    EXPECT_EQ(figure->caption,
              "Every assignment of true (1) and false (0) to a, b (4 rows), each computed with the variables of "
              "formula replaced by those values. Column formula: the formula's value in that row; 1 of 4 rows make "
              "it true.");
    // The probe with "1", the live test with "0" and the four rows; the formula alone is shown.
    EXPECT_EQ(request.budget.evaluations, 6u);
    // "a and b" is true only in row 3, where both bits are 1. With no witness output, nothing is
    // ringed.
    EXPECT_EQ(table_cells(figure->body, 4), (std::vector<std::string>{"0", "0", "0", "1"}));
    EXPECT_EQ(count_of(figure->body, R"(<rect class="qorp-k")"), 0u);
    expect_renders(*figure);
}

TEST(TruthTableFigure, AnswersThatNameARowRingIt) {
    // Each witness is a JSON output named witness. It rings a row only when its members match the
    // variables one to one and each value reads as a truth value. Numbers count as true when
    // nonzero, as 2.5 shows.
    const struct {
        std::string_view witness;
        bool rings;
    } cases[] = {
        {R"({"a": true, "b": 0})", true},
        {R"({"b": false, "a": 2.5})", true},
        {R"({"a": true, "c": 0})", false},   // c is no variable
        {R"({"a": "yes"})", false},          // a text is no truth value
        {R"({})", false},
        {R"({"a": 1, "b": 1, "a ": 1})", false},  // more members than variables
    };
    for (const auto& c : cases) {
        SolvedRequest request(testing::truth_formula_key, {text_entry("formula", "(a and not b) -> a")});
        // The witness is appended to the context outputs after solving, where the figure reads it.
        request.context.outputs.push_back({"witness", "", "", json_value(c.witness)});
        const std::optional<FigureContent> figure = truth_table_figure(request.budget, request.context);
        ASSERT_TRUE(figure) << c.witness;
        EXPECT_EQ(count_of(figure->body, R"(<rect class="qorp-k")"), c.rings ? 1u : 0u) << c.witness;
        if (c.rings) {
            // Both ringing witnesses, whatever their member order, give a = 1, b = 0, which is row
            // 2 at y 196.
            EXPECT_TRUE(contains(figure->body, R"(<rect class="qorp-k" x="150.0" y="196.0")")) << c.witness;
            EXPECT_TRUE(figure->caption.ends_with(" Ringed: witness (a = 1, b = 0).")) << figure->caption;
        }
    }
}

TEST(TruthTableFigure, AFormulaThatNeverChangesTheAnswerLeavesTheAnswerColumnAlone) {
    // The first formula decides the answer; the second is only carried.
    SolvedRequest request(testing::truth_pair_key,
                          {text_entry("first", "p or q"), text_entry("second", "q and not q")});
    const std::optional<FigureContent> figure = truth_table_figure(request.budget, request.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "Truth table of first and second over p, q");
    // The second formula is only carried, so it gets no column of its own, and the answer column
    // is named holds.
    EXPECT_TRUE(figure->caption.ends_with(
        "Columns first: each formula's value in that row; column holds (the first formula's value with every "
        "variable true): the answer for that row's values alone; 3 of 4 rows give true."))
        << figure->caption;
    // Probe, two live tests, four rows of the live formula and four of the answer.
    EXPECT_EQ(request.budget.evaluations, 11u);
    expect_renders(*figure);
}

TEST(TruthTableFigure, VariablesOfAllFormulasAreSortedByteForByte) {
    // Byte order puts "P" (0x50) before "p" (0x70), so case is kept and the upper-case name comes
    // first. Three variables make 8 rows.
    SolvedRequest request(testing::truth_pair_key, {text_entry("first", "p and q"), text_entry("second", "P or q")});
    const std::optional<FigureContent> figure = truth_table_figure(request.budget, request.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "Truth table of first and second over P, p, q");
    EXPECT_TRUE(figure->caption.starts_with("Every assignment of true (1) and false (0) to P, p, q (8 rows)"))
        << figure->caption;
}

TEST(TruthTableFigure, AnAssignmentTakesPrecedenceOverAFormula) {
    SolvedRequest request(testing::truth_pair_key,
                          {text_entry("first", "p and q"), text_entry("second", "a = 1, b = 0")});
    const std::optional<FigureContent> figure = truth_table_figure(request.budget, request.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "Truth table: holds for every value of a, b");
    // Three solves are the two-variable assignment's rows minus the user's, so the formula in
    // first adds no rows.
    EXPECT_EQ(request.budget.evaluations, 3u);
}

TEST(TruthTableFigure, DrawsNothingWhereThereIsNothingToTabulate) {
    const struct {
        std::string_view key;
        std::string_view text;
        std::uint64_t limit;
    } cases[] = {
        {testing::truth_formula_key, "a or b or c or d or e or f or g", 400},  // seven variables
        {testing::truth_formula_key, "a and b", 4},                            // 5 evaluations needed
        {testing::truth_formula_key, "true", 400},                            // no formula
        {testing::word_score_key, "a and b", 400},                            // no boolean output
        {testing::word_score_key, "p = yes", 400},                             // neither kind of text
    };
    for (const auto& c : cases) {
        // Requests under word_score_key take their text through an input named word, the others
        // through formula.
        const std::string input = c.key == testing::word_score_key ? "word" : "formula";
        SolvedRequest request(c.key, {text_entry(input, std::string(c.text))}, c.limit);
        EXPECT_FALSE(truth_table_figure(request.budget, request.context)) << c.text;
        // Each refusal must leave the budget untouched.
        EXPECT_EQ(request.budget.evaluations, 0u) << c.text;
    }
}

TEST(TruthTableFigure, HostileFormulasDrawLessAndNeverBreakTheDocument) {
    // Every text stays within 400 characters. The parentheses are added in pairs only while the
    // result fits. Six 60-letter names joined by " or " plus a final p make 385, and the last text
    // is x followed by 399 blanks.
    std::string deep = "a and b";
    while (deep.size() + 2 <= 400) deep = "(" + deep + ")";
    std::string long_names;
    for (const char* name : {"p", "q", "r", "s", "t", "u"}) long_names += std::string(60, name[0]) + " or ";
    long_names += "p";
    const std::string texts[] = {deep, long_names, "a or b or c or d or e or f", "x" + std::string(399, ' ')};
    for (const std::string& text : texts) {
        SolvedRequest request(testing::truth_formula_key, {text_entry("formula", text)});
        const std::optional<FigureContent> figure = truth_table_figure(request.budget, request.context);
        // A figure may be refused, but any figure that is drawn must still be a valid document.
        if (figure) expect_renders(*figure);
    }
}

}  // namespace
}  // namespace qor::figures

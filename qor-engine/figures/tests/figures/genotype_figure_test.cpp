/*
 * Checks genotype_figure. For a genotype-cross request it draws up to two figures: bars that
 * change each gene of the second parent, and a three-by-three grid crossing the first gene of both
 * parents. SolvedRequest supplies a solved context and an evaluation budget, and the tests read
 * how many evaluations were spent. The tests cover which figures are kept when the budget falls
 * short, when nothing is drawn at all, and how labels, highlights and captions come out. Drawn
 * figures are also passed through write_svg and the document check.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "figures/figure.h"
#include "figures/structured_diagrams.h"
#include "figures/support/chart_test_helpers.h"
#include "figures/testing/diagram_fixtures.h"
#include "figures/testing/document_check.h"
#include "support/solved_request.h"

namespace qor::figures {
namespace {

using testing::count_of;
using testing::SolvedRequest;
using testing::text_entry;

// Both parents are text inputs, under the names the captions repeat.
std::vector<coerce::InputEntry> parents(std::string first, std::string second) {
    return {text_entry("parent_1", std::move(first)), text_entry("parent_2", std::move(second))};
}

// The category labels under the bars, in order.
std::vector<std::string> bar_labels(const std::string& body) {
    // Only centred labels at y = 298 made of letters match, which keeps axis numbers and titles
    // out.
    static const std::regex label(R"re(<text class="qorp-t" x="[0-9.]+" y="298" text-anchor="middle">([A-Za-z]+)</text>)re");
    std::vector<std::string> labels;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), label); it != std::sregex_iterator(); ++it) {
        labels.push_back((*it)[1]);
    }
    return labels;
}

// All the documents go to the check together, not one at a time.
void expect_renders(const std::vector<FigureContent>& contents) {
    std::vector<Figure> figures;
    for (const FigureContent& content : contents) write_svg("", "genotype-cross", figures, content);
    std::vector<std::string> svgs;
    for (const Figure& figure : figures) svgs.push_back(figure.svg);
    EXPECT_EQ(testing::documents_problems(svgs), "");
}

TEST(GenotypeFigure, BarsChangeEachGeneOfTheLastGenotypeAndTheGridCrossesTheFirstGenes) {
    SolvedRequest request(testing::genotype_cross_key, parents("AaBb", "AABb"));
    const std::vector<FigureContent> figures = genotype_figure(request.budget, request.context);
    ASSERT_EQ(figures.size(), 2u);
    // Two evaluations per gene for the bars, eight for the grid: the user's own cell is the
    // answer already held.
    EXPECT_EQ(request.budget.evaluations, 12u);

    const FigureContent& bars = figures[0];
    // Each gene gives three bars in the order dominant pair, mixed pair, recessive pair, gene
    // after gene.
    EXPECT_EQ(bar_labels(bars.body), (std::vector<std::string>{"AA", "Aa", "aa", "BB", "Bb", "bb"}));
    // Bars 0 (AA) and 4 (Bb) are the genotype entered; the others are drawn plain.
    EXPECT_EQ(count_of(bars.body, R"(<rect class="qorp-b" )"), 2u);
    EXPECT_EQ(count_of(bars.body, R"(<rect class="qorp-b4" )"), 4u);
    // The highlighted bars are written before the plain ones.
    EXPECT_LT(bars.body.find(R"(<rect class="qorp-b" )"), bars.body.find(R"(<rect class="qorp-b4" )"));
    EXPECT_EQ(bars.title, "Share of offspring showing every dominant trait for each genotype of each gene of parent_2");
    EXPECT_EQ(bars.caption,
              "Each bar: share of offspring showing every dominant trait with one gene of parent_2 changed to the "
              "genotype under it, every other gene and input as you entered them. Highlighted: your parent_2 = AABb, "
              "which gives dominant_share = 0.75.");

    const FigureContent& grid = figures[1];
    // Columns are the second genotype's genotypes, their labels cut at the start by the map;
    // the rows' labels, cut at the end, show the first genotype's name.
    for (const char* label : {"..t_2 AA", "..t_2 Aa", "..t_2 aa"}) {
        EXPECT_EQ(count_of(grid.body, std::string(">") + label + "<"), 1u) << label;
    }
    // The three row labels all read the same once cut, while the column labels differ.
    EXPECT_EQ(count_of(grid.body, ">parent_...<"), 3u);
    // All nine cells are filled here, since the user's own answer supplies the ninth.
    EXPECT_EQ(count_of(grid.body, R"(<rect class="qorp-hp" )"), 9u);
    EXPECT_EQ(grid.title,
              "Share of offspring showing every domi... for every genotype of the first gene of parent_1 and parent_2");
    EXPECT_EQ(grid.caption,
              "Each cell: share of offspring showing every dominant trait with the first gene of parent_1 (row) and of "
              "parent_2 (column) as labelled, every other gene and input as you entered them (your parent_1 = AaBb, "
              "parent_2 = AABb; dominant_share = 0.75).");
    expect_renders(figures);
}

TEST(GenotypeFigure, KeepsTheWrittenOrderOfAHeterozygousGene) {
    // "aA" is shown as written, and it is the only bar that matches the entry.
    SolvedRequest request(testing::genotype_cross_key, parents("Aa", "aA"));
    const std::vector<FigureContent> figures = genotype_figure(request.budget, request.context);
    ASSERT_FALSE(figures.empty());
    EXPECT_EQ(bar_labels(figures[0].body), (std::vector<std::string>{"AA", "aA", "aa"}));
    EXPECT_EQ(count_of(figures[0].body, R"(<rect class="qorp-b" )"), 1u);
}

// Genes in another order, a text that is not a genotype, and eighteen letters all give no figure
// and spend no evaluation.
TEST(GenotypeFigure, DrawsNothingWithoutTwoGenotypesOfTheSameGenes) {
    struct Case {
        const char* what;
        std::vector<coerce::InputEntry> inputs;
    };
    const std::vector<Case> cases = {
        {"genes in another order", parents("AaBb", "BbAa")},
        {"one genotype", parents("AaBb", "hello")},
        {"eighteen letters", parents("AaBb", "AaBbCcDdEeFfGgHhIi")},
    };
    for (const Case& c : cases) {
        // The figure reads the request's inputs, not how the fixture answers them.
        SolvedRequest request(testing::genotype_cross_key, parents("AaBb", "AABb"));
        request.context.inputs = c.inputs;
        EXPECT_TRUE(genotype_figure(request.budget, request.context).empty()) << c.what;
        EXPECT_EQ(request.budget.evaluations, 0u) << c.what;
    }
}

TEST(GenotypeFigure, DrawsNothingWithoutAPlottedOutput) {
    SolvedRequest request(testing::genotype_cross_key, parents("AaBb", "AABb"));
    // With no selectors there is no plotted output, so nothing is drawn or spent.
    request.context.selectors.clear();
    EXPECT_TRUE(genotype_figure(request.budget, request.context).empty());
    EXPECT_EQ(request.budget.evaluations, 0u);
}

TEST(GenotypeFigure, MakesOnlyTheFiguresTheEvaluationsLeftAllow) {
    // Seven left: the bars of one gene take two, the grid would need eight.
    SolvedRequest few(testing::genotype_cross_key, parents("Aa", "Aa"), 7);
    const std::vector<FigureContent> bars_only = genotype_figure(few.budget, few.context);
    ASSERT_EQ(bars_only.size(), 1u);
    EXPECT_EQ(bar_labels(bars_only[0].body).size(), 3u);
    EXPECT_EQ(few.budget.evaluations, 2u);

    // Eight genes need sixteen for the bars; fifteen left leave the grid alone.
    const std::string eight = "AaBbCcDdEeFfGgHh";
    // The bars are skipped whole rather than drawn in part, and the grid still takes its eight.
    SolvedRequest fifteen(testing::genotype_cross_key, parents(eight, eight), 15);
    const std::vector<FigureContent> grid_only = genotype_figure(fifteen.budget, fifteen.context);
    ASSERT_EQ(grid_only.size(), 1u);
    EXPECT_NE(grid_only[0].title.find("first gene"), std::string::npos);
    EXPECT_EQ(fifteen.budget.evaluations, 8u);

    // 24 covers exactly the sixteen bars plus the eight grid cells, with none left over.
    SolvedRequest enough(testing::genotype_cross_key, parents(eight, eight), 24);
    const std::vector<FigureContent> both = genotype_figure(enough.budget, enough.context);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(count_of(both[0].body, R"(<rect class="qorp-b" )"), 8u);
    EXPECT_EQ(count_of(both[0].body, R"(<rect class="qorp-b4" )"), 16u);
    EXPECT_EQ(enough.budget.evaluations, 24u);
}

// With no answer, the user's two bars and their grid cell are left out, and the caption shows the
// value as blank.
TEST(GenotypeFigure, LeavesTheUsersOwnBarsAndCellEmptyWithoutTheirAnswer) {
    SolvedRequest request(testing::genotype_cross_key, parents("AaBb", "AABb"));
    request.context.outputs.clear();  // the answer holds no number for the plotted output
    const std::vector<FigureContent> figures = genotype_figure(request.budget, request.context);
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(request.budget.evaluations, 12u);  // the user's cell is still not solved
    EXPECT_EQ(count_of(figures[0].body, R"(<rect class="qorp-b" )"), 0u);
    EXPECT_EQ(count_of(figures[0].body, R"(<rect class="qorp-b4" )"), 4u);
    EXPECT_TRUE(figures[0].caption.ends_with("which gives dominant_share = ."));
    EXPECT_EQ(count_of(figures[1].body, R"(<rect class="qorp-hp" )"), 8u);
    EXPECT_TRUE(figures[1].caption.ends_with("dominant_share = )."));
}

}  // namespace
}  // namespace qor::figures

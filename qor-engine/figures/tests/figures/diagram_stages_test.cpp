/*
 * Plans the figures for diagram fixtures as the compute worker does. It checks which figures
 * appear, in what order, their titles and captions, and that every SVG passes the document check.
 * planned solves the request once and measures the solver work it took through the work counter.
 * It passes that work, with the answer, to plan_figures as a cached hit under a manual clock, so
 * only the evaluation limit bounds the sweeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "figures/figure_request.h"
#include "figures/plan_figures.h"
#include "figures/support/request_entries.h"
#include "figures/testing/diagram_fixtures.h"
#include "figures/testing/document_check.h"
#include "figures/testing/fixture_pack.h"
#include "figures/testing/manual_clock.h"
#include "py/work_limit.h"

namespace qor::figures {
namespace {

using testing::json_entry;
using testing::text_entry;

// The request planned as the compute worker plans it: solved once, the answer cached.
FigurePlan planned(std::string_view key, std::vector<coerce::InputEntry> inputs,
                   std::uint64_t limit = max_evaluations) {
    FigureRequest request;
    request.key = std::string(key);
    request.inputs = std::move(inputs);
    request.evaluation_limit = limit;
    // The counter is read before solving; its rise is the cost reported with the cached answer.
    const std::uint64_t before = py::solve_work_counter();
    engine::SolveAnswer answer = engine::solve(testing::fixture_pack(), request.key, request.inputs, std::nullopt);
    EXPECT_EQ(answer.outcome, "SOLVED") << answer.message;
    engine::CachedAnswerHit cached{std::move(answer), py::solve_work_counter() - before};
    const testing::ManualClock clock;
    return plan_figures(testing::fixture_pack(), request, std::move(cached), clock);
}

std::vector<std::string> titles(const FigurePlan& plan) {
    std::vector<std::string> written;
    for (const Figure& figure : plan.figures) written.push_back(figure.title);
    return written;
}

// All SVGs are checked together; an empty problems string means every one passed.
void expect_documents_render(const FigurePlan& plan) {
    std::vector<std::string> svgs;
    for (const Figure& figure : plan.figures) svgs.push_back(figure.svg);
    EXPECT_EQ(testing::documents_problems(svgs), "");
}

// There are exactly two figures: bars for parent_2's genotypes, then a grid over the first gene of
// both parents. The caption ends with the answer and the inputs. Planning them costs twelve
// evaluations.
TEST(DiagramStages, TheGenotypeStageWritesItsBarsThenItsGrid) {
    const FigurePlan plan =
        planned(testing::genotype_cross_key, {text_entry("parent_1", "AaBb"), text_entry("parent_2", "AABb")});
    ASSERT_EQ(plan.figures.size(), 2u) << ::testing::PrintToString(titles(plan));
    EXPECT_TRUE(plan.figures[0].title.ends_with("for each genotype of each gene of parent_2"));
    EXPECT_TRUE(plan.figures[1].title.ends_with("for every genotype of the first gene of parent_1 and parent_2"));
    EXPECT_TRUE(plan.figures[0].caption.ends_with(
        "which gives dominant_share = 0.75. Your inputs: parent_1 = AaBb, parent_2 = AABb."));
    EXPECT_EQ(plan.evaluations, 12u);
    expect_documents_render(plan);
}

// The network figure leads the list. Its caption counts the edges and names the nodes the answer
// picks.
TEST(DiagramStages, TheNetworkComesFirstOfTheDiagrams) {
    const FigurePlan plan = planned(testing::network_weight_key, {text_entry("edges", "A-B 4; B-C 2; A-C 7")});
    ASSERT_FALSE(plan.figures.empty());
    EXPECT_EQ(plan.figures[0].title, "The network of edges (3 nodes, 3 edges)");
    EXPECT_EQ(plan.figures[0].caption,
              "The 3 edges as given (weights written on them), drawn with the nodes on a circle. Filled: nodes named "
              "by the answer (A). Your inputs: edges = A-B 4; B-C 2; A-C 7.");
    expect_documents_render(plan);
}

// The roots figure is found by its title prefix wherever it falls in the list. Its caption starts
// with the complex roots of 1, 2, 5 written as text and mentions the dashed unit circle.
TEST(DiagramStages, TheRootsFollowTheSweepOfTheTopInput) {
    const FigurePlan plan =
        planned(testing::quadratic_roots_key, {json_entry("a", "1"), json_entry("b", "2"), json_entry("c", "5")});
    const std::vector<std::string> written = titles(plan);
    const auto roots = std::ranges::find_if(
        written, [](const std::string& title) { return title.starts_with("The roots in the complex plane as "); });
    ASSERT_NE(roots, written.end()) << ::testing::PrintToString(written);
    const Figure& figure = plan.figures[static_cast<std::size_t>(roots - written.begin())];
    EXPECT_TRUE(figure.caption.starts_with("Your inputs give root_1 = -1 + 2i, root_2 = -1 - 2i. The lines trace"));
    EXPECT_NE(figure.caption.find(" Dashed: the unit circle."), std::string::npos);
    expect_documents_render(plan);
}

// With a single evaluation allowed, no figure title mentions genotypes and at most one evaluation
// is spent. A roots figure is still written.
TEST(DiagramStages, OneEvaluationLeavesTheGenotypesAndRootsWithoutSweeps) {
    const FigurePlan genotypes =
        planned(testing::genotype_cross_key, {text_entry("parent_1", "AaBb"), text_entry("parent_2", "AABb")}, 1);
    for (const Figure& figure : genotypes.figures) EXPECT_EQ(figure.title.find("genotype"), std::string::npos);
    EXPECT_LE(genotypes.evaluations, 1u);

    const FigurePlan roots =
        planned(testing::quadratic_roots_key, {json_entry("a", "1"), json_entry("b", "2"), json_entry("c", "5")}, 1);
    const std::vector<std::string> written = titles(roots);
    EXPECT_NE(std::ranges::find_if(written, [](const std::string& title) { return title.starts_with("The roots"); }),
              written.end())
        << ::testing::PrintToString(written);
}

}  // namespace
}  // namespace qor::figures

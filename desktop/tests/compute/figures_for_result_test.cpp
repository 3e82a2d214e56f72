#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compute/capability_form.h"
#include "compute/desktop_services.h"
#include "figures/figure_request.h"
#include "figures/plan_figures.h"
#include "figures/testing/manual_clock.h"
#include "json/json.h"
#include "lib/model.h"

namespace torvik::compute {
namespace {

constexpr const char* npv_request =
    R"({"key":"npv","inputs":{"rate":"0.1","cash_flows":"-1000, 300, 400, 500"},"target":null})";

// The planner also stops at a quarter of a second of wall-clock time; on a clock that stands
// still every plan runs to its end, however slow the machine (the sanitizers make a solve many
// times slower), so two plans of one request can be compared.
const qor::figures::testing::ManualClock stopped_clock;

// The planner's figures for a request, solved afresh.
std::vector<qor::figures::Figure> planned(std::string_view request_text) {
    const auto request = qor::json::parse_json(request_text);
    if (!request) return {};
    return qor::figures::plan_figures(valmora::pack_model(), qor::figures::read_figure_request(*request), std::nullopt,
                                      stopped_clock)
        .figures;
}

std::vector<std::string> slugs_of(const std::vector<RenderedFigure>& figures) {
    std::vector<std::string> slugs;
    for (const RenderedFigure& figure : figures) slugs.push_back(figure.slug);
    return slugs;
}

std::vector<std::string> slugs_of(const std::vector<qor::figures::Figure>& figures) {
    std::vector<std::string> slugs;
    for (const qor::figures::Figure& figure : figures) slugs.push_back(figure.slug);
    return slugs;
}

std::vector<RenderedFigure> figures_of(std::string_view request_text, bool dark = false, float scale = 2.0F) {
    return figures_for_result_with_clock(valmora::pack_model, request_text, dark, scale, stopped_clock);
}

TEST(FiguresForResult, TheWorkedExampleOfNpvGivesThePlannersFiguresInItsOrder) {
    const std::optional<CapabilityForm> form = capability_form("npv");
    ASSERT_TRUE(form);
    const ComputeResult result = run_computation(valmora::model_entry, *form);
    ASSERT_TRUE(result.solved);
    ASSERT_EQ(result.request, npv_request);

    // The answer the computation left on this thread is the planner's starting point; the
    // figures are those of a fresh plan, texts and documents byte for byte.
    const std::vector<RenderedFigure> figures = figures_of(result.request);
    const std::vector<qor::figures::Figure> expected = planned(npv_request);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(figures.size(), expected.size());
    for (std::size_t i = 0; i < figures.size(); ++i) {
        EXPECT_EQ(figures[i].slug, expected[i].slug);
        EXPECT_EQ(figures[i].title, expected[i].title);
        EXPECT_EQ(figures[i].caption, expected[i].caption);
        EXPECT_EQ(figures[i].svg, expected[i].svg);
        ASSERT_NE(figures[i].raster, nullptr) << figures[i].slug;
        EXPECT_EQ(figures[i].raster->width, 1040U);
        EXPECT_EQ(figures[i].raster->height, 680U);
    }
    // The self-test's scale draws the documents at their own size.
    for (const RenderedFigure& figure : figures_of(result.request, false, 1.0F)) {
        ASSERT_NE(figure.raster, nullptr) << figure.slug;
        EXPECT_EQ(figure.raster->width, 520U);
        EXPECT_EQ(figure.raster->height, 340U);
    }
}

TEST(FiguresForResult, RequestsThatGiveNoFigures) {
    const struct {
        const char* name;
        const char* request;
    } cases[] = {
        {"not JSON", R"({"key":"npv",)"},
        {"not an object", R"(["npv"])"},
        {"an unknown procedure", R"({"key":"no_such_procedure","inputs":{}})"},
        {"an unsolved request", R"({"key":"npv","inputs":{"rate":"0.1","cash_flows":"abc"}})"},
    };
    for (const auto& c : cases) EXPECT_TRUE(figures_of(c.request).empty()) << c.name;
}

// A budget member counts only as an unsigned decimal integer, held to 1..400; the time of a
// solve only as a positive finite number. Either way the figures of npv are those planned.
TEST(FiguresForResult, BudgetAndTimeMembersReachThePlannerAsRead) {
    const std::vector<std::string> unlimited = slugs_of(planned(npv_request));
    ASSERT_FALSE(unlimited.empty());
    const std::string with_inputs = R"({"key":"npv","inputs":{"rate":"0.1","cash_flows":"-1000, 300, 400, 500"},)";
    const struct {
        const char* members;
        bool all_figures;
    } cases[] = {
        {R"("budget":10.0})", true},   {R"("budget":-5})", true},       {R"("budget":"3"})", true},
        {R"("budget":100000})", true}, {R"("budget":400})", true},      {R"("ms":0})", true},
        {R"("ms":-3})", true},         {R"("ms":"5"})", true},          {R"("budget":0})", false},
        {R"("budget":1})", false},
    };
    for (const auto& c : cases) {
        const std::string request = with_inputs + c.members;
        const std::vector<std::string> slugs = slugs_of(figures_of(request));
        EXPECT_EQ(slugs, slugs_of(planned(request))) << c.members;
        if (c.all_figures) {
            EXPECT_EQ(slugs, unlimited) << c.members;
        } else {
            EXPECT_LT(slugs.size(), unlimited.size()) << c.members;
        }
    }
}

}  // namespace
}  // namespace torvik::compute

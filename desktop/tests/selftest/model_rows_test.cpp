// Whole models as the workers' unit: each taken by one worker once, rows ordered by model
// index whichever worker finished first, and a model the family index lacks has nothing to
// check.

#include <gtest/gtest.h>

#include <sstream>

#include "fake_model.h"
#include "selftest/model_report.h"
#include "selftest/selftest_worker.h"

namespace torvik::selftest::testing {
namespace {

// Checks how the self-test splits its work into whole models. order_rows puts rows that workers
// appended in any completion order back into model-index order. A run of eleven model entries
// prints one row per entry in list order, even with eight workers. check_model returns an empty
// report, without entering the silent checks, when the family index has no entry for the model.
TEST(ModelRows, OrderedByModelIndex) {
    // Each inner list is a permutation of 0..n-1, in an order workers might append in; the empty
    // list must come out empty.
    const std::vector<std::vector<std::size_t>> appended = {{}, {0}, {1, 0}, {2, 0, 1}, {3, 1, 2, 0}};
    for (const std::vector<std::size_t>& order : appended) {
        std::vector<ReportRow> rows;
        for (const std::size_t index : order) {
            ModelReport report;
            report.capabilities = index * 10;  // to tell the reports apart
            rows.emplace_back(index, report);
        }
        order_rows(rows);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Position i must hold model index i and still carry that model's own report
            // (capabilities i*10), so each pair moves as one.
            EXPECT_EQ(rows[i].first, i);
            EXPECT_EQ(rows[i].second.capabilities, i * 10);
        }
    }
}

TEST(ModelRows, EveryModelIsCheckedOnceAndPrintedInItsPlace) {
    FakeModel model({{solved("alpha")}});
    // Eight processors give eight workers for eleven models, so at least one worker takes a second
    // model and rows can finish out of order.
    model.processors = 8;
    SelftestServices services = model.services();
    // The fake's model list is replaced by eleven entries that share the valmora pack and
    // descriptor under different ids.
    services.models.clear();
    static constexpr std::string_view ids[] = {"m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "valmora"};
    for (const std::string_view id : ids) {
        services.models.push_back({id, valmora::model_entry.pack, valmora::model_entry.descriptor});
    }
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(run_selftest(services, false, out, errors), 0);
    const std::vector<std::string> lines = lines_of(out.str());
    // Title, column head and eleven rows need indexes 0 to 12, so at least 13 lines.
    ASSERT_GE(lines.size(), 13U) << out.str();
    EXPECT_EQ(lines[0], "TORVIK Valmora 1.2.0 self-test: 11 models");
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_TRUE(lines[2 + i].starts_with(std::string(ids[i]) + " ")) << lines[2 + i];
    }
    EXPECT_TRUE(lines[12].starts_with("valmora                        1       1 "));
    // The summary counts all eleven models but only one capability, so the ten m ids add nothing
    // to the totals and only the valmora row counts one.
    EXPECT_TRUE(lines.back().starts_with("SUMMARY models=11 capabilities=1 solved=1 "));
}

TEST(ModelRows, AModelWithoutAnIndexEntryHasNothingToCheck) {
    FakeModel model({{solved("alpha")}});
    // With indexed false the family index has no entry for this model.
    model.indexed = false;
    std::ostringstream errors;
    ErrorLines error_lines(errors);
    EXPECT_EQ(check_model(model.services(), valmora::model_entry, error_lines), ModelReport{});
    // No check ran, so no state of the silent hook was recorded.
    EXPECT_TRUE(model.silent_during_checks.empty());
}

}  // namespace
}  // namespace torvik::selftest::testing

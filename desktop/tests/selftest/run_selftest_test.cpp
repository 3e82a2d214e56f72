// The self-test driver on a made-up model: the report line by line, the lists cut where the
// summary still counts everything, the worker count, the verdict and the status, and what
// reaches the error stream.

#include "selftest/run_selftest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_model.h"
#include "selftest/panic_reports.h"

namespace torvik::selftest::testing {
namespace {

// The status is 0 exactly when the last line ends in "PASS".
void expect_status_follows_last_line(const RunOutput& run) {
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_FALSE(lines.empty());
    // The report must end in a newline, so its last line is complete.
    ASSERT_TRUE(run.out.ends_with('\n'));
    const bool passed = lines.back().ends_with(" => PASS");
    // Any other ending means the summary was not the last line printed.
    EXPECT_TRUE(passed || lines.back().ends_with(" => FAIL")) << lines.back();
    EXPECT_EQ(run.status, passed ? 0 : 1) << run.out;
}

// Returns the last line, the SUMMARY line in the runs checked here; empty output gives an empty
// string instead of calling back() on an empty vector.
std::string summary_of(const RunOutput& run) {
    const std::vector<std::string> lines = lines_of(run.out);
    return lines.empty() ? std::string() : lines.back();
}

std::size_t lines_starting(const RunOutput& run, std::string_view start) {
    std::size_t count = 0;
    // Counts lines by prefix, so list entries of one kind are counted apart from the totals in the
    // summary.
    for (const std::string& line : lines_of(run.out)) count += line.starts_with(start) ? 1 : 0;
    return count;
}

// Durations are in microseconds: 1500 + 2250 + 500 = 4250 gives the row's 4 ms, and beta's 2250
// gives slowest=2ms. alpha and gamma sit in different topics.
FakeModel three_capabilities() {
    FakeCapability alpha = solved("alpha", 1500);
    alpha.figures = {{"alpha_curve"}, {"alpha_bars"}};
    FakeCapability beta = solved("beta", 2250);
    beta.explained = false;
    FakeCapability gamma = solved("gamma", 500);
    gamma.figures = {{"gamma_curve"}};
    return FakeModel({{alpha, beta}, {gamma}});
}

TEST(RunSelftest, AFullyCheckedModelPrintsTheWholeReportAndPasses) {
    FakeModel model = three_capabilities();
    // alpha's question reads as alpha; beta's reads as gamma, with beta second in the ranking;
    // gamma's is not read. That gives 1 of 3 read as their own (33.3%) and 2 of 3 with their own
    // in the top six (66.7%).
    model.ask("alpha", "alpha");
    model.ask("beta", "gamma", {"alpha", "beta"});  // read as another capability, its own among the others
    model.ask_unread("gamma");
    const RunOutput run = testing::run(model);
    // The MATH counts come from the fake's own formula tally, not from these capabilities;
    // threads=4 follows from the fake's default processor count.
    EXPECT_EQ(run.out,
              "TORVIK Valmora 1.2.0 self-test: 1 models\n"
              "model                       caps  solved  figures  explain        ms\n"
              "valmora                        3       3        3        2         4\n"
              "ASK example_questions=3 read_as_own_capability=1 (33.3%) own_in_top6=2 (66.7%)\n"
              "MATH formulas=3 typeset=3 (100.00%) shown_as_text=0 conditions=4 conditions_with_typeset_math=2 "
              "failed=0\n"
              "SUMMARY models=1 capabilities=3 solved=3 not_answered=0 crashed=0 figures=3 (capabilities with "
              "figures 2) figures_not_drawn=0 explained=2 slowest=2ms (valmora/beta) total=0.0s threads=4 => PASS\n");
    EXPECT_EQ(run.errors, "");
    expect_status_follows_last_line(run);
}

TEST(RunSelftest, ListsAreCutWhereTheSummaryStillCountsEveryText) {
    struct Case {
        std::string name;
        std::function<void(FakeCapability&)> spoil;  // applied to every capability
        int capabilities;
        std::function<void(FakeModel&)> spoil_model;
        std::string listed;
        std::size_t lines;
        std::string counted;
    };
    const auto not_in_data = [](FakeCapability& capability) { capability.in_data = false; };
    const auto undrawn = [](FakeCapability& capability) { capability.figures = {{"curve", false}}; };
    const auto crashing = [](FakeCapability& capability) { capability.computation_throws = true; };
    const auto nothing = [](FakeCapability&) {};
    const auto formula_failures = [](FakeModel& model) {
        // Twenty-five failures are pushed straight into the fake's tally, with no capability
        // involved.
        for (int i = 0; i < 25; ++i) model.formulas.failures.push_back("valmora/f" + std::to_string(i) + ": g: row");
    };
    // Lists are cut below their totals: 41 not answered or undrawn print 40 lines, and 25 formula
    // failures print 20, while the summary counts all of them. All 45 crashes are listed, so that
    // list is not cut at 45.
    const Case cases[] = {
        {"not answered", not_in_data, 41, {}, "  not answered: valmora/c", 40, " not_answered=41 "},
        {"figure not drawn", undrawn, 41, {}, "  figure not drawn: valmora/c", 40, " figures_not_drawn=41 "},
        {"crashed", crashing, 45, {}, "  crashed: valmora/c", 45, " crashed=45 "},
        {"formula not typeset", nothing, 2, formula_failures, "  formula not typeset: valmora/f", 20, " failed=25\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<FakeCapability> topic;
        for (int i = 0; i < test.capabilities; ++i) {
            topic.push_back(solved("c" + std::to_string(i)));
            test.spoil(topic.back());
        }
        FakeModel model({topic});
        // Only the formula case sets spoil_model; an empty std::function is skipped.
        if (test.spoil_model) test.spoil_model(model);
        const RunOutput run = testing::run(model);
        EXPECT_EQ(lines_starting(run, test.listed), test.lines);
        EXPECT_NE(run.out.find(test.counted), std::string::npos) << run.out;
        // Each kind of problem on its own fails the run, whether or not its list was cut.
        EXPECT_TRUE(summary_of(run).ends_with(" => FAIL"));
        expect_status_follows_last_line(run);
    }
}

TEST(RunSelftest, WorkersAreTheProcessorsUpToEightAndTwoWhenUnknown) {
    // Counts above eight are capped at 8, and 0, an unknown count, gives 2 workers.
    const std::pair<unsigned, std::string> cases[] = {{16, "threads=8"}, {8, "threads=8"}, {3, "threads=3"},
                                                      {1, "threads=1"},  {0, "threads=2"}};
    for (const auto& [processors, threads] : cases) {
        FakeModel model = three_capabilities();
        model.processors = processors;
        const RunOutput run = testing::run(model);
        // The thread count is the last field before the verdict.
        EXPECT_NE(summary_of(run).find(" " + threads + " => PASS"), std::string::npos) << processors << ": " << run.out;
    }
}

TEST(RunSelftest, OneFigureWithoutPixelsFailsARunWhereEverythingIsSolved) {
    FakeCapability alpha = solved("alpha");
    // Only alpha_bars is marked as drawing no pixels.
    alpha.figures = {{"alpha_curve"}, {"alpha_bars", false}, {"alpha_area"}};
    FakeModel model({{alpha, solved("beta")}});
    const RunOutput run = testing::run(model);
    // An undrawn figure is listed as model/capability#figure.
    EXPECT_NE(run.out.find("\n  figure not drawn: valmora/alpha#alpha_bars\n"), std::string::npos) << run.out;
    // Both capabilities still count as solved. figures=3 counts every figure asked for, drawn or
    // not, and capabilities with figures is 1 because only alpha has any.
    EXPECT_NE(summary_of(run).find(" capabilities=2 solved=2 not_answered=0 crashed=0 figures=3 (capabilities with "
                                   "figures 1) figures_not_drawn=1 "),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(summary_of(run).ends_with(" => FAIL"));
    expect_status_follows_last_line(run);
}

TEST(RunSelftest, OnlyAStrictlySlowerCapabilityBecomesTheSlowest) {
    struct Case {
        std::int64_t alpha, beta, gamma;  // microseconds; gamma is in the second topic
        std::string slowest;
    };
    // Ties keep the first capability met, across topics too: equal times leave alpha, and gamma's
    // 2500 does not replace alpha's 2500. 2.5 ms prints as 2 (half to even). With all times zero
    // no name is kept, so the parentheses are empty.
    const Case cases[] = {
        {1000, 1000, 1000, "slowest=1ms (valmora/alpha)"}, {1000, 2000, 2000, "slowest=2ms (valmora/beta)"},
        {1000, 1000, 3000, "slowest=3ms (valmora/gamma)"}, {2500, 1000, 2500, "slowest=2ms (valmora/alpha)"},
        {0, 0, 0, "slowest=0ms ()"},
    };
    for (const Case& test : cases) {
        FakeModel model({{solved("alpha", test.alpha), solved("beta", test.beta)}, {solved("gamma", test.gamma)}});
        const RunOutput run = testing::run(model);
        EXPECT_NE(summary_of(run).find(" " + test.slowest + " "), std::string::npos) << summary_of(run);
    }
}

TEST(RunSelftest, ACrashIsListedOnceAndAddsToNoCount) {
    FakeCapability computation = solved("alpha");
    computation.computation_throws = true;
    // gamma comes after both crashes, to show the run goes on to check it.
    FakeCapability figures = solved("beta");  // solved, explained, then its figures throw
    figures.figures = {{"beta_curve"}};
    figures.figures_throw = true;
    FakeCapability after = solved("gamma");
    after.figures = {{"gamma_curve"}};
    FakeModel model({{computation, figures, after}});
    const RunOutput run = testing::run(model);
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 8U) << run.out;
    // Row: 3 capabilities, 1 solved, 1 figure, 1 explained, all from gamma. beta's solve and
    // explanation are dropped because it crashed in its figures.
    EXPECT_EQ(lines[2], "valmora                        3       1        1        1         3");
    // Each crash is listed once, in capability order, and counted in crashed=2.
    EXPECT_EQ(lines[3], "  crashed: valmora/alpha");
    EXPECT_EQ(lines[4], "  crashed: valmora/beta");
    EXPECT_TRUE(lines[7].starts_with("SUMMARY models=1 capabilities=3 solved=1 not_answered=0 crashed=2 figures=1 "
                                     "(capabilities with figures 1) figures_not_drawn=0 explained=1 "))
        << lines[7];
    // A run that is not verbose writes nothing to the error stream, even when checks throw.
    EXPECT_EQ(run.errors, "");
    expect_status_follows_last_line(run);
}

TEST(RunSelftest, CapabilitiesNotAnsweredAreListedWithWhyAndNeverSolved) {
    FakeCapability missing = solved("alpha");
    // Missing from the data and refused with an outcome both count as not answered; the reason
    // follows the name.
    missing.in_data = false;
    FakeCapability refused = solved("beta");
    refused.outcome = "INVALID_INPUT";
    refused.message = "rate must be above -100%";
    // beta has a figure, but it is never asked for because beta is not solved; gamma has none, so
    // figures=0.
    refused.figures = {{"never_drawn"}};
    FakeModel model({{missing, refused, solved("gamma")}});
    const RunOutput run = testing::run(model);
    EXPECT_NE(run.out.find("\n  not answered: valmora/alpha: not in the model's data\n"
                           "  not answered: valmora/beta: INVALID_INPUT rate must be above -100%\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(summary_of(run).find(" capabilities=3 solved=1 not_answered=2 crashed=0 figures=0 "), std::string::npos);
    // Only the solved answer's figures are asked for, in the light theme at scale 1.0.
    ASSERT_EQ(model.figures_calls.size(), 1U);
    const FiguresCall& call = model.figures_calls.front();
    // The figures are asked for with the model's own pack and the request the fake built for
    // gamma.
    EXPECT_EQ(call.model, valmora::model_entry.pack);
    EXPECT_EQ(call.request, "request of gamma");
    EXPECT_FALSE(call.dark);
    EXPECT_EQ(call.scale, 1.0F);
    expect_status_follows_last_line(run);
}

TEST(RunSelftest, VerboseWritesStartAndExceptionsOnTheErrorStreamAndTheSameReport) {
    FakeCapability crashing = solved("beta");
    crashing.computation_throws = true;
    FakeModel silent_model({{solved("alpha"), crashing}});
    FakeModel verbose_model({{solved("alpha"), crashing}});
    // Separate fakes keep each run's recorded hook states apart.
    const RunOutput silent = testing::run(silent_model, false);
    const RunOutput verbose = testing::run(verbose_model, true);
    EXPECT_EQ(silent.out, verbose.out);
    EXPECT_EQ(silent.errors, "");
    // Verbose mode writes one start line per model and each exception's message after its
    // capability's name.
    EXPECT_EQ(verbose.errors, "start valmora\nvalmora/beta: boom in beta\n");
    // The silent hook is in place while the workers check, in a run that is not verbose only.
    EXPECT_EQ(silent_model.silent_during_checks, std::vector<bool>({true, true}));
    EXPECT_EQ(verbose_model.silent_during_checks, std::vector<bool>({false, false}));
    // After either run, panics are no longer silenced.
    EXPECT_FALSE(panics_are_silent());
}

TEST(RunSelftest, PercentagesOfNothingDivideByOne) {
    FakeModel model({{solved("alpha")}});
    // An empty tally leaves no formulas or conditions to count.
    model.formulas = {};
    const RunOutput run = testing::run(model);
    // Zero over zero divides by one and prints 0.0% on the ASK line and 0.00% on the MATH line.
    EXPECT_NE(run.out.find("\nASK example_questions=0 read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)\n"
                           "MATH formulas=0 typeset=0 (0.00%) shown_as_text=0 conditions=0 "
                           "conditions_with_typeset_math=0 failed=0\n"),
              std::string::npos)
        << run.out;
    expect_status_follows_last_line(run);
}

// A worker that ends outside the guarded checks leaves its model without a report: the run
// fails instead of passing on zero capabilities, and nothing aborts.
TEST(RunSelftest, AModelLeftWithoutAReportFailsTheRun) {
    for (const bool verbose : {false, true}) {
        FakeModel model = three_capabilities();
        // The index lookup throws outside the guarded per-capability checks.
        model.index_throws = true;
        const RunOutput run = testing::run(model, verbose);
        const std::vector<std::string> lines = lines_of(run.out);
        // Title, column head, ASK, MATH and SUMMARY: five lines and no model row.
        ASSERT_EQ(lines.size(), 5U) << run.out;
        EXPECT_TRUE(lines[1].starts_with("model "));  // and no row after it
        EXPECT_TRUE(lines[4].starts_with("SUMMARY models=1 capabilities=0 solved=0 "));
        EXPECT_TRUE(lines[4].ends_with(" => FAIL"));
        // Only verbose mode names the worker's exception on the error stream.
        EXPECT_EQ(run.errors, verbose ? "start valmora\nself-test worker: index unreadable\n" : "");
        expect_status_follows_last_line(run);
    }
}

// After the workers the default hook is back: the message goes to the error stream.
TEST(RunSelftest, AnExceptionInTheQuestionOrFormulaPhaseFailsTheRun) {
    struct Case {
        bool ask_throws;
        bool typeset_throws;
        std::string absent;
        std::string errors;
    };
    // An exception removes only its own phase's line, names the phase on the error stream and
    // fails a run in which every capability solved.
    const Case cases[] = {{true, false, "ASK ", "self-test ASK: reader broke\n"},
                          {false, true, "MATH ", "self-test MATH: no fonts\n"}};
    for (const Case& test : cases) {
        FakeModel model = three_capabilities();
        model.ask("alpha", "alpha");
        model.ask_throws = test.ask_throws;
        model.typeset_throws = test.typeset_throws;
        const RunOutput run = testing::run(model);
        EXPECT_EQ(lines_starting(run, test.absent), 0U) << run.out;
        // The other phase still prints, so exactly one of the ASK and MATH lines appears.
        EXPECT_EQ(lines_starting(run, "ASK ") + lines_starting(run, "MATH "), 1U) << run.out;
        EXPECT_TRUE(summary_of(run).starts_with("SUMMARY models=1 capabilities=3 solved=3 "));
        EXPECT_TRUE(summary_of(run).ends_with(" => FAIL"));
        EXPECT_EQ(run.errors, test.errors);
        expect_status_follows_last_line(run);
    }
}

}  // namespace
}  // namespace torvik::selftest::testing

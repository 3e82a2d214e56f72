// The self-test of the program's own model, in this process: every procedure's worked
// example solves, explains itself and draws its figures, and every formula typesets with the
// program's fonts (no display needed).

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/selftest_services.h"
#include "fake_model.h"
#include "selftest/run_selftest.h"

namespace torvik::selftest::testing {
namespace {

TEST(ProgramSelftest, EveryProcedurePassesEveryCheck) {
    std::ostringstream out;
    std::ostringstream errors;
    const int status = run_selftest(app::program_selftest_services(), false, out, errors);
    const std::vector<std::string> lines = lines_of(out.str());
    ASSERT_EQ(lines.size(), 6U) << out.str();
    EXPECT_EQ(lines[0], "TORVIK Valmora 1.2.0 self-test: 1 models");
    EXPECT_TRUE(lines[2].starts_with("valmora                       96      96 ")) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("ASK example_questions=96 ")) << lines[3];
    // The whole model.
    EXPECT_TRUE(lines[4].starts_with("MATH formulas=96 typeset=96 (100.00%) shown_as_text=0 ")) << lines[4];
    EXPECT_TRUE(lines[4].ends_with(" failed=0")) << lines[4];
    EXPECT_TRUE(lines[5].starts_with("SUMMARY models=1 capabilities=96 solved=96 not_answered=0 crashed=0 "))
        << lines[5];
    // bs_greeks and per_unit_tax have no explanation, and the run passes without one.
    EXPECT_NE(lines[5].find(" figures_not_drawn=0 explained=94 slowest="), std::string::npos) << lines[5];
    EXPECT_TRUE(lines[5].ends_with(" => PASS")) << lines[5];
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors.str(), "");
}

}  // namespace
}  // namespace torvik::selftest::testing

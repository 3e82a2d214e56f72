// The self-test's verbose switch is the variable's presence: whatever its value (empty,
// 100,000 characters, bytes that are not UTF-8, control characters), a run reads it as
// verbose, prints the same report and adds only the start and exception lines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fake_model.h"
#include "selftest/run_selftest.h"

namespace torvik::selftest::testing {
namespace {

// The variable set to a value for one scope, unset afterwards.
class VerboseVariable {
public:
    explicit VerboseVariable(const std::string& value) { ::setenv(verbose_variable, value.c_str(), 1); }
    VerboseVariable(const VerboseVariable&) = delete;
    VerboseVariable& operator=(const VerboseVariable&) = delete;
    ~VerboseVariable() { ::unsetenv(verbose_variable); }
};

TEST(HostileEnvironment, AnyValueOfTheVerboseVariableMakesTheRunVerbose) {
    FakeCapability crashing = solved("beta");
    crashing.computation_throws = true;
    FakeModel reference_model({{solved("alpha"), crashing}});
    const RunOutput expected = testing::run(reference_model, true);

    const std::string values[] = {"", "0", "false", std::string(100'000, 'v'), "\xff\xfe\xc3(", "\x01\x1b[31m\t\r", "1\n"};
    for (const std::string& value : values) {
        FakeModel model({{solved("alpha"), crashing}});
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int status = -1;
        {
            const VerboseVariable variable(value);
            status = run_selftest(model.services());
        }
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, expected.status) << value.size();
        EXPECT_EQ(out, expected.out) << value.size();
        EXPECT_EQ(errors, expected.errors) << value.size();
    }
}

}  // namespace
}  // namespace torvik::selftest::testing

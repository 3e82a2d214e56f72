// The diagnostic switches with hostile values. QOR_ASK_DEBUG lists readings only when it is
// exactly "1"; QOR_DEBUG writes its lines whenever it is present. No value, however long or
// odd, changes an answer or crashes the reader or a solve.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ask/read_question.h"
#include "engine/answer_object.h"
#include "engine/solve.h"
#include "json/json.h"
#include "lib/model.h"

namespace valmora {
namespace {

// A variable set to a value for one scope, unset afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() { ::unsetenv(name_); }

private:
    const char* name_;
};

const std::string hostile_values[] = {"", "0", " 1", "1\n", "11", std::string(100'000, '1'), "\xff\xfe\xc3(",
                                      "\x01\x1b[31m\t\r"};

template <class Run>
std::pair<std::string, std::string> written_with(const char* variable, const std::string& value, Run run) {
    const ScopedVariable set(variable, value);
    ::testing::internal::CaptureStderr();
    std::string result = run();
    return {std::move(result), ::testing::internal::GetCapturedStderr()};
}

TEST(HostileEnvironment, TheReaderListsReadingsOnlyForExactlyOneAndAnswersTheSame) {
    const std::string question = "Find the net present value with rate = 10%, cash flows = [-1000, 300, 400, 500].";
    const std::string expected = qor::json::write_json(qor::ask::read_question(pack_model(), question));
    for (const std::string& value : hostile_values) {
        const auto [answer, errors] = written_with("QOR_ASK_DEBUG", value, [&] {
            return qor::json::write_json(qor::ask::read_question(pack_model(), question));
        });
        EXPECT_EQ(answer, expected) << value.size();
        EXPECT_EQ(errors, "") << value.size();
    }
}

TEST(HostileEnvironment, TheCheckWritesItsLinesForAnyValueAndAnswersTheSame) {
    // Interest past the largest double is infinite: its failed re-check is what QOR_DEBUG reports.
    using qor::coerce::InputValue;
    const qor::coerce::InputEntry inputs[] = {{"principal", InputValue::floating(1e308)},
                                              {"rate", InputValue::floating(0.99)},
                                              {"years", InputValue::integer(10)}};
    const auto solved = [&] {
        return qor::json::write_json(qor::engine::answer_object(qor::engine::solve(pack_model(), "simple_interest", inputs, {})));
    };
    ::testing::internal::CaptureStderr();
    const std::string expected = solved();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const auto [reference, reference_lines] = written_with("QOR_DEBUG", "1", solved);
    ASSERT_EQ(reference_lines, "check failed: residual inf\n");
    for (const std::string& value : hostile_values) {
        const auto [answer, errors] = written_with("QOR_DEBUG", value, solved);
        EXPECT_EQ(answer, expected) << value.size();
        EXPECT_EQ(errors, reference_lines) << value.size();
    }
}

}  // namespace
}  // namespace valmora

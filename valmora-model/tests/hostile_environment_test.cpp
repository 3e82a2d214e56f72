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
#include "py/work_limit.h"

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
    // A work budget spent before the solve begins fails it: what QOR_DEBUG reports.
    using qor::coerce::InputValue;
    const qor::coerce::InputEntry inputs[] = {{"principal", InputValue::floating(1000)},
                                              {"rate", InputValue::floating(0.05)},
                                              {"years", InputValue::integer(10)}};
    const auto solved = [&] {
        qor::py::begin_work_budget(0);
        std::string answer =
            qor::json::write_json(qor::engine::answer_object(qor::engine::solve(pack_model(), "simple_interest", inputs, {})));
        EXPECT_TRUE(qor::py::end_work_budget());
        return answer;
    };
    ::testing::internal::CaptureStderr();
    const std::string expected = solved();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const auto [reference, reference_lines] = written_with("QOR_DEBUG", "1", solved);
    ASSERT_TRUE(reference_lines.starts_with("internal error: ")) << reference_lines;
    ASSERT_EQ(std::ranges::count(reference_lines, '\n'), 1) << reference_lines;
    for (const std::string& value : hostile_values) {
        const auto [answer, errors] = written_with("QOR_DEBUG", value, solved);
        EXPECT_EQ(answer, expected) << value.size();
        EXPECT_EQ(errors, reference_lines) << value.size();
    }
}

}  // namespace
}  // namespace valmora

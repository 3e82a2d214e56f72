// The Ask path runs on the window's thread: the question reader, the search and a complete
// reading's solve. However hostile the question (every input the question fuzzer keeps, and
// questions at the reader's 2,000-character limit built to make each stage work hardest), one
// question must take under 100 ms, or the window would visibly stall.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compute/question_bridge.h"
#include "lib/model.h"
#include "support/sanitizers.h"

namespace torvik::compute {
namespace {

// Unread where the build is not timed (sanitized or unoptimised).
[[maybe_unused]] constexpr std::chrono::milliseconds ask_path_limit{100};
constexpr std::size_t question_limit = 2000;

std::string repeated_to_limit(std::string_view piece) {
    std::string question;
    while (question.size() + piece.size() <= question_limit) question += piece;
    return question;
}

// Questions at the limit: many numbers for the value readers, many words for the search and
// the term readings, a documented question's wording padded with values, brackets, and text
// that is not UTF-8.
std::vector<std::string> long_questions() {
    return {
        repeated_to_limit("1, "),
        repeated_to_limit("rate = 5%, "),
        repeated_to_limit("net present value "),
        repeated_to_limit("loan payment principal rate years "),
        "Find the net present value with rate = 10%, cash flows = [" + repeated_to_limit("-1000, 300, ") + "]",
        repeated_to_limit("[["),
        repeated_to_limit("[1, 2; 3, 4] "),
        repeated_to_limit("\xff\xfe"),
        repeated_to_limit("x"),
        repeated_to_limit("price elasticity demand supply quantity income 12 "),
        repeated_to_limit("What is the yield to maturity of a bond with face value 1000, price 950, "),
    };
}

std::vector<std::string> corpus_questions() {
    std::vector<std::string> questions;
    for (const char* name : {"read_question", "capability_search"}) {
        const std::filesystem::path directory = std::filesystem::path(TORVIK_FUZZ_CORPUS_DIR) / name;
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            std::ifstream file(entry.path(), std::ios::binary);
            questions.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }
    return questions;
}

// The best of three runs: the machine's other work only ever adds time.
std::chrono::nanoseconds ask_time(const std::string& question) {
    auto best = std::chrono::nanoseconds::max();
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const QuestionOutcome outcome = read_question_in_words(question);
        best = std::min(best, std::chrono::steady_clock::now() - start);
    }
    return best;
}

TEST(AskPathWorstCase, EveryHostileQuestionIsAnsweredWithinTheFrameBudget) {
    (void)valmora::pack_model();  // the warm-up thread builds the model before the first question
    (void)read_question_in_words("warm up the search index");
    std::vector<std::string> questions = corpus_questions();
    ASSERT_FALSE(questions.empty());
    for (std::string& question : long_questions()) questions.push_back(std::move(question));

    std::chrono::nanoseconds worst{0};
    std::string slowest;
    for (const std::string& question : questions) {
        const std::chrono::nanoseconds taken = ask_time(question);
        if (taken > worst) worst = taken, slowest = question;
    }
    const double worst_ms = std::chrono::duration<double, std::milli>(worst).count();
    RecordProperty("worst_ms", std::to_string(worst_ms));
#if defined(TORVIK_ADDRESS_SANITIZER) || !defined(__OPTIMIZE__)
    GTEST_SKIP() << "timed only in the optimised build; worst " << worst_ms << " ms";
#else
    EXPECT_LT(worst, ask_path_limit) << worst_ms << " ms for: " << slowest.substr(0, 200);
#endif
}

}  // namespace
}  // namespace torvik::compute

/*
 * Solves a fixed list of seven requests fifty times in each of eight threads that start at once,
 * then compares every answer with the one the same request gets when solved alone afterwards. All
 * threads share the model that pack_model returns, so its first use and every later solve run
 * concurrently. A mismatch is reported with the thread and the procedure key.
 */
#include <gtest/gtest.h>

#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/solve.h"
#include "lib/model.h"

namespace valmora {
namespace {

using qor::coerce::InputEntry;
using qor::coerce::InputValue;

struct Request {
    std::string key;
    std::vector<InputEntry> inputs;
};

std::vector<Request> requests() {
    const auto text = [](const char* name, const char* value) { return InputEntry{name, InputValue::text(value)}; };
    return {
        {"npv", {text("rate", "0.1"), text("cash_flows", "-1000, 300, 400, 500")}},
        {"irr", {text("cash_flows", "-1000, 300, 400, 500")}},
        {"mirr", {text("cash_flows", "-1000, 300, 400, 500"), text("finance_rate", "0.1"), text("reinvest_rate", "0.12")}},
        {"loan_payment", {text("principal", "200000"), text("annual_rate", "0.06"), text("years", "30")}},
        {"compound_interest", {text("principal", "1000"), text("rate", "0.05"), text("years", "10")}},
        {"crossover_rate", {text("cash_flows_a", "-1000, 100, 1200"), text("cash_flows_b", "-1000, 700, 500")}},
        {"npv", {text("cash_flows", "-1000, 300")}},
    };
}

// The defaulted equality compares the outcome text and the value exactly, so any difference in a
// number counts as a mismatch.
struct Seen {
    std::string outcome;
    std::optional<double> value;
    bool operator==(const Seen&) const = default;
};

Seen solve_one(const Request& request) {
    const auto answer = qor::engine::solve(pack_model(), request.key, request.inputs, std::nullopt);
    return {answer.outcome, answer.value};
}

// Eight threads race to the model's first use and then solve through the one shared
// dispatcher: each gets the answers that one thread alone gets.
TEST(ConcurrentSolve, EightThreadsShareTheModel) {
    const std::vector<Request> asked = requests();
    constexpr int thread_count = 8;
    constexpr int rounds = 50;
    std::vector<std::vector<Seen>> seen(thread_count);
    // Each thread blocks in arrive_and_wait until all eight have arrived, so the first solves
    // start together.
    std::latch start(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int round = 0; round < rounds; ++round) {
                // Each thread appends only to its own vector, and the vectors are read only after
                // every join.
                for (const Request& request : asked) seen[t].push_back(solve_one(request));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    std::vector<Seen> alone;
    for (const Request& request : asked) alone.push_back(solve_one(request));
    EXPECT_EQ(alone.front().outcome, "SOLVED");
    // The last request leaves out the rate that the first npv request gives.
    EXPECT_EQ(alone.back().outcome, "NEEDS_INPUT");
    for (int t = 0; t < thread_count; ++t) {
        ASSERT_EQ(seen[t].size(), asked.size() * rounds);
        for (std::size_t k = 0; k < seen[t].size(); ++k) {
            // Answers come in request order each round, so index k matches request k mod 7: k 9 is
            // the mirr request.
            EXPECT_EQ(seen[t][k], alone[k % asked.size()]) << "thread " << t << ", " << asked[k % asked.size()].key;
        }
    }
}

}  // namespace
}  // namespace valmora

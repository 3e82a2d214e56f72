#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <thread>
#include <vector>

#include "data/family_index.h"
#include "data/model_descriptor.h"

namespace torvik::data {
namespace {

// Threads that ask at the same moment all wait for the one reading and share its result.
TEST(SharedDocuments, ConcurrentFirstUsesShareOneReading) {
    constexpr std::size_t thread_count = 8;
    struct Seen {
        const ModelDescriptor* descriptor = nullptr;
        const std::vector<IndexModel>* index = nullptr;
    };
    std::array<Seen, thread_count> seen{};
    std::latch start(thread_count);
    {
        std::vector<std::jthread> threads;
        for (Seen& mine : seen) {
            threads.emplace_back([&start, &mine] {
                start.arrive_and_wait();
                mine.descriptor = &model_descriptor(0);
                mine.index = &family_index();
            });
        }
    }
    for (const Seen& s : seen) {
        EXPECT_EQ(s.descriptor, &model_descriptor(0));
        EXPECT_EQ(s.index, &family_index());
    }
}

}  // namespace
}  // namespace torvik::data

/*
 * Tests the channel that make_channel creates. Copies of a Sender feed one queue. Receiver::drain
 * hands back everything queued so far in send order and leaves the queue empty. send gives back an
 * empty optional on delivery and returns the message once the receiver is gone. Moving a receiver
 * keeps its channel open, while the receiver it overwrites closes its own.
 */
#include "workers/result_channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace torvik::workers {
namespace {

TEST(ResultChannel, DrainGivesEverythingSentSoFarInOrderThenNothing) {
    auto [sender, receiver] = make_channel<std::string>();
    EXPECT_TRUE(receiver.drain().empty());

    const Sender<std::string> copy = sender;
    EXPECT_FALSE(sender.send("first").has_value());
    EXPECT_FALSE(copy.send("second").has_value());
    EXPECT_FALSE(sender.send("third").has_value());
    // Messages from a sender and its copy come out in the order they were sent, and a second drain
    // is empty.
    EXPECT_EQ(receiver.drain(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(receiver.drain().empty());

    EXPECT_FALSE(copy.send("later").has_value());
    EXPECT_EQ(receiver.drain(), (std::vector<std::string>{"later"}));
}

TEST(ResultChannel, ManySendersOnManyThreadsLoseNothingAndKeepEachSendersOrder) {
    struct Message {
        int producer;
        int sequence;
    };
    constexpr int producers = 8;
    constexpr int per_producer = 2000;
    // 8 producers times 2000 messages gives 16000 messages in all.
    auto [sender, receiver] = make_channel<Message>();

    std::vector<Message> received;
    {
        std::vector<std::jthread> threads;
        for (int producer = 0; producer < producers; ++producer) {
            // Each thread captures its own copy of the sender.
            threads.emplace_back([producer, own = sender] {
                for (int sequence = 0; sequence < per_producer; ++sequence) own.send({producer, sequence});
            });
        }
        // Drain while they send, as the window does between frames.
        while (received.size() < std::size_t{producers * per_producer}) {
            for (Message& message : receiver.drain()) received.push_back(message);
        }
    }

    ASSERT_EQ(received.size(), std::size_t{producers * per_producer});
    std::vector<int> next(producers, 0);
    for (const Message& message : received) {
        // Each producer's sequence numbers must arrive as 0, 1, 2 and so on; only the interleaving
        // between producers is free.
        ASSERT_EQ(message.sequence, next[message.producer]) << "producer " << message.producer;
        ++next[message.producer];
    }
}

TEST(ResultChannel, OnceTheReceiverIsGoneASendGivesItsMessageBackAndPendingOnesAreReleased) {
    auto pending = std::make_shared<int>(1);
    const std::weak_ptr<int> pending_seen = pending;
    std::optional<Sender<std::shared_ptr<int>>> sender;
    {
        auto [tx, rx] = make_channel<std::shared_ptr<int>>();
        sender = tx;
        // The only owner of the int moves into the queue; the channel's receiver ends with this
        // block.
        EXPECT_FALSE(sender->send(std::move(pending)).has_value());
    }
    // The window dropped its receiver with a message in it: that message's payload is freed.
    EXPECT_TRUE(pending_seen.expired());

    auto late = std::make_shared<int>(7);
    // The late message comes back to the sender as the same pointer it sent.
    const std::optional<std::shared_ptr<int>> returned = sender->send(late);
    ASSERT_TRUE(returned.has_value());
    EXPECT_EQ(*returned, late);
}

TEST(ResultChannel, AReceiverMovedIntoAnotherKeepsTheChannelOpen) {
    auto [sender, receiver] = make_channel<int>();
    auto [other_sender, other_receiver] = make_channel<int>();
    // The target's own channel is closed by the move, so other_sender's send comes back.
    other_receiver = std::move(receiver);  // closes the channel the target had
    EXPECT_FALSE(sender.send(1).has_value());
    EXPECT_EQ(other_receiver.drain(), std::vector<int>{1});
    EXPECT_TRUE(other_sender.send(2).has_value());

    // Dropping a receiver that was moved from closes nothing.
    std::optional<Receiver<int>> first(std::move(other_receiver));
    Receiver<int> moved(std::move(*first));
    // Destroying the moved-from receiver leaves the channel open for `moved`.
    first.reset();
    EXPECT_FALSE(sender.send(3).has_value());
    EXPECT_EQ(moved.drain(), std::vector<int>{3});

    // Nor does assigning a receiver to itself.
    Receiver<int>& same = moved;
    // Self-move-assignment leaves the receiver attached to its channel.
    moved = std::move(same);
    EXPECT_FALSE(sender.send(4).has_value());
    EXPECT_EQ(moved.drain(), std::vector<int>{4});
}

}  // namespace
}  // namespace torvik::workers

#pragma once

// The channel over which workers report to the window: any number of senders, one receiver,
// unbounded. Sending never blocks; once the receiver is gone a send gives its message back.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace torvik::workers {

namespace detail {

template <class Message>
struct ChannelState {
    std::mutex mutex;
    std::deque<Message> queue;
    bool receiver_alive = true;
};

}  // namespace detail

template <class Message>
class Receiver;

// A sending end; copies send into the same channel.
template <class Message>
class Sender {
public:
    // Queues the message; gives it back when the receiver has been dropped.
    std::optional<Message> send(Message message) const {
        std::lock_guard lock(state_->mutex);
        if (!state_->receiver_alive) return std::optional<Message>(std::move(message));
        state_->queue.push_back(std::move(message));
        return std::nullopt;
    }

private:
    template <class M>
    friend std::pair<Sender<M>, Receiver<M>> make_channel();
    explicit Sender(std::shared_ptr<detail::ChannelState<Message>> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::ChannelState<Message>> state_;
};

// The receiving end; dropping it closes the channel for every sender.
template <class Message>
class Receiver {
public:
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        if (this == &other) return *this;  // closing first would close the receiver's own channel
        close();
        state_ = std::move(other.state_);
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    // Everything sent so far, in the order it was sent; never waits.
    std::vector<Message> drain() {
        std::vector<Message> messages;
        std::lock_guard lock(state_->mutex);
        messages.reserve(state_->queue.size());
        for (Message& message : state_->queue) messages.push_back(std::move(message));
        state_->queue.clear();
        return messages;
    }

private:
    template <class M>
    friend std::pair<Sender<M>, Receiver<M>> make_channel();
    explicit Receiver(std::shared_ptr<detail::ChannelState<Message>> state) : state_(std::move(state)) {}
    void close() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        state_->receiver_alive = false;
        state_->queue.clear();
    }
    std::shared_ptr<detail::ChannelState<Message>> state_;
};

template <class Message>
std::pair<Sender<Message>, Receiver<Message>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<Message>>();
    return {Sender<Message>(state), Receiver<Message>(state)};
}

}  // namespace torvik::workers

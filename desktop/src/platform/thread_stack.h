#pragma once

// Stacks for joined threads, mapped by us so that a joiner can hand a finished thread's stack
// to the next one. The system maps and unmaps a fresh stack of this size for every thread,
// and on some machines touching fresh memory and unmapping it costs several times what the
// thread start itself does.

#include <cstddef>
#include <optional>

namespace torvik::platform {

// One stack mapping with an inaccessible guard page below it, so that an overflow faults.
class ThreadStack {
public:
    // A stack of `bytes` usable bytes; none when the system has no room for it.
    static std::optional<ThreadStack> map(std::size_t bytes);

    ThreadStack(ThreadStack&& other) noexcept;
    ThreadStack& operator=(ThreadStack&& other) noexcept;
    ThreadStack(const ThreadStack&) = delete;
    ThreadStack& operator=(const ThreadStack&) = delete;
    ~ThreadStack();

    void* base() const { return usable_; }  // the lowest usable address
    std::size_t size() const { return usable_bytes_; }

    // Gives the memory of everything but the top `keep_bytes` back to the system; the range
    // stays mapped and reads as zeros when touched again.
    void release_below_top(std::size_t keep_bytes);

private:
    ThreadStack(void* mapping, std::size_t mapping_bytes, void* usable, std::size_t usable_bytes) noexcept;
    void* mapping_ = nullptr;  // null once moved from
    std::size_t mapping_bytes_ = 0;
    void* usable_ = nullptr;
    std::size_t usable_bytes_ = 0;
};

// A stack of `bytes` from the calling thread's spares when one of that size is there, else a
// new mapping; none when the system has no room.
std::optional<ThreadStack> stack_for_new_thread(std::size_t bytes);

// Keeps the stack of a joined thread among the calling thread's spares (a few at most), with
// its deep pages given back.
void keep_spare_stack(ThreadStack stack);

}  // namespace torvik::platform

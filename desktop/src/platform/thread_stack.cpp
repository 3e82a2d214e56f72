#include "platform/thread_stack.h"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace torvik::platform {

namespace {

std::size_t page_bytes() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// As many spares as the self-test joins workers at once; the rest are unmapped.
constexpr std::size_t spare_stack_limit = 8;
// What a spare keeps of its top: the thread's own bookkeeping and the shallow frames that
// every thread touches, so that a reused stack starts without faults.
constexpr std::size_t spare_resident_bytes = 256 * 1024;

// Per thread: a stack goes back to the thread that joined its user.
thread_local std::vector<ThreadStack> spare_stacks;

std::size_t whole_pages(std::size_t bytes) { return (bytes + page_bytes() - 1) / page_bytes() * page_bytes(); }

}  // namespace

std::optional<ThreadStack> ThreadStack::map(std::size_t bytes) {
    const std::size_t guard = page_bytes();
    const std::size_t usable = whole_pages(bytes);
    void* mapping = mmap(nullptr, guard + usable, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) return std::nullopt;
    void* top_part = static_cast<char*>(mapping) + guard;
    if (mprotect(top_part, usable, PROT_READ | PROT_WRITE) != 0) {
        munmap(mapping, guard + usable);
        return std::nullopt;
    }
    return ThreadStack(mapping, guard + usable, top_part, usable);
}

ThreadStack::ThreadStack(void* mapping, std::size_t mapping_bytes, void* usable, std::size_t usable_bytes) noexcept
    : mapping_(mapping), mapping_bytes_(mapping_bytes), usable_(usable), usable_bytes_(usable_bytes) {}

ThreadStack::ThreadStack(ThreadStack&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mapping_bytes_(other.mapping_bytes_),
      usable_(other.usable_),
      usable_bytes_(other.usable_bytes_) {}

ThreadStack& ThreadStack::operator=(ThreadStack&& other) noexcept {
    if (this != &other) {
        if (mapping_) munmap(mapping_, mapping_bytes_);
        mapping_ = std::exchange(other.mapping_, nullptr);
        mapping_bytes_ = other.mapping_bytes_;
        usable_ = other.usable_;
        usable_bytes_ = other.usable_bytes_;
    }
    return *this;
}

ThreadStack::~ThreadStack() {
    if (mapping_) munmap(mapping_, mapping_bytes_);
}

void ThreadStack::release_below_top(std::size_t keep_bytes) {
    if (keep_bytes >= usable_bytes_) return;
    madvise(usable_, usable_bytes_ - keep_bytes, MADV_DONTNEED);
}

std::optional<ThreadStack> stack_for_new_thread(std::size_t bytes) {
    for (auto spare = spare_stacks.begin(); spare != spare_stacks.end(); ++spare) {
        if (spare->size() != whole_pages(bytes)) continue;
        ThreadStack stack = std::move(*spare);
        spare_stacks.erase(spare);
        return stack;
    }
    return ThreadStack::map(bytes);
}

void keep_spare_stack(ThreadStack stack) {
    if (spare_stacks.size() >= spare_stack_limit) return;  // unmapped here
    stack.release_below_top(spare_resident_bytes);
    spare_stacks.push_back(std::move(stack));
}

}  // namespace torvik::platform

#pragma once

#include <cassert>
#include <cstdint>

namespace qor::py {

// The borrow flag of a mutable container: 0 free, n > 0 readers, -1 one writer.
// Every runtime operation holds a borrow only while it runs; a conflicting borrow is a
// fault in the calling code, caught by the assertions in debug builds.
class BorrowFlag {
public:
    std::intptr_t state() const noexcept { return state_; }

private:
    friend class ReadBorrow;
    friend class WriteBorrow;
    mutable std::intptr_t state_ = 0;
};

class ReadBorrow {
public:
    explicit ReadBorrow(const BorrowFlag& flag) noexcept : flag_(flag) {
        assert(flag_.state_ >= 0 && "read borrow of a container that is being written");
        ++flag_.state_;
    }
    ReadBorrow(const ReadBorrow&) = delete;
    ReadBorrow& operator=(const ReadBorrow&) = delete;
    ~ReadBorrow() { --flag_.state_; }

private:
    const BorrowFlag& flag_;
};

class WriteBorrow {
public:
    explicit WriteBorrow(const BorrowFlag& flag) noexcept : flag_(flag) {
        assert(flag_.state_ == 0 && "write borrow of a container that is in use");
        flag_.state_ = -1;
    }
    WriteBorrow(const WriteBorrow&) = delete;
    WriteBorrow& operator=(const WriteBorrow&) = delete;
    ~WriteBorrow() { flag_.state_ = 0; }

private:
    const BorrowFlag& flag_;
};

}  // namespace qor::py

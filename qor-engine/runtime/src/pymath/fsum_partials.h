#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace qor::py {

// The partials of a running exact sum. They are non-overlapping, so a sum of ordinary data
// keeps only a handful; they stay in the object itself and move to the heap only when a
// sum spans so many binary orders of magnitude that more are needed at once.
class FsumPartials {
public:
    FsumPartials() = default;
    FsumPartials(const FsumPartials&) = delete;
    FsumPartials& operator=(const FsumPartials&) = delete;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    double* data() noexcept { return heap_.empty() ? inline_.data() : heap_.data(); }

    // Keeps the first `count` partials, as the inner loop rewrites them in place.
    void truncate(std::size_t count) noexcept { size_ = count; }
    void clear() noexcept { size_ = 0; }

    void push_back(double partial) {
        if (size_ == capacity()) grow();
        data()[size_++] = partial;
    }

private:
    static constexpr std::size_t inline_capacity = 32;

    std::size_t capacity() const noexcept { return heap_.empty() ? inline_capacity : heap_.size(); }

    void grow() {
        std::vector<double> larger(capacity() * 2);
        const double* from = data();
        for (std::size_t k = 0; k < size_; ++k) larger[k] = from[k];
        heap_ = std::move(larger);
    }

    std::array<double, inline_capacity> inline_;
    std::vector<double> heap_;
    std::size_t size_ = 0;
};

}  // namespace qor::py

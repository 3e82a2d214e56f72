#include "py/float_sort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qor::py {

namespace {

// Below this many numbers the library's merge sort beats the passes over the digits.
constexpr std::size_t radix_sort_threshold = 128;

constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr int digit_bits = 8;
constexpr std::size_t digit_values = std::size_t{1} << digit_bits;
constexpr int digit_count = 64 / digit_bits;

// A key whose unsigned order is the order of the doubles: a positive double moves above every
// negative one, a negative one has its magnitude bits turned round. -0.0 lands just below 0.0.
std::uint64_t order_key(double x) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    return (bits & sign_bit) != 0 ? ~bits : bits | sign_bit;
}

double from_order_key(std::uint64_t key) { return std::bit_cast<double>((key & sign_bit) != 0 ? key & ~sign_bit : ~key); }

std::size_t digit(std::uint64_t key, int place) { return static_cast<std::size_t>(key >> (place * digit_bits)) & (digit_values - 1); }

// A least-significant-digit-first radix sort: each pass is stable, so the keys end up in
// unsigned order. A pass whose digit is the same for every key moves nothing and is skipped.
void radix_sort(std::vector<std::uint64_t>& keys) {
    std::array<std::array<std::size_t, digit_values>, digit_count> counts{};
    for (const std::uint64_t key : keys) {
        for (int place = 0; place < digit_count; ++place) ++counts[place][digit(key, place)];
    }
    std::vector<std::uint64_t> moved(keys.size());
    for (int place = 0; place < digit_count; ++place) {
        std::array<std::size_t, digit_values>& starts = counts[place];
        if (std::ranges::find(starts, keys.size()) != starts.end()) continue;
        std::size_t start = 0;
        for (std::size_t& count : starts) start += std::exchange(count, start);
        for (const std::uint64_t key : keys) moved[starts[digit(key, place)]++] = key;
        keys.swap(moved);
    }
}

}  // namespace

void sort_doubles_stably(std::span<double> numbers) {
    if (numbers.size() < radix_sort_threshold) {
        std::ranges::stable_sort(numbers);
        return;
    }
    std::vector<std::uint64_t> keys(numbers.size());
    std::ranges::transform(numbers, keys.begin(), order_key);
    radix_sort(keys);
    // The keys put every -0.0 before every 0.0; together they are one block, which a stable
    // sort fills with the zeros in the order they came.
    std::vector<double> zeros;
    for (const double x : numbers) {
        if (x == 0.0) zeros.push_back(x);
    }
    std::ranges::transform(keys, numbers.begin(), from_order_key);
    if (!zeros.empty()) {
        const auto block = std::ranges::find(numbers, 0.0);
        std::ranges::copy(zeros, block);
    }
}

}  // namespace qor::py

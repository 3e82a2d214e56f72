#include "figures/spread_points.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qor::figures {
namespace {

// floor(i x top / steps) in whole numbers without forming the product i x top, which could
// overflow: top = q x steps + r, so the result is q x i + floor(r x i / steps), with r and i
// both below steps.
std::size_t spread_index(std::size_t i, std::size_t top, std::size_t steps) {
    return (top / steps) * i + (top % steps) * i / steps;
}

}  // namespace

std::vector<double> spread_samples(std::span<const double> values, std::size_t count) {
    const std::size_t n = values.size();
    if (count >= n) return {values.begin(), values.end()};
    std::vector<double> picked;
    if (count == 0) return picked;
    if (count == 1) return {values.front()};
    picked.reserve(count);
    for (std::size_t i = 0; i < count; ++i) picked.push_back(values[spread_index(i, n - 1, count - 1)]);
    return picked;
}

std::vector<std::size_t> spread_integer_points(std::size_t a, std::size_t count) {
    if (count >= a) {
        std::vector<std::size_t> all(a);
        std::iota(all.begin(), all.end(), std::size_t{1});
        return all;
    }
    if (count <= 1) return {a};
    std::vector<std::size_t> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t point = spread_index(i, a - 1, count - 1) + 1;
        if (points.empty() || points.back() != point) points.push_back(point);
    }
    return points;
}

std::size_t whole_square_root(std::uint64_t m) {
    constexpr std::uint64_t largest_root = 0xFFFF'FFFF;  // its square still fits 64 bits
    std::uint64_t root = std::min(static_cast<std::uint64_t>(std::sqrt(static_cast<double>(m))), largest_root);
    while (root * root > m) --root;
    while (root < largest_root && (root + 1) * (root + 1) <= m) ++root;
    return static_cast<std::size_t>(root);
}

}  // namespace qor::figures

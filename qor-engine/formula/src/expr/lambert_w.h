#pragma once

#include <expected>
#include <string>

namespace qor::expr {

enum class LambertBranch { principal, lower };

// The real Lambert W function, the w with w e^w = x: on the principal branch (w >= -1,
// x >= -1/e) or on branch -1 (w <= -1, -1/e <= x < 0). A series at the branch point
// gives the start, Halley's iteration (at most 64 steps) the rest. Arguments within a
// rounding error below -1/e count as the branch point. Fails with a message for NaN, for
// arguments outside the branch's domain and when no acceptable root is found.
std::expected<double, std::string> lambert_w(double x, LambertBranch branch);

}  // namespace qor::expr

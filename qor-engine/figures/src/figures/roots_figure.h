#pragma once

// The complex roots figure itself is declared with the other structured diagrams
// (figures/structured_diagrams.h); this is how many samples its sweep asks for.

#include <cstddef>
#include <cstdint>

namespace qor::figures {

// The samples of the root sweep for the evaluations left: at least nine (when that many are
// left) or three tenths of them, never fewer than 2 nor more than 31.
std::size_t root_sweep_samples(std::uint64_t remaining) noexcept;

}  // namespace qor::figures

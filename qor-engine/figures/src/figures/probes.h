#pragma once

// The trial positions at which a varied input is tried before any figure is drawn. Each
// probe is a small set of positions; a variation's probes run from near the entered value
// outwards, and the first that moves the answer tells the sweep how to space its samples.

#include <cstdint>
#include <vector>

#include "figures/records.h"
#include "figures/variation.h"

namespace qor::figures {

enum class ProbeKind : std::uint8_t {
    pair,         // positions on both sides of the entered value
    wide,         // out to twice the value's size on each side
    logarithmic,  // a tenth to ten times the value
    unit_steps,   // whole numbers outwards one by one, nearest first
};

struct Probe {
    bool fixed_step = false;  // the sweep steps evenly by `step` when this probe wins
    double step = 0.0;
    std::vector<double> points;  // tried in this order
    ProbeKind kind = ProbeKind::pair;
};

// A unit-step probe stops once it has this many answered points.
inline constexpr std::size_t max_unit_step_records = 8;

// The probes of a variation, in the order they are tried.
std::vector<Probe> variation_probes(const Variation& variation);

// The points of `probe` that are evaluated, in order. Unit steps leave out the points
// outside the variation's declared bounds; the other probes of a whole-number variation
// leave out its entered value and the points outside `range`, and those of any other
// variation keep every point (one outside the bounds simply gets no answer). A unit-step
// probe may stop before its last point (see `max_unit_step_records`).
std::vector<double> probe_points(const Probe& probe, const Variation& variation, const VariationRange& range);

}  // namespace qor::figures

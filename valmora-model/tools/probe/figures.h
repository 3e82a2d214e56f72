#pragma once

// The probe's figures command: plans the figures of one request as the compute worker does.

#include <span>
#include <string_view>

namespace probe {

//   figures [--fixture] [--frozen-clock] [--out DIR] < request.json
int figures(std::span<const std::string_view> arguments);

}  // namespace probe

#pragma once

#include <string_view>

namespace valmora {

// The model pack document assembled from the model data at build time and carried inside
// the program.
std::string_view embedded_model_pack() noexcept;

}  // namespace valmora

#pragma once

#include <string_view>

namespace valmora {

// The documents assembled from the model data at build time and carried inside the program.
std::string_view embedded_model_pack() noexcept;
std::string_view embedded_model_descriptor() noexcept;
std::string_view embedded_family_index() noexcept;

}  // namespace valmora

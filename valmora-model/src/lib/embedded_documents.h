#pragma once

#include <string_view>

namespace valmora {

// The model pack document assembled from the model data at build time and carried inside
// the program.
std::string_view embedded_model_pack() noexcept;

// The model descriptor and the family index documents carried inside the program.
std::string_view embedded_model_descriptor() noexcept;
std::string_view embedded_family_index() noexcept;

}  // namespace valmora

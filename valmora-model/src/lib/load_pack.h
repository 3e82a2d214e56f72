#pragma once

#include <expected>
#include <string>

#include "pack/model_pack.h"

namespace valmora {

// Reads the model pack built into the program. It consults nothing outside the program,
// so every call gives the same result; the embedded document is expected to load.
std::expected<qor::pack::ModelPack, std::string> load_pack();

}  // namespace valmora

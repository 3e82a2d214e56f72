#pragma once

#include <string_view>

#include "pack/model_pack.h"

namespace valmora {

// The model, built once per process on its first use by whichever thread comes first,
// then read by every thread without locks. A build that fails (the embedded data cannot be
// read, a defect of the program) throws, and the next use tries again.
const qor::pack::ModelPack& pack_model();

// The subject pack's record of its model.
struct ModelEntry {
    std::string_view id;
    const qor::pack::ModelPack& (*pack)();
};

inline constexpr ModelEntry model_entry{"valmora", &pack_model};

}  // namespace valmora

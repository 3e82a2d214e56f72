#pragma once

#include <span>
#include <string_view>

#include "lib/embedded_documents.h"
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
    std::string_view (*descriptor)();  // the model's descriptor document
};

inline constexpr ModelEntry model_entry{"valmora", &pack_model, &embedded_model_descriptor};

// The program's model list: this one model, at position 0.
inline std::span<const ModelEntry> model_entries() { return {&model_entry, 1}; }

}  // namespace valmora

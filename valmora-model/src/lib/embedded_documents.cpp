#include "lib/embedded_documents.h"

extern "C" {
extern const char valmora_model_pack_begin[];
extern const char valmora_model_pack_end[];
}

namespace valmora {

std::string_view embedded_model_pack() noexcept {
    return {valmora_model_pack_begin, static_cast<std::size_t>(valmora_model_pack_end - valmora_model_pack_begin)};
}

// Placeholders until the two documents are assembled and embedded: no descriptor, and an
// index without models.
std::string_view embedded_model_descriptor() noexcept { return {}; }

std::string_view embedded_family_index() noexcept { return "[]"; }

}  // namespace valmora

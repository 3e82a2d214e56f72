#include "lib/embedded_documents.h"

extern "C" {
extern const char valmora_model_pack_begin[];
extern const char valmora_model_pack_end[];
extern const char valmora_model_descriptor_begin[];
extern const char valmora_model_descriptor_end[];
extern const char valmora_family_index_begin[];
extern const char valmora_family_index_end[];
}

namespace valmora {

namespace {

std::string_view between(const char* begin, const char* end) noexcept {
    return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

std::string_view embedded_model_pack() noexcept { return between(valmora_model_pack_begin, valmora_model_pack_end); }

std::string_view embedded_model_descriptor() noexcept {
    return between(valmora_model_descriptor_begin, valmora_model_descriptor_end);
}

std::string_view embedded_family_index() noexcept {
    return between(valmora_family_index_begin, valmora_family_index_end);
}

}  // namespace valmora

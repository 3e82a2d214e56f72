/*
 * Parses the embedded model pack document into a ModelPack, or returns the loader's error string.
 */
#include "lib/load_pack.h"

#include "lib/embedded_documents.h"

namespace valmora {

std::expected<qor::pack::ModelPack, std::string> load_pack() {
    return qor::pack::load_pack_text(embedded_model_pack());
}

}  // namespace valmora

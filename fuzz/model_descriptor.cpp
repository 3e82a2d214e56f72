// The model descriptor reader on any document, and the equation layout tree check on every
// tree it keeps and on the document itself read as one tree: the descriptor is read or left
// empty, and a tree is accepted or refused with its first fault, never a crash however deep.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/model_descriptor.h"
#include "fuzz_checks.h"
#include "json/json.h"
#include "math/check_math_tree.h"

using namespace torvik::fuzz;

namespace {

void check_tree(const qor::json::JsonValue& tree) {
    if (const auto fault = torvik::math::check_math_tree(tree)) require(!fault->empty(), "a refused tree says why");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const torvik::data::ModelDescriptor descriptor = torvik::data::load_model_descriptor(text);
    for (const auto& [key, cap] : descriptor.caps) {
        require(descriptor.find_cap(key) == &cap, "every procedure is found by its key", key);
        if (cap.math) check_tree(*cap.math);
        for (const auto& tree : cap.cond_math)
            if (tree) check_tree(*tree);
    }
    if (const auto document = qor::json::parse_json(text)) check_tree(*document);
    return 0;
}

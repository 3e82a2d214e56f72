#include "lib/model.h"

#include <stdexcept>
#include <string>

#include "lib/load_pack.h"
#include "solving/dispatch.h"
#include "py/error.h"

namespace valmora {

namespace {

qor::pack::ModelPack build_model() {
    auto loaded = load_pack();
    if (!loaded) throw std::logic_error("the bundled model data is valid: " + qor::py::debug_quoted(loaded.error()));
    loaded->native_solver = dispatch_native;
    return std::move(*loaded);
}

}  // namespace

const qor::pack::ModelPack& pack_model() {
    // A function-local static: concurrent first users wait for the one build, and a build
    // that throws leaves it unbuilt for the next use. Never destroyed, so a worker still
    // solving while the process exits finds it intact.
    static const qor::pack::ModelPack& model = *new qor::pack::ModelPack(build_model());
    return model;
}

std::span<const ModelEntry> model_entries() noexcept {
    static constexpr ModelEntry entries[]{model_entry};
    return entries;
}

}  // namespace valmora

// The family index of this program: its own model's entries, read once from the embedded text.

#include "data/family_index.h"

#include <cstdio>
#include <cstdlib>

#include "lib/embedded_documents.h"
#include "lib/model.h"

namespace torvik::data {

std::vector<IndexModel> load_family_index(std::string_view text) {
    auto models = read_family_index(text, valmora::model_entry.id);
    if (!models) {
        // The index is built into the program, so this is a defect of the build, not of input.
        const IndexError& error = models.error();
        std::fprintf(stderr, "the bundled index is valid: %s at line %zu column %zu\n",
                     error.description.c_str(), error.line, error.column);
        std::abort();
    }
    return std::move(*models);
}

const std::vector<IndexModel>& family_index() {
    // Never destroyed, so a worker still reading while the process exits finds it intact.
    static const std::vector<IndexModel>& models =
        *new std::vector<IndexModel>(load_family_index(valmora::embedded_family_index()));
    return models;
}

const IndexModel* find_index_model(std::span<const IndexModel> models, std::string_view id) {
    for (const IndexModel& model : models) {
        if (model.id == id) return &model;
    }
    return nullptr;
}

}  // namespace torvik::data

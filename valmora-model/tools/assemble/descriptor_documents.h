#pragma once

// The model descriptor and the family index, both built from the descriptor source (the
// model's display name, field, summary and topics) and each procedure's descriptor entry.

#include <filesystem>
#include <vector>

#include "json/json.h"
#include "sources.h"

namespace assemble {

struct DescriptorDocuments {
    qor::json::JsonValue descriptor;
    qor::json::JsonValue index;  // this model's entry only
};

// Fails, naming the file, when a procedure has no descriptor entry or no topic, or its entry
// disagrees with its pack record (outputs, example inputs, placeholders, condition trees).
// The paths only name the files in messages.
DescriptorDocuments assemble_descriptor_documents(const qor::json::JsonValue& model,
                                                  const std::filesystem::path& model_path,
                                                  const qor::json::JsonValue& descriptor_source,
                                                  const std::filesystem::path& descriptor_path,
                                                  const std::vector<ProcedureSource>& procedures);

}  // namespace assemble

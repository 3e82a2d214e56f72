#pragma once

// The model data's source files: one document-level file for the pack, one for the
// descriptor, and one file per procedure holding its pack record, its documented questions
// and its descriptor entry.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace assemble {

// A fault in the sources; the message names the file.
struct SourceError {
    std::string message;
};

// Reads a file that must hold one JSON object.
qor::json::JsonValue read_object_file(const std::filesystem::path& path);

struct ProcedureSource {
    std::filesystem::path path;
    std::string key;
    qor::json::JsonValue record;                     // the pack record
    qor::json::JsonValue forms;                      // its documented questions
    std::optional<qor::json::JsonValue> descriptor;  // its descriptor entry
};

// The procedures of the given files in key order; two files of one key are an error.
std::vector<ProcedureSource> read_procedures(const std::vector<std::filesystem::path>& paths);

}  // namespace assemble

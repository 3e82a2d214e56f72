/*
 * Reads the JSON source files the assembler takes. read_object_file parses one file and requires
 * an object at the top. read_procedure checks a procedure file's members and key, and
 * read_procedures reads every file, sorts the results by key and rejects duplicate keys. Every
 * problem throws SourceError with the file's path.
 */
#include "sources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace assemble {

using qor::json::JsonValue;

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError{"cannot read " + path.string()};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A procedure file holds "procedure" (the pack record), "forms" (its documented questions)
// and "descriptor" (its descriptor entry); its name is the procedure's key.
ProcedureSource read_procedure(const std::filesystem::path& path) {
    // Only "procedure", "forms" and "descriptor" are allowed; the last two are optional.
    JsonValue source = read_object_file(path);
    for (const auto& [member, value] : source.members()) {
        if (member != "procedure" && member != "forms" && member != "descriptor") {
            throw SourceError{path.string() + ": unknown member \"" + member + "\""};
        }
    }
    const JsonValue* record = source.find("procedure");
    if (!record || !record->is_object()) throw SourceError{path.string() + ": no \"procedure\" object"};
    const JsonValue* key = record->find("key");
    // stem drops the directory and the last extension, so "dir/heat.json" must hold the key
    // "heat".
    if (!key || !key->is_string() || key->as_string() != path.stem().string()) {
        throw SourceError{path.string() + ": the procedure's \"key\" must be the file's name"};
    }
    const JsonValue* forms = source.find("forms");
    if (forms && !forms->is_array()) throw SourceError{path.string() + ": \"forms\" must be a list"};
    const JsonValue* descriptor = source.find("descriptor");
    if (descriptor && !descriptor->is_object()) throw SourceError{path.string() + ": \"descriptor\" must be an object"};
    // Missing forms become an empty array, so assemble_pack can iterate without a check; a missing
    // descriptor stays empty, and assemble_descriptor_documents rejects it later.
    return {path, std::string(key->as_string()), *record, forms ? *forms : JsonValue::array(),
            descriptor ? std::optional<JsonValue>(*descriptor) : std::nullopt};
}

}  // namespace

JsonValue read_object_file(const std::filesystem::path& path) {
    auto parsed = qor::json::parse_json(read_file(path));
    if (!parsed) throw SourceError{path.string() + ": " + parsed.error().message};
    if (!parsed->is_object()) throw SourceError{path.string() + ": the document must be an object"};
    return std::move(*parsed);
}

std::vector<ProcedureSource> read_procedures(const std::vector<std::filesystem::path>& paths) {
    std::vector<ProcedureSource> procedures;
    for (const auto& path : paths) procedures.push_back(read_procedure(path));
    // Sorting makes duplicate keys adjacent, so comparing each key with its neighbour finds them
    // all.
    std::ranges::sort(procedures, {}, &ProcedureSource::key);
    for (std::size_t i = 1; i < procedures.size(); ++i) {
        if (procedures[i].key == procedures[i - 1].key) throw SourceError{"two procedures with key " + procedures[i].key};
    }
    return procedures;
}

}  // namespace assemble

// Builds the model pack document from its sources: the document-level values and one file
// per procedure, each holding the procedure's record and its documented questions. The
// procedures are listed in key order and their questions follow in that same order.
//
// usage: assemble-model-pack OUTPUT MODEL_FILE [PROCEDURE_FILE...]

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "json/json.h"

namespace {

using qor::json::JsonValue;

// Thrown for any fault while reading sources or writing the output; main prints the message and
// exits with 1.
struct SourceError {
    std::string message;
};

// Reads the whole file as bytes; a file that cannot be opened throws with its path.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError{"cannot read " + path.string()};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parse errors get the path as a prefix, and valid JSON that is not an object is rejected as well.
JsonValue parse_file(const std::filesystem::path& path) {
    auto parsed = qor::json::parse_json(read_file(path));
    if (!parsed) throw SourceError{path.string() + ": " + parsed.error().message};
    if (!parsed->is_object()) throw SourceError{path.string() + ": the document must be an object"};
    return std::move(*parsed);
}

struct ProcedureSource {
    std::string key;
    JsonValue record;
    JsonValue forms;
};

// A procedure file holds "procedure" (the pack record) and "forms" (its documented
// questions); its name is the procedure's key.
ProcedureSource read_procedure(const std::filesystem::path& path) {
    JsonValue source = parse_file(path);
    for (const auto& [member, value] : source.members()) {
        // Any top-level member outside these three is reported by name.
        if (member != "procedure" && member != "forms" && member != "descriptor") {
            throw SourceError{path.string() + ": unknown member \"" + member + "\""};
        }
    }
    const JsonValue* record = source.find("procedure");
    if (!record || !record->is_object()) throw SourceError{path.string() + ": no \"procedure\" object"};
    const JsonValue* key = record->find("key");
    if (!key || !key->is_string() || key->as_string() != path.stem().string()) {
        throw SourceError{path.string() + ": the procedure's \"key\" must be the file's name"};
    }
    const JsonValue* forms = source.find("forms");
    if (forms && !forms->is_array()) throw SourceError{path.string() + ": \"forms\" must be a list"};
    // A file without "forms" adds no questions.
    return {key->as_string(), *record, forms ? *forms : JsonValue::array()};
}

JsonValue assemble(const std::filesystem::path& model_file, const std::vector<std::filesystem::path>& procedure_files) {
    std::vector<ProcedureSource> procedures;
    for (const auto& path : procedure_files) procedures.push_back(read_procedure(path));
    // std::ranges::sort is not stable, but the next loop rejects equal keys, so the order among
    // equal keys never reaches the output.
    std::ranges::sort(procedures, {}, &ProcedureSource::key);
    // After sorting, duplicates sit next to each other, so checking neighbours is enough to catch
    // every repeated key.
    for (std::size_t i = 1; i < procedures.size(); ++i) {
        if (procedures[i].key == procedures[i - 1].key) throw SourceError{"two procedures with key " + procedures[i].key};
    }

    // The model file is parsed after all procedures, so procedure faults are reported first.
    JsonValue document = parse_file(model_file);
    JsonValue records = JsonValue::array();
    JsonValue forms = JsonValue::array();
    for (ProcedureSource& procedure : procedures) {
        records.push_back(std::move(procedure.record));
        // Forms are appended one procedure at a time, so the questions follow the key order of the
        // records.
        for (JsonValue& form : procedure.forms.items()) forms.push_back(std::move(form));
    }
    document.set("procedures", std::move(records));
    document.set("forms", std::move(forms));
    return document;
}

}  // namespace

int main(int argc, char** argv) {
    // The output and model file are required; with no procedure files, both lists come out empty.
    if (argc < 3) {
        std::cerr << "usage: assemble-model-pack OUTPUT MODEL_FILE [PROCEDURE_FILE...]\n";
        return 2;
    }
    try {
        std::vector<std::filesystem::path> procedure_files(argv + 3, argv + argc);
        const JsonValue document = assemble(argv[2], procedure_files);
        // The output is opened only after assembly succeeds. On any failure, the catch removes the
        // output path, so no partial or old file is left behind.
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << qor::json::write_json(document);
        // Checking the stream after the write catches a failed open as well as a failed write.
        if (!out) throw SourceError{std::string("cannot write ") + argv[1]};
    } catch (const SourceError& error) {
        std::cerr << "assemble-model-pack: " << error.message << '\n';
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}

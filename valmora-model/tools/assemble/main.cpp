// Builds the model's three embedded documents from their sources: the model pack, the model
// descriptor and the family index. Procedures are listed in key order, their documented
// questions follow in that same order, and the descriptor lists them in topic order.
//
// usage: assemble-model-pack PACK DESCRIPTOR INDEX MODEL_FILE DESCRIPTOR_FILE [PROCEDURE_FILE...]

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "descriptor_documents.h"
#include "json/json.h"
#include "sources.h"

namespace {

using qor::json::JsonValue;
using namespace assemble;

JsonValue assemble_pack(JsonValue model, const std::vector<ProcedureSource>& procedures) {
    JsonValue records = JsonValue::array();
    JsonValue forms = JsonValue::array();
    for (const ProcedureSource& procedure : procedures) {
        records.push_back(procedure.record);
        for (const JsonValue& form : procedure.forms.items()) forms.push_back(form);
    }
    model.set("procedures", std::move(records));
    model.set("forms", std::move(forms));
    return model;
}

void write_document(const char* path, const JsonValue& document) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << qor::json::write_json(document);
    if (!out) throw SourceError{std::string("cannot write ") + path};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: assemble-model-pack PACK DESCRIPTOR INDEX MODEL_FILE DESCRIPTOR_FILE [PROCEDURE_FILE...]\n";
        return 2;
    }
    const std::vector<const char*> outputs{argv[1], argv[2], argv[3]};
    try {
        const std::filesystem::path model_path = argv[4];
        const std::vector<ProcedureSource> procedures = read_procedures({argv + 6, argv + argc});
        const JsonValue model = read_object_file(model_path);
        const std::filesystem::path descriptor_path = argv[5];
        const DescriptorDocuments documents = assemble_descriptor_documents(
            model, model_path, read_object_file(descriptor_path), descriptor_path, procedures);
        write_document(argv[1], assemble_pack(model, procedures));
        write_document(argv[2], documents.descriptor);
        write_document(argv[3], documents.index);
    } catch (const SourceError& error) {
        std::cerr << "assemble-model-pack: " << error.message << '\n';
        for (const char* path : outputs) std::remove(path);
        return 1;
    }
    return 0;
}

/*
 * Model packs are built in test code from plain texts, so the search tests can set exactly the
 * fields the search index reads. procedure turns one ProcedureTexts value into a pack::Procedure:
 * each input meaning becomes a required number input named x0, x1 and so on, and each output
 * meaning becomes a number output named y. pack_of gives a list of them a model name and version
 * "1".
 */
#pragma once

// Model packs written in code for the search tests: only the fields the index reads.

#include <string>
#include <utility>
#include <vector>

#include "pack/model_pack.h"

namespace qor::ask::testing {

// Plain texts for one procedure, given with designated initialisers, so a test names only the
// fields it needs and leaves the rest empty.
struct ProcedureTexts {
    std::string key{};
    std::string name{};
    std::string topic{};
    std::vector<std::string> keywords{};
    std::vector<std::string> input_meanings{};
    std::vector<std::string> output_meanings{};
    std::vector<std::string> templates{};
    std::vector<std::string> questions{};
    std::string method{};
};

// The symbol, meaning and required flag come from the caller, while kind and type are both set to
// "number"; tests change type or kind afterwards to build other signatures.
inline pack::ProcedureInput number_input(std::string symbol, std::string meaning, bool required = true) {
    pack::ProcedureInput input;
    input.symbol = std::move(symbol);
    input.kind = "number";
    input.type = "number";
    input.meaning = std::move(meaning);
    input.required = required;
    return input;
}

inline pack::Procedure procedure(const ProcedureTexts& texts) {
    pack::Procedure p;
    p.key = texts.key;
    p.name = texts.name;
    p.topic = texts.topic;
    p.keywords = texts.keywords;
    // The symbol comes from the position, so two inputs with the same meaning still get distinct
    // symbols.
    for (std::size_t i = 0; i < texts.input_meanings.size(); ++i) {
        p.inputs.push_back(number_input("x" + std::to_string(i), texts.input_meanings[i]));
    }
    for (const std::string& meaning : texts.output_meanings) {
        pack::ProcedureOutput output;
        output.symbol = "y";
        output.kind = "number";
        output.meaning = meaning;
        p.outputs.push_back(std::move(output));
    }
    p.templates = texts.templates;
    p.questions = texts.questions;
    p.method = texts.method;
    return p;
}

// The ProcedureTexts are converted in list order, so pack order, and with it index order, follows
// the list.
inline pack::ModelPack pack_of(std::vector<ProcedureTexts> procedures, std::string model = "test") {
    pack::ModelPack pack;
    pack.model = std::move(model);
    pack.version = "1";
    for (const ProcedureTexts& texts : procedures) pack.procedures.push_back(procedure(texts));
    return pack;
}

}  // namespace qor::ask::testing

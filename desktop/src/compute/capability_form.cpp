/*
 * Builds the entry form for one capability of a model pack. A relation of that key is looked up
 * before a procedure, so a key naming both gives the relation's form. Either way there is one
 * field per input or symbol, prefilled from the descriptor's worked example. Only a relation form
 * gets a target and lets the user choose it.
 */
#include "compute/capability_form.h"

#include <algorithm>

#include "lib/model.h"

namespace torvik::compute {

namespace {

// The worked example's value and unit for an input; an input the example leaves out is
// empty, and a unit the example leaves out is the kind's.
void prefill(FormField& field, const data::CapData* cap) {
    // With no descriptor entry for the capability, or no example for this input, the value stays
    // empty.
    const data::ExampleValue* example = cap ? cap->example_value(field.name) : nullptr;
    field.value_entry = example ? example->value : std::string();
    field.unit_entry = example && !example->unit.empty() ? example->unit : field.base_unit;
    // The example texts are copies of what the field starts with; later edits change only the
    // entry texts.
    field.example_value = field.value_entry;
    field.example_unit = field.unit_entry;
}

std::vector<FormField> procedure_fields(const qor::pack::ModelPack& pack, const qor::pack::Procedure& procedure,
                                        const data::CapData* cap) {
    std::vector<FormField> fields;
    fields.reserve(procedure.inputs.size());
    for (const qor::pack::ProcedureInput& input : procedure.inputs) {
        FormField field;
        field.name = input.symbol;
        field.meaning = input.meaning;
        field.base_unit = kind_unit_of(pack, input.kind);
        // An input without a declared type is treated as a number.
        field.type = input.type.empty() ? "number" : input.type;
        field.choices = input.choices;
        field.required = input.required;
        prefill(field, cap);
        fields.push_back(std::move(field));
    }
    return fields;
}

std::vector<FormField> relation_fields(const qor::pack::ModelPack& pack, const qor::pack::Relation& relation,
                                       const data::CapData* cap) {
    std::vector<FormField> fields;
    fields.reserve(relation.symbols.size());
    for (const qor::pack::RelationSymbol& symbol : relation.symbols) {
        FormField field;
        field.name = symbol.name;
        field.meaning = symbol.desc;
        // Without a description, the kind names the field: "interest_rate" reads "interest rate".
        if (field.meaning.empty()) {
            field.meaning = symbol.kind;
            std::ranges::replace(field.meaning, '_', ' ');
        }
        field.base_unit = kind_unit_of(pack, symbol.kind);
        field.type = "number";
        // A symbol with a default value may be left blank.
        field.required = !symbol.default_value.has_value();
        prefill(field, cap);
        fields.push_back(std::move(field));
    }
    return fields;
}

// The example's target when it names one of the relation's quantities, else the relation's own.
std::string relation_target(const qor::pack::Relation& relation, const data::CapData* cap) {
    // An example target that names no symbol of the relation is ignored, so the form never asks
    // for a quantity the relation lacks.
    if (cap && cap->target) {
        const bool known = std::ranges::any_of(relation.symbols,
                                               [&](const qor::pack::RelationSymbol& s) { return s.name == *cap->target; });
        if (known) return *cap->target;
    }
    return relation.lhs;
}

}  // namespace

// Gives an empty unit for a kind missing from the pack, which prefill then leaves as the field's
// unit when the example names none.
std::string kind_unit_of(const qor::pack::ModelPack& pack, std::string_view kind) {
    const auto found = pack.kinds.find(kind);
    return found == pack.kinds.end() ? std::string() : found->second.unit;
}

std::optional<CapabilityForm> capability_form(const qor::pack::ModelPack& pack, const data::ModelDescriptor& descriptor,
                                              std::string_view model, std::string_view key) {
    const data::CapData* cap = descriptor.find_cap(key);
    CapabilityForm form;
    form.key = std::string(key);
    form.model = model;
    // Relations are searched first; a procedure of the same key is reached only when no relation
    // matches.
    if (const qor::pack::Relation* relation = qor::pack::find_capability(pack.relations, key)) {
        form.fields = relation_fields(pack, *relation, cap);
        form.target = relation_target(*relation, cap);
        form.example_target = form.target;
        // The example's target is recorded so the chosen target can be compared with it later.
        form.choose_target = true;
        return form;
    }
    if (const qor::pack::Procedure* procedure = qor::pack::find_capability(pack.procedures, key)) {
        form.fields = procedure_fields(pack, *procedure, cap);
        return form;
    }
    return std::nullopt;
}

std::optional<CapabilityForm> capability_form(std::string_view key) {
    // Uses the program's model pack, the descriptor returned for 0 and the model entry's id.
    return capability_form(valmora::pack_model(), data::model_descriptor(0), valmora::model_entry.id, key);
}

}  // namespace torvik::compute

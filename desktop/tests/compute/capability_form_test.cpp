/*
 * Checks capability_form, which turns a capability key into a form for the user to fill in: each
 * field's name, type, meaning, base unit and whether it is required, with its value and unit
 * entries prefilled from the descriptor's worked example. The one-argument overload looks the key
 * up in the shipped model. The four-argument overload takes a pack and descriptor directly, so the
 * tests can strip the worked example or build a small relation with a chosen example target.
 * kind_unit_of, which gives a kind's unit by name, is checked alongside.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "compute/capability_form.h"
#include "data/model_descriptor.h"
#include "lib/model.h"

namespace torvik::compute {
namespace {

// The key names a procedure, not a relation, so there is nothing to solve for: target,
// example_target and choose_target all stay empty or false.
TEST(CapabilityForm, AProcedureFormIsPrefilledWithItsWorkedExample) {
    const std::optional<CapabilityForm> form = capability_form("present_value_annuity");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->key, "present_value_annuity");
    EXPECT_EQ(form->model, "valmora");
    EXPECT_FALSE(form->target);
    EXPECT_FALSE(form->example_target);
    EXPECT_FALSE(form->choose_target);
    // The rows are in the order the form must list them. Each value is checked against both
    // value_entry and example_value, because with a worked example the entry starts out equal to
    // the example.
    const struct {
        const char* name;
        const char* type;
        const char* value;
        bool required;
    } expected[] = {
        {"payment", "number", "100", true},
        {"rate", "number", "0.05", true},
        {"periods", "number", "10", true},
        {"timing", "choice", "", false},  // the worked example leaves it to its default
    };
    // The size is asserted first so that the indexed loop below cannot read past either array.
    ASSERT_EQ(form->fields.size(), std::size(expected));
    for (std::size_t i = 0; i < form->fields.size(); ++i) {
        const FormField& field = form->fields[i];
        EXPECT_EQ(field.name, expected[i].name);
        EXPECT_EQ(field.type, expected[i].type) << field.name;
        EXPECT_EQ(field.value_entry, expected[i].value) << field.name;
        EXPECT_EQ(field.example_value, expected[i].value) << field.name;
        EXPECT_EQ(field.required, expected[i].required) << field.name;
        // Every kind of this model is the pure number, whose unit is "1".
        EXPECT_EQ(field.base_unit, "1") << field.name;
        EXPECT_EQ(field.unit_entry, "1") << field.name;
        EXPECT_EQ(field.example_unit, "1") << field.name;
        EXPECT_FALSE(field.meaning.empty()) << field.name;
    }
    // Only the choice field carries its choices; a number field's list stays empty.
    EXPECT_EQ(form->fields[3].choices, (std::vector<std::string>{"ordinary", "due"}));
    EXPECT_TRUE(form->fields[0].choices.empty());
}

TEST(CapabilityForm, ListsKeepTheirTextAndEveryKeyMustMatchExactly) {
    const std::optional<CapabilityForm> npv = capability_form("npv");
    ASSERT_TRUE(npv);
    // Index 1 is the list field, whose entry holds the example's list as comma-separated text.
    ASSERT_EQ(npv->fields.size(), 2u);
    EXPECT_EQ(npv->fields[1].type, "vector");
    EXPECT_EQ(npv->fields[1].value_entry, "-1000, 300, 400, 500");
    // Lookup is exact: a different case, a trailing space, an empty key and an unknown key all
    // give no form.
    for (const char* unknown : {"NPV", "npv ", "", "no_such_capability"}) {
        EXPECT_FALSE(capability_form(unknown)) << unknown;
    }
}

TEST(CapabilityForm, WithoutAWorkedExampleTheFieldsAreEmptyInTheirKindsUnit) {
    const data::ModelDescriptor empty;
    // An empty descriptor has no worked example, so every value entry starts empty while the unit
    // entry still starts at the kind's base unit, "1".
    const std::optional<CapabilityForm> form = capability_form(valmora::pack_model(), empty, "valmora", "npv");
    ASSERT_TRUE(form);
    for (const FormField& field : form->fields) {
        EXPECT_EQ(field.value_entry, "") << field.name;
        EXPECT_EQ(field.unit_entry, "1") << field.name;
    }
    EXPECT_EQ(kind_unit_of(valmora::pack_model(), "number"), "1");
    // An unknown kind yields an empty unit rather than an error.
    EXPECT_EQ(kind_unit_of(valmora::pack_model(), "no_such_kind"), "");
}

// A model with one relation, V = I R, and a descriptor whose worked example asks for I.
struct RelationModel {
    // Holds the kinds and the single "ohm" relation.
    qor::pack::ModelPack pack;
    // Holds the worked example, filed under the key "ohm".
    data::ModelDescriptor descriptor;
};

// "resistance" is not among the pack's kinds, and r is the only symbol with a default; the
// expectations below depend on both facts.
RelationModel relation_model(std::string_view example_target) {
    auto pack = qor::pack::load_pack_text(R"({"kinds": {"voltage": {"dim": [], "unit": "V"},
                                                        "electric_current": {"dim": [], "unit": "A"}},
        "relations": [{"key": "ohm", "lhs": "v", "order": ["v", "i", "r"],
                       "symbols": {"v": {"kind": "voltage", "desc": "the voltage"},
                                   "i": {"kind": "electric_current"},
                                   "r": {"kind": "resistance", "desc": "the resistance", "default": {"value": 5}}},
                       "forms": {}, "residual_terms": [], "residual_bounded": []}]})");
    // If the text fails to load, the error is reported and an empty pack is used, so the test
    // fails through its expectations instead of dereferencing an empty result.
    EXPECT_TRUE(pack) << pack.error();
    RelationModel model{pack ? std::move(*pack) : qor::pack::ModelPack{}, {}};
    data::CapData cap;
    cap.target = std::string(example_target);
    // The example gives v with an empty unit and r with "ohm", and leaves i out.
    cap.example = {{"v", {"12", ""}}, {"r", {"4", "ohm"}}};
    model.descriptor.caps.emplace("ohm", std::move(cap));
    return model;
}

TEST(CapabilityForm, ARelationFormLetsTheUserChooseWhatToFind) {
    const RelationModel model = relation_model("i");
    const std::optional<CapabilityForm> form = capability_form(model.pack, model.descriptor, "valmora", "ohm");
    ASSERT_TRUE(form);
    // A relation lets the user pick which quantity to find, and the worked example's target "i"
    // becomes the starting choice.
    EXPECT_TRUE(form->choose_target);
    EXPECT_EQ(form->target, "i");
    EXPECT_EQ(form->example_target, "i");
    ASSERT_EQ(form->fields.size(), 3u);
    // v has no example unit, so it falls back to its base unit V. i is absent from the example, so
    // its value is empty. r keeps the example's "ohm" although its kind has no unit, and it is the
    // only field not required.
    const struct {
        const char* name;
        const char* meaning;
        const char* base_unit;
        const char* value;
        const char* unit;
        bool required;
    } expected[] = {
        {"v", "the voltage", "V", "12", "V", true},
        {"i", "electric current", "A", "", "A", true},  // no description: the kind, in words
        {"r", "the resistance", "", "4", "ohm", false},  // a kind the pack lacks has no unit
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const FormField& field = form->fields[i];
        EXPECT_EQ(field.name, expected[i].name);
        EXPECT_EQ(field.meaning, expected[i].meaning) << field.name;
        EXPECT_EQ(field.base_unit, expected[i].base_unit) << field.name;
        EXPECT_EQ(field.value_entry, expected[i].value) << field.name;
        EXPECT_EQ(field.unit_entry, expected[i].unit) << field.name;
        EXPECT_EQ(field.type, "number") << field.name;
        EXPECT_EQ(field.required, expected[i].required) << field.name;
    }

    // A worked example that names no quantity of the relation leaves the relation's own.
    const RelationModel stray = relation_model("power");
    // "power" names none of v, i and r, so the target falls back to the relation's lhs, "v". The
    // unchecked dereference relies on the form existing.
    EXPECT_EQ(capability_form(stray.pack, stray.descriptor, "valmora", "ohm")->target, "v");
}

}  // namespace
}  // namespace torvik::compute

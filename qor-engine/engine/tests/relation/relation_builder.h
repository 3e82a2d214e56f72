#pragma once

// Small relations for the solver's tests, written as pack documents: a relation with one
// symbol per name, the given forms for its unknown and a residual.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "pack/model_pack.h"

namespace qor::relation_testing {

// A pack with the plain kinds "number" (unit "1") and "length" (unit "m") and the given
// relation objects (a JSON list's items).
inline pack::ModelPack pack_with(std::string_view relations) {
    const std::string document = R"({"kinds": {
        "number": {"dim": ["0","0","0","0","0","0","0","0"], "unit": "1"},
        "length": {"dim": ["0","1","0","0","0","0","0","0"], "unit": "m"}},
        "relations": [)" + std::string(relations) + "]}";
    auto pack = pack::load_pack_text(document);
    if (!pack) {
        ADD_FAILURE() << "the test pack does not load: " << pack.error() << "\n" << document;
        return {};
    }
    return std::move(*pack);
}

// A form object computing `node`.
inline std::string form(std::string_view node) {
    return R"({"form": )" + std::string(node) + R"(, "terms": [], "bounded_terms": []})";
}

}  // namespace qor::relation_testing

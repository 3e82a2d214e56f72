#include "relation/fixture_pack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor::relation_testing {
namespace {

// The fixture is shared with the question reader's tests; this pins what both rely on, so
// that an edit which breaks the document fails here first.
TEST(RelationFixturePack, LoadsWithItsRelationsLabelsAndTermTables) {
    const pack::ModelPack& pack = fixture_pack();
    ASSERT_EQ(pack.relations.size(), 3u);
    const struct {
        const char* key;
        std::vector<std::string> symbols;
    } relations[] = {
        {"annuity", {"pv", "pmt", "r", "n"}},
        {"distance", {"d", "v", "t"}},
        {"square_side", {"A", "s"}},
    };
    for (const auto& expected : relations) {
        const pack::Relation* relation = pack::find_capability(pack.relations, expected.key);
        ASSERT_NE(relation, nullptr) << expected.key;
        EXPECT_TRUE(relation->dimensions_consistent) << expected.key;
        std::vector<std::string> names;
        for (const auto& symbol : relation->symbols) {
            names.push_back(symbol.name);
            EXPECT_TRUE(pack.kinds.contains(symbol.kind)) << expected.key << " " << symbol.name;
        }
        EXPECT_EQ(names, expected.symbols);
    }
    EXPECT_EQ(pack.labels.size(), 5u);
    for (const char* table : {"unsupported", "sign", "refine", "context", "kind_tags", "role_default_tags", "implied"}) {
        EXPECT_NE(pack.terms.find(table), nullptr) << table;
    }
}

}  // namespace
}  // namespace qor::relation_testing

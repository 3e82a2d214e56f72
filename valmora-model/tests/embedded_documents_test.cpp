#include <gtest/gtest.h>

#include <algorithm>

#include "json/json.h"
#include "lib/embedded_documents.h"

namespace valmora {
namespace {

// The embedded pack is the assembled model data: the document-level values, then the
// procedures in key order with their documented questions. This pins what has landed.
TEST(EmbeddedModelPack, IsTheAssembledModelData) {
    const auto document = qor::json::parse_json(embedded_model_pack());
    ASSERT_TRUE(document) << document.error().message;
    EXPECT_EQ(document->find("model")->as_string(), "valmora");
    EXPECT_EQ(document->find("distribution")->as_string(), "valmora-model-torvik");
    EXPECT_EQ(document->find("version")->as_string(), "1.0.3");
    ASSERT_TRUE(document->find("kinds")->find("number"));
    EXPECT_TRUE(document->find("relations")->items().empty());
    EXPECT_EQ(document->find("terms")->members().size(), 7u);

    const auto& procedures = document->find("procedures")->items();
    EXPECT_EQ(procedures.size(), 0u);
    EXPECT_TRUE(std::ranges::is_sorted(procedures, {}, [](const qor::json::JsonValue& record) {
        return record.find("key")->as_string();
    }));
    EXPECT_EQ(document->find("forms")->items().size(), 0u);
}

}  // namespace
}  // namespace valmora

/*
 * Tests `read_family_index`, which parses a JSON array of model entries and keeps only those whose
 * id equals the program's own id. It returns either the kept list or an error with a description,
 * line and column. `find_index_model` looks up the first kept entry with a given id.
 * `load_family_index` reads the same way but, on a fault, ends the program with the error text.
 * The cases build entries with a small text helper and compare whole `IndexModel` values, so every
 * field of a kept entry is checked at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/family_index.h"

namespace torvik::data {
namespace {

// One model entry; `extra` is spliced in before the closing brace.
std::string entry(const std::string& id, const std::string& extra = "") {
    // The display is "D" followed by the id, and the single cap key is "k_" followed by the id.
    // Each entry is therefore distinct, and `entry("valmora")` reads into exactly the hand-built
    // `own` below.
    return R"({"id":")" + id + R"(","display":"D)" + id + R"(","field":"F","summary":"S","version":"1.0",)"
           R"("topics":[{"name":"T","caps":[["k_)" + id + R"(","Title","procedure"]]}])" + extra + "}";
}

TEST(FamilyIndexReading, KeepsTheEntriesOfTheModelInDocumentOrder) {
    const IndexModel own{"valmora", "Dvalmora", "F", "S", "1.0",
                         {{"T", {{"k_valmora", "Title", "procedure"}}}}};
    struct Case {
        const char* rule;
        std::string text;
        std::vector<IndexModel> kept;
    };
    // Each case reads with "valmora" as the own id and must succeed. Only entries whose id matches
    // exactly are kept, and the others are dropped without error. An empty array, or one with no
    // match, gives an empty list rather than a fault.
    const std::vector<Case> cases = {
        {"one of several", "[" + entry("other") + "," + entry("valmora") + "," + entry("third") + "]", {own}},
        {"none", "[" + entry("other") + "]", {}},
        {"no models", " [ ]\n", {}},
        {"keys in any order, unknown ones skipped with their values",
         R"([{"topics":[{"caps":[],"x":{"name":1},"name":"T"}],"version":"1.0","summary":"S",)"
         R"("notes":[{"id":1}],"field":"F","display":"Dvalmora","id":"valmora","notes":null}])",
         {{"valmora", "Dvalmora", "F", "S", "1.0", {{"T", {}}}}}},
        {"id compared as bytes", "[" + entry("Valmora") + "," + entry("valmora ") + "]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto read = read_family_index(c.text, "valmora");
        ASSERT_TRUE(read) << read.error().description;
        EXPECT_EQ(*read, c.kept);
    }

    // Duplicate ids are not merged or rejected: both valmora entries are kept in document order,
    // and the second differs only by its display and empty topics.
    const std::string twice = "[" + entry("valmora") + "," + entry("other") + "," +
                              R"({"id":"valmora","display":"Second","field":"F","summary":"S",)"
                              R"("version":"1.0","topics":[]}])";
    const auto both = read_family_index(twice, "valmora");
    ASSERT_TRUE(both);
    ASSERT_EQ(both->size(), 2u);
    EXPECT_EQ((*both)[0], own);
    EXPECT_EQ((*both)[1].display, "Second");
    // The lookup returns a pointer into the vector, to the first match, and null when no kept
    // entry has the id.
    EXPECT_EQ(find_index_model(*both, "valmora"), &(*both)[0]);
    EXPECT_EQ(find_index_model(*both, "other"), nullptr);
}

TEST(FamilyIndexReading, FaultsNameTheRuleAndWhereTheValueEnds) {
    struct Case {
        const char* rule;
        std::string text;
        std::string description;
        std::size_t line;
        std::size_t column;
    };
    const std::vector<Case> cases = {
        // Structural faults point at the last character of the offending value.
        {"a capability of two strings", "[\n" + entry("m") + ",\n" + R"({"id":"v","display":"D","field":"F",)"
         R"("summary":"S","version":"1","topics":[{"name":"T","caps":[["a","b"]]}]}])",
         "a capability needs exactly three strings", 3, 103},
        {"a capability of four strings", R"([{"id":"v","display":"D","field":"F","summary":"S",)"
         "\n" R"("version":"1","topics":[{"name":"T","caps":[["a","b","c","d"]]}]}])",
         "a capability needs exactly three strings", 2, 61},
        {"a capability with a number", R"([{"id":"v","display":"D","field":"F","summary":"S","version":"1",)"
         "\n" R"("topics":[{"name":"T","caps":[["a","b",3]]}]}])",
         "a capability needs exactly three strings", 2, 41},
        {"a missing topics field", "[\n  {\"id\": \"v\", \"display\": \"D\", \"field\": \"F\",\n"
         "   \"summary\": \"S\", \"version\": \"1\"}\n]",
         "missing field \"topics\"", 3, 34},
        {"a duplicated id", R"([{"id":"v","display":"D","field":"F","summary":"S","version":"1",)"
         "\n" R"("topics":[],"id":"é€"}])",
         "duplicate field \"id\"", 2, 21},
        {"a topic without name", R"([{"id":"v","display":"D","field":"F","summary":"S","version":"1",)"
         R"("topics":[{"caps":[]}]}])",
         "missing field \"name\"", 1, 86},
        {"a topic name twice", R"([{"topics":[{"name":"T","caps":[],"name":"U"}]}])",
         "duplicate field \"name\"", 1, 44},
        {"a field of the wrong type", R"([{"id":7,"display":"D"}])", "field \"id\" must be a string", 1, 8},
        {"topics not an array", R"([{"topics":{},"id":"v"}])", "field \"topics\" must be an array", 1, 13},
        {"caps not an array", R"([{"topics":[{"caps":"x"}]}])", "field \"caps\" must be an array", 1, 23},
        {"a model that is not an object", R"([ "valmora" ])", "expected a model object", 1, 11},
        {"a topic that is not an object", R"([{"topics":[[]]}])", "expected a topic object", 1, 14},
        {"an object at the top", "{\n}", "expected an array of models", 2, 1},
        // Syntax faults point where the parser stopped.
        {"text after the array", "[]\n  x", "unexpected text after the JSON value", 2, 3},
        {"a missing colon", "[\n{\"id\" \"v\"}]", "missing a colon after an object member's name", 2, 7},
        {"an empty text", "", "the text holds no JSON value", 1, 1},
    };
    // Every case must fail, and the description must match exactly, not just by prefix.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto read = read_family_index(c.text, "valmora");
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().description, c.description);
        EXPECT_EQ(read.error().line, c.line);
        EXPECT_EQ(read.error().column, c.column);
    }
}

// A fault reported by `load_family_index` prints "the bundled index is valid: ", the description
// and "at line L column C" as the whole output. The ^ and $ anchors reject any extra text.
TEST(FamilyIndexDeathTest, AFaultyIndexEndsTheProgramWithItsDescription) {
    EXPECT_DEATH(load_family_index(R"([{"id":"valmora","display":"D","field":"F","summary":"S","version":"1"}])"),
                 "^the bundled index is valid: missing field \"topics\" at line 1 column 71\n$");
    EXPECT_DEATH(load_family_index("[{]"),
                 "^the bundled index is valid: expected a quoted member name in an object at line 1 column 3\n$");
}

TEST(FamilyIndexLoading, KeepsTheProgramsOwnModel) {
    // On success, `load_family_index` returns the kept entries directly, with the same filtering
    // by own id as `read_family_index`.
    const auto kept = load_family_index("[" + entry("other") + "," + entry("valmora") + "]");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, "valmora");
}

}  // namespace
}  // namespace torvik::data

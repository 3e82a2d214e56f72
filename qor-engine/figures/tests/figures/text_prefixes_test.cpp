/*
 * Exercises two text helpers. next_text_input steps a TextInputWalk over request entries and
 * yields the declared text inputs that pass its checks. The prefix_labels functions turn prefix
 * lengths into short labels. A walk carries the entries, their specs and a count of items still to
 * yield, so each run below builds a fresh walk.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/support/request_entries.h"
#include "figures/text_prefixes.h"
#include "text/char_vec.h"

namespace qor::figures {
namespace {

using testing::text_entry;

// Sets only symbol and type, the two spec fields these walks are checked against.
InputSpec declared(std::string symbol, std::string type) {
    InputSpec spec;
    spec.symbol = std::move(symbol);
    spec.type = std::move(type);
    return spec;
}

// Takes the walk by value and drains it, writing each yielded input as name=text so a whole run
// compares as one vector.
std::vector<std::string> walk_all(TextInputWalk walk) {
    std::vector<std::string> names;
    while (const std::optional<TextInput> input = next_text_input(walk)) names.push_back(input->name + "=" + input->text);
    return names;
}

TEST(NextTextInput, YieldsDeclaredTextsOfLettersAndBlanks) {
    const std::vector<InputSpec> specs = {
        declared("short", "text"),   declared("digits", "text"), declared("long", "text"),
        declared("word", "text"),    declared("rate", "number"), declared("greek", "text"),
        declared("phrase", "text"),  declared("flag", "text"),
    };
    // Together these entries bracket the length rule: texts of two and 401 characters are skipped,
    // while texts of three and 400 characters are yielded.
    const std::vector<coerce::InputEntry> inputs = {
        text_entry("short", "ab"),                      // 2 characters
        text_entry("digits", "abc1"),                   // a digit
        text_entry("long", std::string(401, 'a')),      // 401 characters
        text_entry("rate", "abc"),                      // declared a number
        text_entry("undeclared", "abc"),                // not declared at all
        text_entry("word", "abc"),
        text_entry("greek", "αβγ"),                     // letters beyond ASCII count
        {"flag", coerce::InputValue::json(json::JsonValue::array())},  // no text form
        text_entry("phrase", std::string(398, 'x') + " y"),            // 400 characters
    };
    const std::vector<std::string> expected = {"word=abc", "greek=αβγ", "phrase=" + std::string(398, 'x') + " y"};
    EXPECT_EQ(walk_all({inputs, specs, 10}), expected);

    // Each call uses up one of the items to yield, found or not.
    EXPECT_EQ(walk_all({inputs, specs, 2}), (std::vector<std::string>{"word=abc", "greek=αβγ"}));
    EXPECT_TRUE(walk_all({inputs, specs, 0}).empty());
    // With a limit of 1 the walk yields word and then stops, though greek and phrase remain.
    TextInputWalk walk{inputs, specs, 1};
    EXPECT_TRUE(next_text_input(walk).has_value());
    EXPECT_FALSE(next_text_input(walk).has_value());
}

TEST(PrefixLabels, ShowLongPrefixesByTheirEnd) {
    // Lengths count characters, not bytes, so é and à count as one each and the text has 14.
    // Prefixes of up to six characters appear whole. Longer ones show ".." and their last four
    // characters: length 9 is "déjà vu e", shown as "..vu e".
    const std::vector<char32_t> characters = text::to_char_vec("déjà vu encore");
    const std::vector<std::size_t> lengths = {1, 6, 7, 9, 14};
    const std::vector<std::string> expected = {"d", "déjà v", "..à vu", "..vu e", "..core"};
    EXPECT_EQ(prefix_labels_rows(lengths, characters), expected);
    EXPECT_EQ(prefix_labels_columns(lengths, characters), expected);
    EXPECT_TRUE(prefix_labels_rows({}, characters).empty());
    // A length beyond the text is the whole text.
    EXPECT_EQ(prefix_labels_rows(std::vector<std::size_t>{20}, text::to_char_vec("abc")),
              (std::vector<std::string>{"abc"}));
}

}  // namespace
}  // namespace qor::figures

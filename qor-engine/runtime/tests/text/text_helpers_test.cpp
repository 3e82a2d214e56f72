/*
 * Checks the text helpers against fixed cases: trimming measured in bytes, one-to-many case
 * mapping of single code points, case changes of the first character and of whole texts,
 * truncation with dots counted in characters, and plain substring replacement. Invalid UTF-8 and
 * non-scalar code points come out of the mappings as U+FFFD.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/replace.h"
#include "text/text_helpers.h"

namespace qor::text {
namespace {

TEST(TextHelpers, TrimEndGivesTheByteLengthWithoutTrailingWhiteSpace) {
    struct Case {
        std::string_view text;
        std::size_t length;
    } cases[] = {
        {"", 0}, {"  ", 0}, {"abc  ", 3}, {"a b\t\n", 3}, {"é \u3000\u2029", 2}, {" x", 2}, {"a\x1c", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(trim_end(c.text), c.length) << c.text;
}

TEST(TextHelpers, CaseMappingsOfOneCodePointMayGrow) {
    struct Case {
        char32_t code_point;
        CaseMapping mapping;
        const char* text;
    } cases[] = {
        {U'a', CaseMapping::Upper, "A"},
        {U'1', CaseMapping::Upper, "1"},
        {U'ß', CaseMapping::Upper, "SS"},
        {U'ΐ', CaseMapping::Upper, "\u0399\u0308\u0301"},
        {U'ﬃ', CaseMapping::Upper, "FFI"},
        {U'İ', CaseMapping::Lower, "i\u0307"},
        {U'I', CaseMapping::Lower, "i"},
        {U'Σ', CaseMapping::Lower, "σ"},
        {0xD800, CaseMapping::Upper, "\uFFFD"},
        {0x110000, CaseMapping::Lower, "\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(case_mapping_to_text(c.code_point, c.mapping), c.text) << int(c.code_point);
}

// Only the first code point changes. "İx" capitalizes unchanged but lowers to i plus a combining
// dot above, and a leading blank means nothing changes.
TEST(TextHelpers, FirstCodePointMappings) {
    struct Case {
        const char* text;
        const char* capitalized;
        const char* lowered;
    } cases[] = {
        {"", "", ""},
        {"net PV", "Net PV", "net PV"},
        {"Net PV", "Net PV", "net PV"},
        {"ßx", "SSx", "ßx"},
        {"éa", "Éa", "éa"},
        {"İx", "İx", "i\u0307x"},
        {" a", " a", " a"},
        {"NPV", "NPV", "nPV"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(capitalize_first(c.text), c.capitalized) << c.text;
        EXPECT_EQ(with_lowercase_first(c.text), c.lowered) << c.text;
    }
}

TEST(TextHelpers, WholeTextMappingsReadStrayBytesAsReplacementCharacters) {
    EXPECT_EQ(upper_case_text("a\xff" "b"), "A\uFFFDB");
    EXPECT_EQ(lower_case_text("\xed\xa0\x80" "A"), "\uFFFDa");  // an encoded surrogate
    // Every capital sigma lowers to σ, including one at the end of a word.
    EXPECT_EQ(lower_case_text("ΟΔΟΣ ΣΟΦΟΣ."), "οδος σοφος.");
}

// The limit counts characters and includes the three dots. A limit of 16 keeps 13 characters, "Net
// present v"; a limit of 15 keeps 12, whose trailing blank is dropped before the dots. A limit of
// 3 or less gives just "..." when the text is longer.
TEST(TextHelpers, TruncateTextKeepsCodePointsAndDropsBlanksBeforeTheDots) {
    const std::string net = "Net present value of the project";  // 32 characters
    struct Case {
        std::string text;
        std::size_t max_characters;
        const char* truncated;
    } cases[] = {
        {net, 16, "Net present v..."},
        {net, 15, "Net present..."},
        {net, 32, "Net present value of the project"},
        {net, 31, "Net present value of the pro..."},
        {"ééééé", 5, "ééééé"},
        {"ééééé", 4, "é..."},
        {"a   bcdef", 7, "a..."},
        {"", 4, ""},
        {"abcd", 3, "..."},
        {"abcd", 1, "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(truncate_text(c.text, c.max_characters), c.truncated) << c.text;
}

}  // namespace
}  // namespace qor::text

namespace {

// Searching resumes after each replaced match, so "aaa" with "aa" gives "ba"; an empty search text
// changes nothing.
TEST(StrReplace, ReplacesEveryOccurrenceLeftToRightWithoutOverlap) {
    const struct {
        std::string_view text, from, to, expected;
    } cases[] = {
        {"<g clip-path=\"url(#CLIPID)\"><clipPath id=\"CLIPID\">", "CLIPID", "qorr-npv-2-k",
         "<g clip-path=\"url(#qorr-npv-2-k)\"><clipPath id=\"qorr-npv-2-k\">"},
        {"aaa", "aa", "b", "ba"},
        {"no placeholder", "CLIPID", "x", "no placeholder"},
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
        {"a_b_c", "_", "-", "a-b-c"},
    };
    for (const auto& c : cases) EXPECT_EQ(qor::text::str_replace(c.text, c.from, c.to), c.expected) << c.text;
}

}  // namespace

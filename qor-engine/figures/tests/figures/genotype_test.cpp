/*
 * Checks next_list_item, which yields one item of a ListItemSplit per call, and the genotype
 * helpers built on GenePair letter pairs. list_items drains a split into a vector, and pairs_of
 * cuts a text such as "AaBb" into pairs, so expected values can be written as plain text.
 * next_genotype_input is driven the same way: each call on one GenotypeWalk, built over inputs and
 * their declared specs, returns the next genotype or nullopt when none remain.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "figures/genotype.h"
#include "figures/list_items.h"
#include "figures/support/request_entries.h"

namespace qor::figures {
namespace {

using testing::integer_entry;
using testing::text_entry;

// Calls next_list_item until its first nullopt, so an empty or blank-only text gives an empty
// vector.
std::vector<std::string> list_items(std::string_view text) {
    std::vector<std::string> items;
    ListItemSplit split{text};
    while (std::optional<std::string> item = next_list_item(split)) items.push_back(std::move(*item));
    return items;
}

TEST(NextListItem, SplitsAtCommasSemicolonsAndBlanksSkippingEmptyPieces) {
    EXPECT_EQ(list_items("1, 2;;3 4"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(list_items(",, a ,b;"), (std::vector<std::string>{"a", "b"}));
    // Tabs and the non-breaking space U+00A0 are expected to be stripped just like spaces.
    EXPECT_EQ(list_items("\tA\t,\u00a0C\u00a0"), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(list_items(""), std::vector<std::string>{});
    EXPECT_EQ(list_items(" ;, "), std::vector<std::string>{});
}

std::vector<GenePair> pairs_of(std::string_view text) {
    std::vector<GenePair> pairs;
    // The bound i + 1 < size keeps text[i + 1] in range, and an odd last letter is dropped: "Aab"
    // gives the single pair {A, a}.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) pairs.push_back({text[i], text[i + 1]});
    return pairs;
}

TEST(GenotypeTexts, NameTheGeneAndItsThreeGenotypes) {
    // One lower-case letter per gene, whatever the cases in each pair: "aaBB" gives "ab".
    EXPECT_EQ(gene_letters_text(pairs_of("AaBb")), "ab");
    EXPECT_EQ(gene_letters_text(pairs_of("aaBB")), "ab");
    EXPECT_EQ(gene_letters_text(pairs_of("AaBbCc")), "abc");

    using Texts = std::array<std::string, 3>;
    EXPECT_EQ(gene_genotype_texts('A', 'a'), (Texts{"AA", "Aa", "aa"}));
    EXPECT_EQ(gene_genotype_texts('b', 'b'), (Texts{"BB", "Bb", "bb"}));
    // Two identical letters still give the dominant, heterozygous and recessive forms.
    EXPECT_EQ(gene_genotype_texts('A', 'A'), (Texts{"AA", "Aa", "aa"}));
    // Written recessive first, the heterozygous genotype keeps that order.
    EXPECT_EQ(gene_genotype_texts('a', 'A'), (Texts{"AA", "aA", "aa"}));

    EXPECT_EQ(genotype_with_gene(pairs_of("AaBb"), 1, "bb"), "Aabb");
    EXPECT_EQ(genotype_with_gene(pairs_of("AaBb"), 0, "AA"), "AABb");
    // Index 2 lies past the two genes of "AaBb", so the text comes back unchanged.
    EXPECT_EQ(genotype_with_gene(pairs_of("AaBb"), 2, "CC"), "AaBb");
}

TEST(NextGenotypeInput, ReadsTextInputsOfLetterPairsOnly) {
    std::vector<InputSpec> specs(3);
    specs[0].symbol = "p";
    specs[0].type = "text";
    specs[1].symbol = "kind";
    specs[1].type = "choice";
    specs[2].symbol = "n";
    specs[2].type = "number";
    struct Case {
        coerce::InputEntry entry;
        std::optional<std::string> text;
    };
    // Only p is declared as text. The cases pin what is accepted: one to eight pairs, each pair
    // one ASCII letter in both cases, no blank between pairs, and only from a text entry under a
    // text spec.
    const std::vector<Case> cases = {
        {text_entry("p", "AaBb"), "AaBb"},
        {text_entry("p", "  AaBb \t"), "AaBb"},  // stored trimmed
        {text_entry("p", "aA"), "aA"},
        {text_entry("p", "AaBbCcDdEeFfGgHh"), "AaBbCcDdEeFfGgHh"},  // 8 genes, the most
        {text_entry("p", "AaBbCcDdEeFfGgHhIi"), std::nullopt},       // 9 genes
        {text_entry("p", "Aa Bb"), std::nullopt},
        {text_entry("p", "AB"), std::nullopt},
        {text_entry("p", "Ab"), std::nullopt},
        {text_entry("p", "Aab"), std::nullopt},
        {text_entry("p", "A1"), std::nullopt},
        {text_entry("p", "\xc3\x84\xc3\xa4"), std::nullopt},  // not ASCII letters
        {text_entry("p", ""), std::nullopt},
        {integer_entry("p", 12), std::nullopt},
        {text_entry("kind", "AaBb"), std::nullopt},  // declared choice
        {text_entry("n", "AaBb"), std::nullopt},     // declared number
        {text_entry("undeclared", "AaBb"), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::vector<coerce::InputEntry> inputs = {c.entry};
        GenotypeWalk walk{inputs, specs};
        const std::optional<Genotype> genotype = next_genotype_input(walk);
        // ASSERT ends the test when presence differs, so *c.text below is only read when a
        // genotype was expected.
        ASSERT_EQ(genotype.has_value(), c.text.has_value()) << c.entry.name;
        if (!genotype) continue;
        EXPECT_EQ(genotype->name, c.entry.name);
        EXPECT_EQ(genotype->text, *c.text);
        EXPECT_EQ(genotype->pairs, pairs_of(*c.text));
    }
}

TEST(NextGenotypeInput, WalksPastInputsThatAreNotGenotypes) {
    std::vector<InputSpec> specs(2);
    specs[0].symbol = "a";
    specs[0].type = "text";
    specs[1].symbol = "b";
    specs[1].type = "text";
    // "hello" is not a genotype and is passed over, and the name "a" is read again later, so
    // results follow input order.
    const std::vector<coerce::InputEntry> inputs = {text_entry("a", "hello"), text_entry("b", "Aa"),
                                                    text_entry("a", "bB")};
    GenotypeWalk walk{inputs, specs};
    std::vector<std::string> found;
    while (std::optional<Genotype> genotype = next_genotype_input(walk)) found.push_back(genotype->name + genotype->text);
    EXPECT_EQ(found, (std::vector<std::string>{"bAa", "abB"}));
}

}  // namespace
}  // namespace qor::figures

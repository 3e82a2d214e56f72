/*
 * Reads genotypes typed as text inputs and builds the genotype texts the genotype figure
 * evaluates. `next_genotype_input` steps through the request's inputs and keeps only those
 * declared "text" whose trimmed value splits into letter pairs. The other functions turn those
 * pairs into a gene key, the three genotypes of one gene, and a whole genotype with one gene
 * replaced.
 */
#include "figures/genotype.h"

#include <algorithm>

#include "figures/figure_texts.h"
#include "text/utf8.h"

namespace qor::figures {

namespace {

constexpr bool is_ascii_letter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::optional<std::vector<GenePair>> gene_pairs(std::string_view text) {
    // Only an even length from 2 to 16 bytes can be 1 to 8 pairs. A length of 3, or more than 16,
    // is refused before any letter is looked at.
    if (text.size() < 2 || text.size() > 2 * most_genes || text.size() % 2 != 0) return std::nullopt;
    if (!std::ranges::all_of(text, is_ascii_letter)) return std::nullopt;
    std::vector<GenePair> pairs;
    pairs.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // Both letters of a pair must be the same letter in either case: "Aa" and "aA" pass, while
        // "Ab" refuses the whole text.
        if (ascii_lower(text[i]) != ascii_lower(text[i + 1])) return std::nullopt;
        pairs.push_back({text[i], text[i + 1]});
    }
    return pairs;
}

}  // namespace

std::optional<Genotype> next_genotype_input(GenotypeWalk& walk) {
    while (!walk.inputs.empty()) {
        const coerce::InputEntry& entry = walk.inputs.front();
        // The entry is consumed before it is checked, so an input that is passed over is never
        // walked again, and the next call goes on after a found genotype.
        walk.inputs = walk.inputs.subspan(1);
        const auto spec = std::ranges::find(walk.specs, entry.name, &InputSpec::symbol);
        // Inputs not declared, or declared with a type other than "text", are skipped even if
        // their value looks like a genotype.
        if (spec == walk.specs.end() || spec->type != "text") continue;
        const std::optional<std::string> value = input_value_text(entry.value);
        if (!value) continue;
        const std::string_view trimmed = text::trim_white_space(*value);
        std::optional<std::vector<GenePair>> pairs = gene_pairs(trimmed);
        if (!pairs) continue;
        return Genotype{entry.name, std::string(trimmed), std::move(*pairs)};
    }
    return std::nullopt;
}

std::string gene_letters_text(std::span<const GenePair> pairs) {
    std::string key;
    key.reserve(pairs.size());
    // One lower-case letter per gene, so genotypes of different genes give different keys.
    for (const GenePair& pair : pairs) key += ascii_lower(pair.first);
    return key;
}

std::array<std::string, 3> gene_genotype_texts(char first, char second) {
    const char upper = ascii_upper(first);
    const char lower = ascii_lower(first);
    // ('a', 'A') gives "AA", "aA", "aa". ('a', 'a') gives "AA", "Aa", "aa", and ('A', 'A') gives
    // the same three.
    std::string heterozygous = first == second ? std::string{upper, lower} : std::string{first, second};
    return {std::string{upper, upper}, std::move(heterozygous), std::string{lower, lower}};
}

std::string genotype_with_gene(std::span<const GenePair> pairs, std::size_t k, std::string_view text) {
    std::string genotype;
    genotype.reserve(pairs.size() * 2 + text.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Only gene `k` is replaced; every other gene is copied as written.
        if (i == k) {
            genotype += text;
        } else {
            genotype += pairs[i].first;
            genotype += pairs[i].second;
        }
    }
    return genotype;
}

std::string gene_text(const GenePair& pair) { return std::string{pair.first, pair.second}; }

}  // namespace qor::figures

#pragma once

// Genotypes typed as text: one pair of letters per gene, upper case for the dominant allele
// and lower case for the recessive one (AaBb is two genes). The genotype figure finds them
// among the request's text inputs and writes the changed genotypes it evaluates.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "coerce/input_value.h"
#include "figures/records.h"

namespace qor::figures {

// The two alleles of one gene as written; both ASCII letters of one letter, either case.
struct GenePair {
    char first = 'A';
    char second = 'a';
    friend bool operator==(const GenePair&, const GenePair&) = default;
};

// A genotype is at most this many genes (16 letters).
inline constexpr std::size_t most_genes = 8;

// One request input that reads as a genotype.
struct Genotype {
    std::string name;
    std::string text;  // the value, white space removed at both ends; the pairs side by side
    std::vector<GenePair> pairs;
};

// Walks the entered inputs for genotypes. Both spans are borrowed.
struct GenotypeWalk {
    std::span<const coerce::InputEntry> inputs;  // those not yet walked
    std::span<const InputSpec> specs;            // the procedure's declared inputs
};

// The next entered input, in order, declared "text" whose trimmed text is 1 to 8 pairs of
// one ASCII letter each (Aa, aA, AA, aa); inputs that do not read so are passed over.
std::optional<Genotype> next_genotype_input(GenotypeWalk& walk);

// The gene key: each gene's first allele in lower case ("AaBb" and "aaBB" give "ab").
std::string gene_letters_text(std::span<const GenePair> pairs);

// The gene's three genotypes: dominant (AA), heterozygous, recessive (aa). The heterozygous
// one keeps the written order when the two alleles differ ("aA" stays "aA"), else is "Aa".
std::array<std::string, 3> gene_genotype_texts(char first, char second);

// The alleles of every gene as written, with gene `k` replaced by `text`; a `k` past the last
// gene replaces none.
std::string genotype_with_gene(std::span<const GenePair> pairs, std::size_t k, std::string_view text);

// The gene's two alleles as written ("aA").
std::string gene_text(const GenePair& pair);

}  // namespace qor::figures

/*
 * Works out the genotype_cross procedure: each parent's text is read as pairs of letters, one pair
 * per gene, and the share of offspring showing every dominant trait is returned. Each parent
 * becomes a list of recessive shares, and the two lists, paired by position, are multiplied
 * together.
 */
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/testing/diagram_fixtures.h"
#include "figures/testing/fixture_pack.h"
#include "text/utf8.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "genotype_cross", "name": "Dominant share of a cross", "method": "product of 1 - p1 p2 over the genes",
     "primary": "dominant_share", "native": true,
     "inputs": [
       {"symbol": "parent_1", "kind": "number", "meaning": "genotype of the first parent", "type": "text"},
       {"symbol": "parent_2", "kind": "number", "meaning": "genotype of the second parent", "type": "text"}
     ],
     "outputs": [{"symbol": "dominant_share", "kind": "number",
                  "meaning": "share of offspring showing every dominant trait"}]})json";

// ASCII letters only; any other byte, including a UTF-8 letter, makes the genotype refused.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
// Only called on letters, so the subtraction maps just A to Z.
char lower(char c) { return is_lower(c) ? c : static_cast<char>(c - 'A' + 'a'); }

// The share of recessive alleles of each gene; none for a text that is not letter pairs.
std::optional<std::vector<double>> recessive_shares(std::string_view genotype) {
    // Surrounding white space is dropped first, but a space inside the text still counts as a
    // non-letter.
    genotype = text::trim_white_space(genotype);
    // An empty text or an odd byte count cannot be split into pairs.
    if (genotype.empty() || genotype.size() % 2 != 0) return std::nullopt;
    std::vector<double> shares;
    for (std::size_t i = 0; i < genotype.size(); i += 2) {
        const char first = genotype[i];
        const char second = genotype[i + 1];
        // Both alleles must be one letter in either case: "Aa" passes, "Ab" does not.
        if (!is_letter(first) || !is_letter(second) || lower(first) != lower(second)) return std::nullopt;
        // "AA" gives 0, "Aa" or "aA" 0.5, "aa" 1.
        shares.push_back((is_lower(first) ? 0.5 : 0.0) + (is_lower(second) ? 0.5 : 0.0));
    }
    return shares;
}

engine::ProcedureOutcome genotype_cross(const engine::CoercedInputs& inputs) {
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    const std::optional<std::vector<double>> first = recessive_shares(inputs.at("parent_1").as_text());
    const std::optional<std::vector<double>> second = recessive_shares(inputs.at("parent_2").as_text());
    if (!first || !second) return engine::ProcedureOutcome::message("each parent must be pairs of one letter");
    // The letters of the two parents are never compared, so "Aa" against "Bb" is crossed as one
    // gene.
    if (first->size() != second->size()) {
        return engine::ProcedureOutcome::message("the parents must have the same number of genes");
    }
    double share = 1.0;
    // "AaBb" crossed with "aabb" gives (1 - 0.5)(1 - 0.5) = 0.25; "Aa" with "Aa" gives 0.75.
    for (std::size_t gene = 0; gene < first->size(); ++gene) share *= 1.0 - (*first)[gene] * (*second)[gene];
    return fixture_number_output("dominant_share", share);
}

}  // namespace

FixtureProcedure genotype_cross_procedure() { return {genotype_cross_key, record, genotype_cross}; }

}  // namespace qor::figures::testing

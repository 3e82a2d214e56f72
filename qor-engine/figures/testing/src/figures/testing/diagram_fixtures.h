#pragma once

// Procedures of the fixture pack for the genotype, network and complex-roots diagrams:
//
//   genotype_cross(parent_1: text, parent_2: text)
//     -> dominant_share = the product over the genes, paired by position, of 1 - p1 p2, where
//        p is the share of the parent's alleles of that gene written in lower case; parents
//        that are not genotypes (pairs of one letter) or differ in their number of genes are
//        refused
//   network_weight(edges: edges, coords?: matrix)
//     -> total_weight = the sum of the edge weights (1 for an unweighted edge),
//        best_node = the node with the most edges (the first to appear on ties)
//   quadratic_roots(a, b, c: number)
//     -> root_1 = (-b + sqrt(b^2 - 4ac)) / 2a and root_2 with the other sign, as
//        {"re", "im"}; radius = the larger modulus of the two; a = 0 is refused

#include <string_view>

#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

inline constexpr std::string_view genotype_cross_key = "genotype_cross";
inline constexpr std::string_view network_weight_key = "network_weight";
inline constexpr std::string_view quadratic_roots_key = "quadratic_roots";

FixtureProcedure genotype_cross_procedure();
FixtureProcedure network_weight_procedure();
FixtureProcedure quadratic_roots_procedure();

}  // namespace qor::figures::testing

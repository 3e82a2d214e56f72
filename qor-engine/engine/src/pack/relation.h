#pragma once

// Relations of the model pack: capabilities given as one equation between named
// quantities, solvable for whichever quantity a request leaves out.

#include <expected>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/native_solver.h"
#include "expr/formula_expr.h"
#include "json/json.h"

namespace qor::pack {

// The value a relation uses for a quantity that a request does not give.
struct SymbolDefault {
    std::string unit;                       // as written; empty when the value is in the kind's unit
    std::vector<std::string> unless;        // situations in which the default does not apply
    std::optional<std::string> assumption;  // shown with an answer that used the default
    double value = 0.0;
};

// One quantity of a relation.
struct RelationSymbol {
    std::string name;
    std::string kind;  // a kind name of the pack
    std::string role;  // "plain" unless the document says otherwise
    std::string sign;  // "any" unless the document says otherwise ("positive", "nonnegative", ...)
    std::string desc;  // the quantity in words
    std::optional<SymbolDefault> default_value;
};

// One solved form of a relation for one of its quantities: `form` computes it, `alt` and
// `variants` are other ways to the same value, and `terms` / `bounded_terms` give the
// residual of the equation in this arrangement and its scale.
struct RelationForm {
    std::vector<expr::FormulaExpr> variants;
    std::vector<expr::FormulaExpr> terms;
    std::vector<expr::FormulaExpr> bounded_terms;
    expr::FormulaExpr form;
    std::optional<expr::FormulaExpr> alt;
};

struct Relation {
    std::string key;       // looked up exactly as a procedure key
    std::string name;      // display name
    std::string equation;  // the equation as shown to the user
    std::string lhs;       // the symbol solved for when a request names no target
    std::vector<RelationSymbol> symbols;  // in the relation's own order, each with its entry
    std::vector<std::string> assumptions;
    std::vector<std::string> requirements;  // situations the relation requires ("requires")
    std::vector<std::string> excludes;
    std::vector<expr::FormulaExpr> residual_terms;    // their sum is the equation's residual
    std::vector<expr::FormulaExpr> residual_bounded;  // they bound the residual's scale
    std::string family;
    std::vector<std::string> examples;
    std::unordered_map<std::string, std::vector<RelationForm>, engine::TextHash, std::equal_to<>> forms;
    bool dimensions_consistent = false;
};

// Reads one relation object of the model pack document, or gives the message that ends
// the load.
std::expected<Relation, std::string> read_relation(const json::JsonValue& object);

}  // namespace qor::pack

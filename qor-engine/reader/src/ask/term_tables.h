#pragma once

// The term tables of a model pack, as the reading by terms uses them: wordings the reader
// refuses, phrases that state a situation, kinds whose quantities state one, situations
// that tie a quantity to a state by wording, and phrases that imply a value.
//
// The pack keeps the tables as the JSON its author wrote; they are read here, leniently:
// a table of another shape reads as empty, and an entry of another type as an empty text
// (a role as "plain", a value as NaN), so a malformed table can never stop a question.

#include <string>
#include <utility>
#include <vector>

#include "json/json.h"

namespace qor::ask {

// A phrase that, when stated, puts the question in the situation `tag`.
struct ContextPhrase {
    std::string phrase;
    std::string tag;
};

// A phrase that, when stated, gives a quantity of (`kind`, `role`) the value `value` in
// `unit` ("walking pace" is 1.5 m/s).
struct ImpliedValue {
    std::string phrase;
    std::string kind;
    std::string role;
    std::string unit;
    double value = 0.0;
};

struct TermTables {
    std::vector<std::string> unsupported;  // refused when stated
    std::vector<std::string> sign;         // refused when stated, or begun by a long word
    std::vector<std::string> refine;       // as `sign`
    std::vector<ContextPhrase> context;
    std::vector<std::pair<std::string, std::string>> kind_tags;  // (kind name, tag), in the pack's order
    std::vector<std::string> role_default_tags;
    std::vector<ImpliedValue> implied;
};

// The tables of the pack's "terms" value; anything but an object gives empty tables.
TermTables read_term_tables(const json::JsonValue& terms);

}  // namespace qor::ask

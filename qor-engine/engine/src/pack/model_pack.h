#pragma once

// The model pack: the engine's catalogue of what it can answer, read once from one JSON
// document into plain owned records that never change afterwards and are read by any
// number of threads without locks.

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/native_solver.h"
#include "expr/formula_expr.h"
#include "json/json.h"
#include "pack/relation.h"
#include "units/dimension.h"

namespace qor::pack {

// A bound of a numeric input, as a number to compare with and as the text that messages
// show (the integer's own digits for an integer bound, the float's shortest text otherwise).
struct InputBound {
    double value = 0.0;
    std::string text;
};

struct ProcedureInput {
    std::optional<std::uint64_t> min_length;  // fewest items of a list input
    std::optional<std::uint64_t> max_length;  // most items of a list input
    std::string symbol;                       // the input's name in requests
    std::string kind;                         // a kind name of the pack
    std::string meaning;                      // one line for the user
    std::string type;  // "number", "integer", "boolean", "text", "choice", "vector", "matrix", "edges"
    std::vector<std::string> choices;  // the allowed texts of a choice input
    std::optional<InputBound> min;
    std::optional<InputBound> max;
    bool required = true;
};

struct ProcedureOutput {
    std::string symbol;
    std::string kind;
    std::string meaning;
    std::optional<expr::FormulaExpr> expr;  // none when the native solver computes the output
};

// A condition checked before solving: `diff` compared with zero by `op` (">", "<", ">=",
// "<=", "!=").
struct Condition {
    std::string text;  // as shown to the user
    expr::FormulaExpr diff;
    std::string op;
};

// An equation checked on the computed outputs.
struct Equation {
    expr::FormulaExpr lhs;
    expr::FormulaExpr rhs;
};

struct Procedure {
    std::string key;      // unique in the pack; what requests and the dispatcher name
    std::string name;     // display name
    std::string method;   // one line on how it computes
    std::string primary;  // the output that is the answer's value
    std::vector<ProcedureInput> inputs;    // declared order
    std::vector<ProcedureOutput> outputs;  // declared order
    std::vector<Condition> conditions;
    std::vector<Equation> equations;
    std::vector<std::string> assumptions;
    std::string structured_example;  // a worked request in call form
    std::string topic;               // topic and subtopic joined by " / "
    std::vector<std::string> keywords;
    std::vector<std::string> templates;
    std::vector<std::string> questions;
    bool native = false;  // answered by the pack's native solver
};

// A kind of quantity: its reference unit as written ("1" for a pure number) and its exact
// dimension. A difference kind measures a difference of values, so a unit's offset does not
// apply to it.
struct Kind {
    std::string name;
    std::string unit;
    units::Dimension dim;
    bool difference = false;
};

template <class Value>
using TextMap = std::unordered_map<std::string, Value, engine::TextHash, std::equal_to<>>;

struct ModelPack {
    std::string model;
    std::string distribution;
    std::string version;
    std::vector<Relation> relations;
    std::vector<Procedure> procedures;  // document order
    std::vector<json::JsonValue> forms;  // the documented questions, as written, in order
    json::JsonValue terms;               // the question reader's term tables, as written
    TextMap<Kind> kinds;
    TextMap<std::pair<std::string, std::string>> labels;
    // Empty after loading; the subject pack installs its dispatcher once, before the pack is
    // shared.
    engine::NativeSolver native_solver;
};

// Reads a model pack document. A document that is not well-formed, lacks "kinds" or
// "relations", or holds a dimension or formula the readers refuse gives the message of the
// first fault; nothing of a failed load is kept. Pure: the same text gives the same result.
std::expected<ModelPack, std::string> load_pack_text(std::string_view document);

// The first record of `records` whose key equals `key` byte for byte (no case folding, no
// trimming), or nullptr. Works on procedures and relations alike.
template <class Record>
    requires requires(const Record& record) {
        { record.key } -> std::convertible_to<std::string_view>;
    }
const Record* find_capability(const std::vector<Record>& records, std::string_view key) noexcept {
    for (const Record& record : records) {
        if (std::string_view(record.key) == key) return &record;
    }
    return nullptr;
}

}  // namespace qor::pack

/*
 * Answers a request against one relation. RelationRequest reads each input into an SI value in its
 * symbol's kind unit, chooses the target, and applies defaults. It then requires that the target
 * be the only symbol still without a value, solves numerically, and checks the value against the
 * relation's residual before reporting. values_ holds the SI numbers that the solver and the
 * residual read. texts_, given_order_ and assumptions_ feed the wording of the answer. Every
 * refusal comes back as a SolveAnswer with a status, and solve_relation builds a fresh request for
 * each call, so no state carries over between calls.
 */
#include "relation/relation_path.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/quantity.h"
#include "engine/solve.h"
#include "expr/symbol_table.h"
#include "num/float_text.h"
#include "py/text_forms.h"
#include "relation/diagnose_result.h"
#include "relation/relation_residual.h"
#include "relation/resolve_symbol_name.h"
#include "relation/solve_relation_numeric.h"
#include "relation/symbol_texts.h"
#include "text/join.h"
#include "text/utf8.h"
#include "units/unit.h"

namespace qor::relation {

namespace {

using engine::SolveAnswer;
namespace status = engine::status;
using Kind = RelationFailure::Kind;

// Above this relative error a verified value is not shown as certain to every digit.
constexpr double certain_relative_error = 1e-5;

// Several values is ambiguous, and range or precision limits are out of scope. Every other kind
// blames the inputs.
std::string_view failure_status(Kind kind) {
    switch (kind) {
        case Kind::SeveralValues: return status::ambiguous;
        case Kind::OutOfRange:
        case Kind::Unreliable: return status::out_of_scope;
        case Kind::InputViolatesSign:
        case Kind::ImpossibleValues:
        case Kind::NoRealValue:
        case Kind::ImpossibleAtExtreme: return status::invalid_input;
    }
    // Reached only for a kind value outside the listed enumerators.
    return status::invalid_input;
}

// The failure in a few words, for a failure that names no symbol of the relation.
std::string short_failure_text(const RelationFailure& failure, const pack::Relation& relation) {
    const auto value_text = [](double x) { return num::format_significant(x, 6); };
    switch (failure.kind) {
        case Kind::InputViolatesSign: {
            // failure.name may name no symbol of the relation, and then the sign is shown as empty
            // quotes.
            const pack::RelationSymbol* symbol = find_symbol(relation, failure.name);
            return failure.name + " = " + value_text(failure.value) + " violates '" + (symbol ? symbol->sign : "") + "'.";
        }
        case Kind::SeveralValues:
            return std::to_string(failure.values.size()) + " admissible values for " + failure.name + " (" +
                   text::join(failure.values, ", ", value_text) + "); the branch is not determined.";
        case Kind::Unreliable: return failure.name + " cannot be computed reliably.";
        case Kind::ImpossibleValues:
        case Kind::NoRealValue:
        case Kind::OutOfRange:
        // The remaining kinds share the generic sentence below.
        case Kind::ImpossibleAtExtreme: break;
    }
    return "no admissible real value for " + failure.name + ".";
}

// One request being answered: the values given so far, in SI, with the text each was
// given as and the order in which the symbols first received one.
class RelationRequest {
public:
    // Keeps references to relation and pack and a view of key, so all three must outlive the
    // request. solve_relation meets this by using the request within one expression. The symbol
    // list is built once for the refusal messages.
    RelationRequest(const pack::Relation& relation, const pack::ModelPack& pack, std::string_view key)
        : relation_(relation), pack_(pack), key_(key), symbol_list_(symbol_list(relation, pack)) {}

    SolveAnswer answer(std::span<const coerce::InputEntry> inputs, std::optional<std::string_view> target);

private:
    std::optional<SolveAnswer> read_input(const coerce::InputEntry& entry);
    void apply_defaults(std::string_view target);
    SolveAnswer needs_input(std::span<const pack::RelationSymbol* const> others, std::string_view example_target) const;
    SolveAnswer solve_for(const pack::RelationSymbol& target);
    SolveAnswer failure_answer(const RelationFailure& failure, std::string_view target) const;
    void record(const std::string& name, double si_value, std::string text);
    std::vector<engine::SiValue> si_values() const;
    bool has_value(const std::string& name) const { return values_.contains(name); }

    const pack::Relation& relation_;
    const pack::ModelPack& pack_;
    std::string_view key_;
    std::string symbol_list_;
    // Holds only the symbols that have received a value. has_value and the missing list in answer
    // rely on this.
    expr::SymbolTable values_;
    SymbolTexts texts_;
    std::vector<std::string> given_order_;
    std::vector<std::string> assumptions_;
};

// Inputs are read before the target is resolved so that a target also given as an input can be
// refused. Defaults are applied after the target is chosen so that the target itself is never
// defaulted.
SolveAnswer RelationRequest::answer(std::span<const coerce::InputEntry> inputs, std::optional<std::string_view> target) {
    for (const coerce::InputEntry& entry : inputs) {
        // The first unreadable input ends the request; later inputs are not read.
        if (auto refusal = read_input(entry)) return std::move(*refusal);
    }
    const pack::RelationSymbol* chosen = nullptr;
    if (target) {
        const auto name = resolve_symbol_name(relation_.symbols, pack_, *target);
        if (!name) {
            return engine::make_answer(status::invalid_input, "target '" + std::string(*target) + "' is not a quantity of " +
                                                                  std::string(key_) + ". It has: " + symbol_list_ + ".");
        }
        chosen = find_symbol(relation_, *name);
        if (has_value(chosen->name)) {
            return engine::make_answer(status::invalid_input,
                                       chosen->name + " is given as an input and asked for as the target.");
        }
    }
    // Starts from the relation's own assumptions; each applied default adds one more.
    assumptions_ = relation_.assumptions;
    apply_defaults(chosen ? std::string_view(chosen->name) : std::string_view());

    std::vector<const pack::RelationSymbol*> missing;
    for (const pack::RelationSymbol& symbol : relation_.symbols) {
        if (!has_value(symbol.name)) missing.push_back(&symbol);
    }
    // Without a named target, a single missing symbol becomes the target, and otherwise lhs does
    // when it is missing. For example, with symbols a, b, c, lhs a and only c given, a is chosen,
    // b remains in others, and the request needs input.
    if (!chosen) {
        if (missing.size() == 1) {
            chosen = missing.front();
        } else if (const auto lhs = std::ranges::find(missing, relation_.lhs, &pack::RelationSymbol::name);
                   lhs != missing.end()) {
            chosen = *lhs;
        }
    }
    if (missing.empty()) {
        return engine::make_answer(status::invalid_input, "every quantity of " + std::string(key_) +
                                                              " is given; leave out the one to compute (or pass target=).");
    }
    std::vector<const pack::RelationSymbol*> others;
    for (const pack::RelationSymbol* symbol : missing) {
        if (symbol != chosen) others.push_back(symbol);
    }
    // Either no target could be chosen, or some non-target symbol still lacks a value. The example
    // call then leaves out the chosen target, or lhs when there is none.
    if (!chosen || !others.empty()) return needs_input(others, chosen ? std::string_view(chosen->name) : relation_.lhs);
    return solve_for(*chosen);
}

std::optional<SolveAnswer> RelationRequest::read_input(const coerce::InputEntry& entry) {
    const auto name = resolve_symbol_name(relation_.symbols, pack_, entry.name);
    if (!name) {
        return engine::make_answer(status::invalid_input, "'" + entry.name + "' is not an input of " + std::string(key_) +
                                                              ". It takes: " + symbol_list_ + ".");
    }
    const pack::RelationSymbol& symbol = *find_symbol(relation_, *name);
    const auto kind_entry = pack_.kinds.find(symbol.kind);
    // The pack reader lets a symbol name a kind the pack lacks; such a symbol has no unit
    // to read a value in, which is a fault of the pack, not of the request.
    if (kind_entry == pack_.kinds.end()) return engine::internal_error_answer();
    const pack::Kind& kind = kind_entry->second;

    const auto quantity = engine::quantity_from_input(entry.value, kind.unit);
    if (!quantity) return engine::unreadable_quantity_answer(entry.name, entry.value, kind);
    // The quantity's unit is parsed separately so that its dimension can be checked against the
    // kind below.
    const units::UnitResult unit = units::parse_unit(quantity->unit);
    if (!unit) return engine::unreadable_quantity_answer(entry.name, entry.value, kind);
    if (!units::unit_fits(*unit, kind.dim)) {
        return engine::make_answer(status::invalid_input, entry.name + " is a " + kind_display(kind.name) +
                                                              ": its unit must be like " + kind.unit + ", not '" +
                                                              quantity->unit + "'.");
    }
    // The kind's difference flag is passed to the conversion, as apply_defaults also does.
    const double si_value = units::value_in_si(quantity->value, *unit, kind.difference);
    std::string shown = num::format_significant(quantity->value, 6) + " " + quantity->unit;
    // Trimming drops the trailing space when the quantity has an empty unit, for example "5 "
    // becomes "5".
    record(symbol.name, si_value, std::string(text::trim_white_space(shown)));
    return std::nullopt;
}

void RelationRequest::record(const std::string& name, double si_value, std::string text) {
    // A name keeps the position where it first received a value. A repeated input overwrites the
    // value and the text but not the order.
    if (!has_value(name)) given_order_.push_back(name);
    expr::map_insert_number(values_, name, si_value);
    texts_.insert_or_assign(name, std::move(text));
}

void RelationRequest::apply_defaults(std::string_view target) {
    for (const pack::RelationSymbol& symbol : relation_.symbols) {
        // Skips symbols that already have a value, the target, and symbols without a default.
        if (has_value(symbol.name) || symbol.name == target || !symbol.default_value) continue;
        const pack::SymbolDefault& fallback = *symbol.default_value;
        const units::UnitResult unit = units::parse_unit(fallback.unit);
        // A default whose unit does not parse is not applied, and the symbol stays missing.
        if (!unit) continue;
        const auto kind = pack_.kinds.find(symbol.kind);
        // When the kind is not in the pack, the default is converted as a non-difference value.
        const bool difference = kind != pack_.kinds.end() && kind->second.difference;
        record(symbol.name, units::value_in_si(fallback.value, *unit, difference),
               "default: " + fallback.assumption.value_or(std::string()));
        // The assumption text is used when given; otherwise a generic "default <name>" entry is
        // listed.
        assumptions_.push_back(fallback.assumption ? *fallback.assumption : "default " + symbol.name);
    }
}

SolveAnswer RelationRequest::needs_input(std::span<const pack::RelationSymbol* const> others,
                                         std::string_view example_target) const {
    // Each missing symbol is described by its desc, or by its kind when desc is empty, together
    // with its unit.
    const std::string needed = text::join(others, ", ", [this](const pack::RelationSymbol* symbol) {
        const std::string& described = symbol->desc.empty() ? symbol->kind : symbol->desc;
        return symbol->name + " (" + described + ", " + symbol_unit(pack_, *symbol) + ")";
    });
    std::vector<const pack::RelationSymbol*> example;
    for (const pack::RelationSymbol& symbol : relation_.symbols) {
        if (symbol.name != example_target) example.push_back(&symbol);
    }
    const std::string arguments = text::join(example, ", ", [this](const pack::RelationSymbol* symbol) {
        return symbol->name + "='... " + symbol_unit(pack_, *symbol) + "'";
    });
    return engine::make_answer(status::needs_input, std::string(key_) + " needs " + needed + ". Example: solve(" +
                                                        py::str_repr(key_) + ", " + arguments + ").");
}

// Lists the values in the order they were first received. values_.at always finds the name,
// because record inserts each name into both given_order_ and values_.
std::vector<engine::SiValue> RelationRequest::si_values() const {
    std::vector<engine::SiValue> si;
    si.reserve(given_order_.size());
    for (const std::string& name : given_order_) si.push_back({name, values_.at(name)});
    return si;
}

SolveAnswer RelationRequest::failure_answer(const RelationFailure& failure, std::string_view target) const {
    // The detailed sentence is preferred; an empty one, for a symbol it cannot find or an empty
    // value list, falls back to the short text.
    std::string reason = diagnose_result(failure, relation_.symbols, pack_, texts_);
    if (reason.empty()) reason = short_failure_text(failure, relation_);
    SolveAnswer answer = engine::make_answer(failure_status(failure.kind), relation_.name + ": " + reason);
    answer.solved_for = std::string(target);
    answer.si = si_values();
    return answer;
}

SolveAnswer RelationRequest::solve_for(const pack::RelationSymbol& target) {
    const RelationSolution solution = solve_relation_numeric(relation_, target.name, values_);
    if (!solution) return failure_answer(solution.error(), target.name);
    const double value = solution->value;

    // The value is bound in a copy so that values_ keeps only the given and defaulted values,
    // which are reported later as si and inputs.
    expr::SymbolTable bound = values_;
    expr::map_insert_number(bound, target.name, value);
    const auto residual = relation_residual(relation_, bound);
    // A residual that cannot be evaluated at the solved value is reported as having no real value.
    if (!residual) {
        RelationFailure failure;
        failure.kind = Kind::NoRealValue;
        failure.name = target.name;
        return failure_answer(failure, target.name);
    }
    const bool passes = residual_passes(*residual);
    // A zero value counts as exact to avoid dividing by zero. For example, value 2.0 with error
    // 1e-4 gives 5e-5, which is above 1e-5 and leads to the precision message.
    const double relative_error = value == 0.0 ? 0.0 : solution->error / std::fabs(value);
    const std::string unit = symbol_unit(pack_, target);
    if (passes && relative_error > certain_relative_error && relation_.dimensions_consistent) {
        SolveAnswer answer = engine::make_answer(status::out_of_scope,
                                                 precision_message(relation_, target, unit, value, relative_error));
        answer.solved_for = target.name;
        answer.si = si_values();
        return answer;
    }

    SolveAnswer answer;
    // A value that fails the residual check, or a relation not marked dimensionally consistent, is
    // reported as an internal error, and no value is set.
    if (passes && relation_.dimensions_consistent) {
        answer.outcome = status::solved;
        answer.value = value;
    } else {
        answer.outcome = status::internal_error;
        answer.message = engine::failed_check_message;
    }
    answer.si = si_values();
    answer.phrase = symbol_phrase(target);
    // Moving is possible because answer runs only once per request.
    answer.assumptions = std::move(assumptions_);
    if (!relation_.requirements.empty()) {
        answer.assumptions.push_back("the situation is: " + text::join(relation_.requirements, ", ", kind_display));
    }
    answer.name = relation_.name;
    answer.equation = relation_.equation;
    // Inputs, defaults included, are listed in the order they received a value. find_symbol finds
    // each one because record is only called with relation symbol names.
    for (const std::string& name : given_order_) {
        const pack::RelationSymbol* symbol = find_symbol(relation_, name);
        const auto text = texts_.find(name);
        answer.inputs.push_back({name, symbol_unit(pack_, *symbol), values_.at(name),
                                 text == texts_.end() ? std::string() : text->second});
    }
    answer.unit = unit;
    answer.solved_for = target.name;
    answer.target = target.name;
    return answer;
}

}  // namespace

// The count of certain digits is floor(−log10 relative_error), capped at 17. For example, 3e-4
// gives 3.52, so 3 digits, while 0.05 gives 1.30, so 1, which falls into the unreliable sentence.
// A relative error of 1 or more, or NaN, gives 0.
std::string precision_message(const pack::Relation& relation, const pack::RelationSymbol& target, std::string_view unit,
                              double value, double relative_error) {
    const double digits = std::floor(-std::log10(relative_error));
    const int d = std::isnan(digits) || digits < 0.0 ? 0 : static_cast<int>(std::min(digits, 17.0));
    const std::string phrase = symbol_phrase(target);
    const std::string advice =
        "Give the inputs with more significant digits, or check that they are not almost equal by mistake.";
    if (d <= 1) {
        return relation.name + ": with these inputs " + phrase + " (" + target.name +
               ") cannot be computed reliably: nearly equal quantities cancel in the formula. " + advice;
    }
    // A dimensionless unit "1" or an empty unit is left off after the value.
    const std::string unit_suffix = unit.empty() || unit == "1" ? std::string() : " " + std::string(unit);
    return relation.name + ": with these inputs only about " + std::to_string(d) + " significant digits of " + phrase +
           " (" + target.name + ") are certain (nearly equal quantities cancel in the formula): " + phrase +
           " \u2248 " + num::format_significant(value, static_cast<unsigned>(d)) + unit_suffix + ". " + advice;
}

// Entry point: answers one request with a fresh RelationRequest that is used once.
engine::SolveAnswer solve_relation(const pack::Relation& relation, const pack::ModelPack& pack, std::string_view key,
                                   std::span<const coerce::InputEntry> inputs, std::optional<std::string_view> target) {
    return RelationRequest(relation, pack, key).answer(inputs, target);
}

}  // namespace qor::relation

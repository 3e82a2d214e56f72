/*
 * Answers a procedure request. A ProcedureRequest, made fresh for each request, reads the input
 * entries in the caller's order into its tables and stops at the first entry it refuses. Numbers
 * go to numbers_ in SI, along with the order they were first seen; coerced texts go to texts_;
 * every coerced value goes to inputs_. Once all entries are read, it checks required inputs, then
 * whole numbers, then conditions. It then answers through the pack's native solver or by
 * evaluating each declared output expression and measuring the equations' residual. Both routes
 * end in finish_answer.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>
#include <unicode/uchar.h>

#include "coerce/coerce_input.h"
#include "engine/quantity.h"
#include "engine/solve.h"
#include "expr/formula_analysis.h"
#include "expr/formula_eval.h"
#include "num/decimal_literal.h"
#include "num/float_text.h"
#include "py/json_bridge.h"
#include "text/join.h"
#include "text/utf8.h"
#include "units/unit.h"

namespace qor::engine {

namespace {

// A complex value counts as real when its imaginary part is this small next to its size.
constexpr double complex_tolerance = 1e-12;
// "!=" holds only for values further from zero than this.
constexpr double inequality_tolerance = 1e-12;
// Below this decimal order of magnitude a value is beyond what a double can hold.
constexpr double underflow_decade = -307.0;

std::string with_spaces_for_underscores(std::string_view text) {
    std::string shown(text);
    // Kind names are shown with spaces, so "mass_flow" appears as "mass flow" in messages.
    std::ranges::replace(shown, '_', ' ');
    return shown;
}

// A number typed as text: white space anywhere is ignored, "a/b" is a quotient, and a text
// with letters other than an exponent's "e" is not a number.
std::optional<double> number_from_typed_text(std::string_view typed) {
    // text gathers the typed characters without white space, and has_letter marks any letter that
    // cannot belong to a number.
    std::string text;
    bool has_letter = false;
    for (std::size_t position = 0; position < typed.size();) {
        const std::size_t start = position;
        const char32_t c = text::next_code_point(typed, position);
        // White space anywhere is skipped, so "1 000" becomes "1000" before parsing.
        if (text::is_white_space(c)) continue;
        text.append(typed.substr(start, position - start));
        const bool ascii_letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // ASCII letters other than e and E count as letters. From U+00AA up, any code point that
        // ICU calls alphabetic counts as well.
        if ((ascii_letter && c != 'e' && c != 'E') || (c >= 0xAA && u_isUAlphabetic(static_cast<UChar32>(c)))) has_letter = true;
    }
    // Only the first slash splits the text, and both sides must read as float literals. "3/4"
    // gives 0.75, while "3/0" or "a/2" gives no number.
    if (const std::size_t slash = text.find('/'); slash != std::string::npos) {
        const auto numerator = num::read_float_literal(std::string_view(text).substr(0, slash));
        const auto denominator = num::read_float_literal(std::string_view(text).substr(slash + 1));
        if (!numerator || !denominator || *denominator == 0.0) return std::nullopt;
        return *numerator / *denominator;
    }
    // A text made only of white space ends up empty and is not a number.
    if (text.empty() || has_letter) return std::nullopt;
    return num::read_float_literal(text);
}

// The number an input gives without any unit: integers and floats as they are, a JSON boolean as 1
// or 0, and typed text through number_from_typed_text.
std::optional<double> plain_number(const coerce::InputValue& value) {
    switch (value.kind()) {
        case coerce::InputValue::Kind::integer: return static_cast<double>(value.as_integer());
        case coerce::InputValue::Kind::floating: return value.as_float();
        case coerce::InputValue::Kind::json:
            if (value.as_json().is_bool()) return value.as_json().as_bool() ? 1.0 : 0.0;
            return std::nullopt;
        case coerce::InputValue::Kind::text: return number_from_typed_text(value.as_text());
    }
    return std::nullopt;
}

// The modulus of a complex value without intermediate overflow or underflow.
double modulus(const expr::ComplexValue& z) { return expr::complex_abs(z); }

// The real part of a value, or NaN when its imaginary part is not negligible.
double real_part(const expr::ComplexValue& z) {
    // The imaginary part is compared with the real part's size, but never with less than 1. For 3
    // + 1e-13i the bound is 3e-12, so the value reads as 3. For 0.5 + 2e-12i the bound is 1e-12,
    // so the result is NaN.
    if (std::fabs(z.im) > std::max(std::fabs(z.re), 1.0) * complex_tolerance) return std::numeric_limits<double>::quiet_NaN();
    return z.re;
}

bool condition_holds(std::string_view op, double d) {
    // d is the value of the condition's difference expression, and each operator compares it with
    // zero. A NaN d fails every operator, and so does an unknown operator.
    if (op == ">") return d > 0;
    if (op == "<") return d < 0;
    if (op == ">=") return d >= 0;
    if (op == "<=") return d <= 0;
    // A difference within 1e-12 of zero counts as equal, so "!=" fails for d = 1e-13.
    if (op == "!=") return std::fabs(d) > inequality_tolerance;
    return false;
}

// One request being read: the tables the later steps work from.
class ProcedureRequest {
public:
    // The tables are sized for the procedure's inputs at once, so reading them never rehashes.
    ProcedureRequest(const pack::ModelPack& pack, const pack::Procedure& procedure) : pack_(pack), procedure_(procedure) {
        numbers_.reserve(procedure.inputs.size());
        inputs_.reserve(procedure.inputs.size());
        number_order_.reserve(procedure.inputs.size());
    }

    SolveAnswer answer(std::string_view key, std::span<const coerce::InputEntry> inputs);
    // The same, letting each input go once it is read.
    SolveAnswer answer(std::string_view key, std::vector<coerce::InputEntry>&& inputs);

private:
    SolveAnswer answer_read_inputs(std::string_view key);
    std::optional<SolveAnswer> read_input(const coerce::InputEntry& entry);
    std::optional<SolveAnswer> read_number(const pack::ProcedureInput& declared, const coerce::InputEntry& entry);
    std::optional<SolveAnswer> coerce(const pack::ProcedureInput& declared, const coerce::InputEntry& entry);
    std::optional<SolveAnswer> check_required_inputs(std::string_view key) const;
    std::optional<SolveAnswer> check_whole_numbers() const;
    std::optional<SolveAnswer> check_conditions() const;
    SolveAnswer answer_natively(std::string_view key);
    SolveAnswer answer_from_expressions();
    void record_number(const std::string& symbol, double value);

    // numbers_ maps each numeric input's symbol to its SI value, and expressions and conditions
    // are evaluated against it. number_order_ keeps the order in which symbols were first
    // recorded, and si_ follows that order. texts_ holds only coerced texts. inputs_ holds every
    // coerced input; the required check reads it, and the native solver receives it.
    const pack::ModelPack& pack_;
    const pack::Procedure& procedure_;
    expr::SymbolTable numbers_;
    std::vector<std::string> number_order_;
    TextTable texts_;
    CoercedInputs inputs_;
    std::vector<SiValue> si_;
};

SolveAnswer ProcedureRequest::answer(std::string_view key, std::span<const coerce::InputEntry> inputs) {
    for (const coerce::InputEntry& entry : inputs) {
        // The first refused entry ends the request, and later entries are never read.
        if (auto refusal = read_input(entry)) return std::move(*refusal);
    }
    return answer_read_inputs(key);
}

SolveAnswer ProcedureRequest::answer(std::string_view key, std::vector<coerce::InputEntry>&& inputs) {
    for (coerce::InputEntry& given : inputs) {
        // Each input is moved into a local that ends with the iteration, so its storage is not
        // kept until the whole list is gone.
        const coerce::InputEntry entry = std::move(given);
        if (auto refusal = read_input(entry)) return std::move(*refusal);
    }
    return answer_read_inputs(key);
}

SolveAnswer ProcedureRequest::answer_read_inputs(std::string_view key) {
    // Missing inputs are reported before any other check. si_ is filled only after that, and
    // before the whole-number and condition checks, because their refusals carry si_.
    if (auto refusal = check_required_inputs(key)) return std::move(*refusal);
    for (const std::string& symbol : number_order_) si_.push_back({symbol, numbers_.at(symbol)});
    if (auto refusal = check_whole_numbers()) return std::move(*refusal);
    if (auto refusal = check_conditions()) return std::move(*refusal);
    return procedure_.native ? answer_natively(key) : answer_from_expressions();
}

std::optional<SolveAnswer> ProcedureRequest::read_input(const coerce::InputEntry& entry) {
    // Inputs are matched to declarations by exact symbol. An unknown name is refused with the full
    // list of declared inputs as "symbol (meaning)".
    const auto declared = std::ranges::find(procedure_.inputs, entry.name, &pack::ProcedureInput::symbol);
    if (declared == procedure_.inputs.end()) {
        const std::string takes = text::join(procedure_.inputs, ", ", [](const pack::ProcedureInput& input) {
            return input.symbol + " (" + input.meaning + ")";
        });
        return make_answer(status::invalid_input,
                           "'" + entry.name + "' is not an input of " + procedure_.key + ". It takes: " + takes + ".");
    }
    // An undeclared type counts as a number. A choice input is always coerced, and any other type
    // is coerced only for a native procedure; an expression procedure refuses it.
    if (declared->type.empty() || declared->type == "number") return read_number(*declared, entry);
    if (declared->type == "choice" || procedure_.native) return coerce(*declared, entry);
    return make_answer(status::invalid_input,
                       entry.name + ": a " + declared->type + " input is not supported by this build.");
}

std::optional<SolveAnswer> ProcedureRequest::read_number(const pack::ProcedureInput& declared, const coerce::InputEntry& entry) {
    const auto kind = pack_.kinds.find(declared.kind);
    // A kind named "number", or one absent from the pack's kinds, is read as a plain number with
    // no unit. Otherwise the text's unit must parse and fit the kind's dimension. The value is
    // then converted by value_in_si with the kind's difference.
    if (declared.kind != "number" && kind != pack_.kinds.end()) {
        const auto quantity = quantity_from_input(entry.value, kind->second.unit);
        if (!quantity) return unreadable_quantity_answer(entry.name, entry.value, kind->second);
        const units::UnitResult unit = units::parse_unit(quantity->unit);
        if (!unit) return unreadable_quantity_answer(entry.name, entry.value, kind->second);
        if (!units::unit_fits(*unit, kind->second.dim)) {
            return make_answer(status::invalid_input, entry.name + " is a " + with_spaces_for_underscores(kind->second.name) +
                                                          ": its unit must be like " + kind->second.unit + ", not '" +
                                                          quantity->unit + "'.");
        }
        record_number(declared.symbol, units::value_in_si(quantity->value, *unit, kind->second.difference));
        return std::nullopt;
    }
    const auto number = plain_number(entry.value);
    if (!number) {
        return make_answer(status::invalid_input, entry.name + "=" + coerce::input_value_repr(entry.value) + " is not a number.");
    }
    record_number(declared.symbol, *number);
    return std::nullopt;
}

void ProcedureRequest::record_number(const std::string& symbol, double value) {
    // A repeated symbol keeps its first place in number_order_, but its value is replaced. The
    // entries m=1 then m=2 leave m=2, with order [m].
    const auto [slot, added] = numbers_.try_emplace(symbol, value);
    if (added) {
        number_order_.push_back(symbol);
    } else {
        slot->second = value;
    }
    inputs_.insert_or_assign(symbol, coerce::CoercedValue::number(value));
}

std::optional<SolveAnswer> ProcedureRequest::coerce(const pack::ProcedureInput& declared, const coerce::InputEntry& entry) {
    coerce::CoerceResult coerced = coerce::coerce_input(declared, entry.value);
    if (!coerced) {
        // A wrong-shape error names the expected type and the given value. Any other error uses
        // the coercion's own message plus a full stop.
        if (coerced.error().is_wrong_shape()) {
            return make_answer(status::invalid_input, entry.name + ": expected a " + declared.type + ", got " +
                                                          coerce::input_value_repr(entry.value) + ".");
        }
        return make_answer(status::invalid_input, coerced.error().message() + ".");
    }
    if (coerced->kind() == coerce::CoercedValue::Kind::text) texts_.insert_or_assign(declared.symbol, coerced->as_text());
    inputs_.insert_or_assign(declared.symbol, std::move(*coerced));
    return std::nullopt;
}

std::optional<SolveAnswer> ProcedureRequest::check_required_inputs(std::string_view key) const {
    std::vector<const pack::ProcedureInput*> missing;
    for (const pack::ProcedureInput& input : procedure_.inputs) {
        // Required inputs absent from inputs_ are gathered in declaration order, so one answer
        // lists them all. Missing a and b gives "key needs a, b (meaning of a; meaning of b).
        // Example: …".
        if (input.required && !inputs_.contains(input.symbol)) missing.push_back(&input);
    }
    if (missing.empty()) return std::nullopt;
    const std::string symbols = text::join(missing, ", ", [](const pack::ProcedureInput* input) { return input->symbol; });
    const std::string meanings = text::join(missing, "; ", [](const pack::ProcedureInput* input) { return input->meaning; });
    return make_answer(status::needs_input, std::string(key) + " needs " + symbols + " (" + meanings +
                                                "). Example: " + procedure_.structured_example + ".");
}

std::optional<SolveAnswer> ProcedureRequest::check_whole_numbers() const {
    for (const pack::ProcedureInput& input : procedure_.inputs) {
        // Only given inputs of kind "integer" are checked.
        if (input.kind != "integer") continue;
        const auto number = numbers_.find(input.symbol);
        if (number == numbers_.end()) continue;
        // An infinity is whole; NaN is not.
        if (!(std::trunc(number->second) == number->second)) {
            return invalid_input_answer(procedure_, si_, input.symbol + " must be a whole number");
        }
    }
    return std::nullopt;
}

std::optional<SolveAnswer> ProcedureRequest::check_conditions() const {
    for (const pack::Condition& condition : procedure_.conditions) {
        // A condition that cannot be evaluated, or whose value has a non-negligible imaginary
        // part, becomes NaN and so refuses the request.
        const auto value = expr::evaluate_expression(condition.diff, numbers_);
        const double d = value ? real_part(*value) : std::numeric_limits<double>::quiet_NaN();
        if (!condition_holds(condition.op, d)) {
            return invalid_input_answer(procedure_, si_, "the condition " + condition.text + " does not hold for these inputs");
        }
    }
    return std::nullopt;
}

std::vector<AnswerValue> answer_values_from_outputs(const pack::ModelPack& pack, const pack::Procedure& procedure,
                                                    std::vector<OutputPair> pairs) {
    // The pairs keep their order and are moved from. Each unit comes from the declared output's
    // kind, and an output symbol the procedure does not declare gets an empty unit.
    std::vector<AnswerValue> values;
    values.reserve(pairs.size());
    for (auto& [symbol, value] : pairs) {
        const auto output = std::ranges::find(procedure.outputs, symbol, &pack::ProcedureOutput::symbol);
        std::string unit = output == procedure.outputs.end() ? std::string() : kind_unit(pack, output->kind);
        values.push_back({std::move(symbol), std::move(value), std::move(unit)});
    }
    return values;
}

SolveAnswer ProcedureRequest::answer_natively(std::string_view key) {
    // A pack with no solver installed gets the same internal-error answer as a solver that gives
    // no answer.
    if (!pack_.native_solver) return internal_error_answer();
    ProcedureOutcome outcome = pack_.native_solver(key, inputs_);
    switch (outcome.kind()) {
        // The solver's refusal sentence becomes an invalid-input answer that carries the SI
        // inputs.
        case ProcedureOutcome::Kind::message: return invalid_input_answer(procedure_, si_, outcome.message_text());
        case ProcedureOutcome::Kind::no_answer: return internal_error_answer();
        case ProcedureOutcome::Kind::outputs: break;
    }
    // The residual is read into a local before the call whose arguments move the pairs out of
    // outcome.
    const double residual = outcome.residual();
    return finish_answer(procedure_, answer_values_from_outputs(pack_, procedure_, std::move(outcome.output_pairs())),
                         residual, std::move(si_), number_order_, numbers_, texts_, pack_);
}

// The JSON number of a finite output value; a negative zero is written as zero.
json::JsonValue output_number(double value) {
    // Adding 0.0 turns -0.0 into +0.0. The value is finite here because answer_from_expressions
    // checks it before calling.
    return json::JsonValue::number_text(*py::json_number_text(value + 0.0));
}

SolveAnswer ProcedureRequest::answer_from_expressions() {
    std::vector<AnswerValue> values;
    // Outputs are evaluated against numbers_ only, so no output sees an earlier one. with_outputs
    // adds each output as it is computed, and only the equations are checked against it.
    expr::SymbolTable with_outputs = numbers_;
    for (const pack::ProcedureOutput& output : procedure_.outputs) {
        if (!output.expr) return internal_error_answer();
        const auto value = expr::evaluate_expression(*output.expr, numbers_);
        // An output that cannot be evaluated, or that is not finite, is an internal error rather
        // than a refusal.
        if (!value || !std::isfinite(value->re) || !std::isfinite(value->im)) return internal_error_answer();
        if (std::isnan(real_part(*value))) {
            return invalid_input_answer(procedure_, si_, output.symbol + " has no real value for these inputs");
        }
        // A zero or subnormal result may hide an underflow, so log_magnitude estimates its decimal
        // order. An estimate of -400.3 is below -307, and floor makes the message say "about
        // 1e-401".
        if (value->re == 0.0 || std::fpclassify(value->re) == FP_SUBNORMAL) {
            const auto decades = expr::log_magnitude(*output.expr, numbers_);
            if (decades && std::isfinite(*decades) && *decades < underflow_decade) {
                return invalid_input_answer(
                    procedure_, si_,
                    "with these inputs, " + output.symbol + " comes out at about 1e" +
                        std::to_string(static_cast<long long>(std::floor(*decades))) + ", " +
                        std::string(below_the_doubles));
            }
        }
        values.push_back({output.symbol, output_number(value->re), kind_unit(pack_, output.kind)});
        with_outputs.insert_or_assign(output.symbol, value->re + 0.0);
    }
    double residual = 0.0;
    // The residual is the largest relative gap |lhs - rhs| / max(|lhs| + |rhs|, 1) over all
    // equations. For lhs 10 and rhs 10.001 the gap is about 5e-5. An equation that cannot be
    // evaluated counts as infinity, and with no equations the residual stays 0.
    for (const pack::Equation& equation : procedure_.equations) {
        const auto lhs = expr::evaluate_expression(equation.lhs, with_outputs);
        const auto rhs = expr::evaluate_expression(equation.rhs, with_outputs);
        double term = std::numeric_limits<double>::infinity();
        if (lhs && rhs) {
            const double difference = modulus({lhs->re - rhs->re, lhs->im - rhs->im});
            term = difference / std::max(modulus(*lhs) + modulus(*rhs), 1.0);
        }
        if (term > residual) residual = term;  // a NaN term leaves the residual as it was
    }
    return finish_answer(procedure_, std::move(values), residual, std::move(si_), number_order_, numbers_, texts_, pack_);
}

// The request's answer from the procedure the key names, or the refusal of an unknown key.
template <class Inputs>
SolveAnswer answer_procedure(const pack::ModelPack& pack, std::string_view key, Inputs&& inputs) {
    // The key is looked up again here, so a direct call with an unknown key gets the same refusal
    // that solve gives.
    const pack::Procedure* procedure = pack::find_capability(pack.procedures, key);
    if (!procedure) return make_answer(status::invalid_input, "unknown capability '" + std::string(key) + "'");
    // std::forward keeps a span on the reading overload and a moved vector on the releasing one.
    return ProcedureRequest(pack, *procedure).answer(key, std::forward<Inputs>(inputs));
}

}  // namespace

SolveAnswer solve_procedure(const pack::ModelPack& pack, std::string_view key, std::span<const coerce::InputEntry> inputs,
                            std::optional<std::string_view>) {
    return answer_procedure(pack, key, inputs);
}

SolveAnswer solve_procedure(const pack::ModelPack& pack, std::string_view key, std::vector<coerce::InputEntry>&& inputs,
                            std::optional<std::string_view>) {
    return answer_procedure(pack, key, std::move(inputs));
}

// The example in the message uses the kind's own unit, and the kind's name is shown with spaces
// for underscores.
SolveAnswer unreadable_quantity_answer(std::string_view name, const coerce::InputValue& value, const pack::Kind& kind) {
    return make_answer(status::invalid_input, "cannot read " + std::string(name) + "=" + coerce::input_value_repr(value) +
                                                  ": give a number and a unit of " +
                                                  with_spaces_for_underscores(kind.name) + " (e.g. '3 " + kind.unit + "').");
}

}  // namespace qor::engine

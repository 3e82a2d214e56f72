/*
 * Builds the one user-facing sentence that explains a RelationFailure. It finds the failing symbol
 * among the relation's symbols, derives its phrase, unit suffix and sign wording, and then picks a
 * sentence for the failure kind. A given value is quoted as the user wrote it, taken from texts
 * when present. Computed values are written to four significant digits followed by the unit. It
 * returns an empty string when the symbol is not found, or when a kind that needs values has none;
 * failure_answer in relation_path then falls back to short_failure_text.
 */
#include "relation/diagnose_result.h"

#include <cmath>
#include <cstdio>
#include <algorithm>

#include "engine/answer.h"
#include "num/float_text.h"
#include "relation/symbol_texts.h"
#include "text/join.h"

namespace qor::relation {

namespace {

using Kind = RelationFailure::Kind;

constexpr std::string_view inconsistent_inputs = "These inputs cannot all hold at once: check each value and its unit.";

// Any other sign word, including "any", gives "valid".
std::string sign_word(std::string_view sign) {
    if (sign == "nonnegative") return "zero or more";
    if (sign == "positive") return "greater than zero";
    return "valid";
}

// The floored decimal order written without decimals, however large.
std::string decade_text(double magnitude) {
    // "%.0f" of the largest finite double prints about 309 digits, so 400 bytes always fits. Here
    // the magnitude is a decimal logarithm, for example -325.3, which floors to "-326".
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::floor(magnitude));
    return buffer;
}

}  // namespace

std::string diagnose_result(const RelationFailure& failure, const std::vector<pack::RelationSymbol>& symbols,
                            const pack::ModelPack& pack, const SymbolTexts& texts) {
    const auto found = std::ranges::find(symbols, failure.name, &pack::RelationSymbol::name);
    if (found == symbols.end()) return {};
    const pack::RelationSymbol* symbol = &*found;
    const std::string phrase = symbol_phrase(*symbol);
    const std::string unit = symbol_unit(pack, *symbol);
    // A dimensionless unit "1" is omitted, as is an empty one, so no stray unit follows the
    // number.
    const std::string unit_suffix = unit.empty() || unit == "1" ? std::string() : " " + unit;
    const auto value_text = [&unit_suffix](double x) { return num::format_significant(x, 4) + unit_suffix; };
    const std::string named = phrase + " (" + symbol->name + ")";
    const std::string sign = sign_word(symbol->sign);

    switch (failure.kind) {
        case Kind::InputViolatesSign: {
            const auto given = texts.find(symbol->name);
            // This prefers the user's own text, for example "5 km", over the SI value reformatted
            // in the pack unit.
            const std::string shown = given != texts.end() ? given->second : value_text(failure.value);
            return named + " must be " + sign + ", but it was given as " + shown + ". Check this input.";
        }
        case Kind::ImpossibleValues:
            // Without a candidate value there is nothing to quote, so the caller's short text
            // takes over.
            if (failure.values.empty()) return {};
            return "with these inputs, " + named + " would come out as " + value_text(failure.values.front()) +
                   ", which is impossible: it must be " + sign + ". " + std::string(inconsistent_inputs);
        case Kind::NoRealValue:
            return "with these inputs, no real value of " + named +
                   " satisfies the formula (it would need, for example, the square root or logarithm of a negative "
                   "number, or a division by zero). " +
                   std::string(inconsistent_inputs);
        case Kind::SeveralValues:
            if (failure.values.empty()) return {};
            return "these inputs allow " + std::to_string(failure.values.size()) + " values of " + named + ": " +
                   text::join(failure.values, ", ", value_text) +
                   ". The formula alone cannot choose between them; use a capability or a condition that tells them "
                   "apart.";
        case Kind::OutOfRange:
            // A negative decimal logarithm means the value is too small for a double rather than
            // too large, for example about 1e-400.
            if (failure.magnitude < 0.0) {
                return "with these inputs, " + named + " comes out at about 1e" + decade_text(failure.magnitude) +
                       unit_suffix + ", " + std::string(engine::below_the_doubles) + ".";
            }
            return "with these inputs, " + named + " comes out at about 1e" + decade_text(failure.magnitude) +
                   unit_suffix + ", " + std::string(engine::beyond_the_doubles) + ".";
        case Kind::Unreliable:
            return "with these inputs " + named +
                   " cannot be computed reliably: nearly equal quantities cancel in the formula and no digit of the "
                   "result survives in double precision. Check each value and its unit.";
        case Kind::ImpossibleAtExtreme:
            // failure.sign carries the forbidden sign, so a negative extreme is written as "-1e…".
            return "with these inputs, " + named + " would come out at about " + (failure.sign < 0.0 ? "-" : "") +
                   "1e" + decade_text(failure.magnitude) + unit_suffix + ", which is impossible: it must be " + sign +
                   ". " + std::string(inconsistent_inputs);
    }
    // Reached only for a kind value outside the listed enumerators.
    return {};
}

}  // namespace qor::relation

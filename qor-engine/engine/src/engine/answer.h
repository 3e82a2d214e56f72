#pragma once

// Every request to `solve` ends in one answer: a status, a sentence for the user and, for a
// computed answer, the outputs, the inputs in SI units and the procedure's description.
// Answers are plain owned data: they hold no runtime values and may move between threads.

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "expr/symbol_table.h"
#include "pack/model_pack.h"

namespace qor::engine {

// The statuses of answers (and of the question reader's outcomes).
namespace status {
inline constexpr std::string_view solved = "SOLVED";
inline constexpr std::string_view needs_input = "NEEDS_INPUT";
inline constexpr std::string_view invalid_input = "INVALID_INPUT";
inline constexpr std::string_view out_of_scope = "OUT_OF_SCOPE";
inline constexpr std::string_view ambiguous = "AMBIGUOUS";
inline constexpr std::string_view internal_error = "INTERNAL_ERROR";
// The question reader's own: a question whose words it cannot read at all.
inline constexpr std::string_view unrecognized_format = "UNRECOGNIZED_FORMAT";
}  // namespace status

// The one self-check threshold of the system: an answer is solved only when the residual
// of its re-check is at most this.
inline constexpr double residual_threshold = 1e-9;

// How answers say that a value lies outside the range of doubles, after its order of magnitude.
inline constexpr std::string_view below_the_doubles =
    "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero";
inline constexpr std::string_view beyond_the_doubles =
    "larger than the largest number this program can represent (about 1e308)";

// The message of a computed answer that its own checks refused.
inline constexpr std::string_view failed_check_message =
    "I computed a value but it did not pass the checks, so I am not showing it.";

struct AnswerValue {
    std::string symbol;
    json::JsonValue value;  // as the solver gave it
    std::string unit;       // empty for none
};

struct SiValue {
    std::string symbol;
    double value = 0.0;
};

struct InputEcho {
    std::string symbol;
    std::string unit;
    double value = std::numeric_limits<double>::quiet_NaN();  // NaN for a text input
    std::string text;                                         // empty for a numeric input
};

struct SolveAnswer {
    std::optional<double> value;  // the primary output, when solved and a finite number
    std::string outcome;
    std::string message;  // empty when solved
    std::vector<SiValue> si;
    std::vector<AnswerValue> values;
    std::string phrase;  // the meaning of the procedure's first declared output
    std::vector<std::string> assumptions;
    std::string name;
    std::string equation;
    std::vector<InputEcho> inputs;
    std::optional<std::string> unit;
    std::optional<std::string> solved_for;
    std::optional<std::string> target;
};

// Tables the procedure path builds while it reads the inputs.
using NumberTable = expr::SymbolTable;
using TextTable = pack::TextMap<std::string>;

// A status and a message; everything else empty or absent.
SolveAnswer make_answer(std::string_view outcome, std::string message);

// "INVALID_INPUT" with "{name}: {reason}." and the numeric inputs read so far.
SolveAnswer invalid_input_answer(const pack::Procedure& procedure, std::vector<SiValue> si, std::string_view reason);

SolveAnswer internal_error_answer();

// Completes a computed procedure answer and judges it by its residual.
SolveAnswer finish_answer(const pack::Procedure& procedure, std::vector<AnswerValue> values, double residual,
                          std::vector<SiValue> si, const std::vector<std::string>& number_order,
                          const NumberTable& numbers, const TextTable& texts, const pack::ModelPack& pack);

// The unit text of a kind: empty for "number" and for a kind the pack does not hold.
std::string kind_unit(const pack::ModelPack& pack, std::string_view kind);

inline SolveAnswer clone_solve_answer(const SolveAnswer& answer) { return answer; }

}  // namespace qor::engine

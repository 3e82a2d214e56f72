#pragma once

// The contract between the solving engine and the subject pack's own solvers: the engine
// reads and checks a request's inputs, then hands them to the pack's native solver, which
// answers with outputs and the residual of its own re-check, a sentence refusing the
// inputs, or nothing at all.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "coerce/coerced_value.h"
#include "json/json.h"

namespace qor::engine {

// Hashes owned and borrowed texts alike, so a map keyed by std::string can be searched
// with a string_view or a literal without building a string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

// The inputs a request gave, by declared input symbol, each coerced to its declared type
// (numbers in SI units). Optional inputs the request did not give are absent.
using CoercedInputs = std::unordered_map<std::string, coerce::CoercedValue, TextHash, std::equal_to<>>;

// One output of a solved procedure: its symbol and its value as it is shown.
using OutputPair = std::pair<std::string, json::JsonValue>;

// What a native solver gives back. Exactly one form is held:
// - message: a sentence refusing the inputs, without a final full stop;
// - no answer: the solver could not answer at all (unknown key, missing input, internal
//   failure);
// - outputs: the outputs to show, in order, with the residual of the solver's re-check
//   (0 or positive, +infinity, or NaN when the re-check itself failed).
class ProcedureOutcome {
public:
    // Alternative order of the stored variant; kind() relies on it.
    enum class Kind : std::uint8_t { message, no_answer, outputs };

    static ProcedureOutcome message(std::string text);
    static ProcedureOutcome no_answer();
    static ProcedureOutcome outputs(std::vector<OutputPair> pairs, double residual);

    // Defined out of line: inlined std::variant copies and moves draw false
    // -Wmaybe-uninitialized warnings from g++ 12 in every file that moves an outcome.
    ProcedureOutcome(const ProcedureOutcome& other);
    ProcedureOutcome(ProcedureOutcome&& other) noexcept;
    ProcedureOutcome& operator=(const ProcedureOutcome& other);
    ProcedureOutcome& operator=(ProcedureOutcome&& other) noexcept;
    ~ProcedureOutcome();

    Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }

    // Each accessor requires its form and throws std::bad_variant_access for another.
    const std::string& message_text() const { return std::get<0>(data_).text; }
    const std::vector<OutputPair>& output_pairs() const { return std::get<2>(data_).pairs; }
    std::vector<OutputPair>& output_pairs() { return std::get<2>(data_).pairs; }
    double residual() const { return std::get<2>(data_).residual; }

private:
    struct Message {
        std::string text;
    };
    struct Outputs {
        std::vector<OutputPair> pairs;
        double residual = 0.0;
    };
    using Data = std::variant<Message, std::monostate, Outputs>;

    explicit ProcedureOutcome(Data data);

    Data data_;
};

// Answers a native procedure: called with the procedure's key and the request's coerced
// inputs, on the calling thread, possibly by several threads at once, and keeping no state
// between calls. Empty until the subject pack installs its dispatcher.
using NativeSolver = std::function<ProcedureOutcome(std::string_view key, const CoercedInputs& inputs)>;

}  // namespace qor::engine

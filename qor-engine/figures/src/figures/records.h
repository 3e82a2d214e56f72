#pragma once

// The records the figure planner builds once per request and hands to every figure: the
// answer's outputs, the declared inputs, and the varied inputs with their probes. Data only;
// the operations that fill and read them live with the planner, the budget and the charts.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "coerce/input_value.h"
#include "json/json.h"
#include "pack/model_pack.h"

namespace qor::figures {

// Which output a figure shows: a whole output by name, or entry `entry` (from 0) of an
// output whose value is a list.
struct OutputSelector {
    std::string name;
    std::optional<std::size_t> entry;
    friend bool operator==(const OutputSelector&, const OutputSelector&) = default;
};

// One output of a solved answer as the figures read it.
struct OutputValue {
    std::string symbol;
    std::string unit;     // may be empty or "1"
    std::string meaning;  // may be empty
    json::JsonValue value;
};

// One declared input of the procedure, in declaration order.
struct InputSpec {
    bool has_min = false;
    double min = 0.0;
    bool has_max = false;
    double max = 0.0;
    const pack::ProcedureInput* declared = nullptr;  // the pack's record; none for a relation symbol
    std::string symbol;
    std::string meaning;
    std::string type;  // "number" when the pack gives none
    std::string unit;  // the unit of the input's kind; empty for a plain number
    std::vector<std::string> choices;  // "true", "false" for a boolean input
};

// What every figure of one request reads.
struct FigureContext {
    std::string primary;  // the primary output's name; empty when none
    std::vector<OutputValue> outputs;
    std::vector<OutputSelector> selectors;  // the plotted outputs
    std::string summary;                    // at most 64 characters
    std::vector<InputSpec> specs;
    std::optional<std::string> text_output;
    std::span<const coerce::InputEntry> inputs;  // the request's, borrowed
};

// One varied input.
struct Variation {
    unsigned entry_mode = 0;  // 0: the whole input; 1: one entry of a list or matrix input
    std::size_t entry_index = 0;
    bool has_min = false;
    double min = 0.0;
    bool has_max = false;
    double max = 0.0;
    bool fixed_step = false;
    double step = 0.0;
    bool is_matrix = false;
    std::size_t columns = 0;
    std::string input_name;
    std::string unit;        // typed after the number, written back after the varied number
    std::string label;       // how titles and captions name the varied thing
    std::string shown_unit;  // shown with the varied value
    std::vector<double> numbers;  // the whole list of a list input (a matrix row by row)
    std::vector<OutputSelector> selectors;  // what this candidate plots
    std::optional<std::string> template_text;  // a text input in which one whole number varies
    std::size_t number_start = 0;  // that number's bytes in the template: [start, end)
    std::size_t number_end = 0;
    std::optional<std::string> text_output;  // a short-text output the figures follow
    std::optional<std::vector<double>> sample_points;  // explicit sweep positions
    double value = 0.0;  // the entered value
    bool whole_number = false;
    bool wide = false;
    bool logarithmic = false;
    bool unit_steps = false;
};

// A varied input with its priority; higher first, equal ones in the order made.
struct FigureCandidate {
    double priority = 0.0;
    Variation variation;
};

}  // namespace qor::figures

/*
 * Places the values a question states onto the inputs of one procedure. A single ValuePlacement
 * holds the state every reader shares: the symbols bound so far, one flag per token, and
 * references to the index, the procedure, the tokens, the asked words and the reading being
 * filled. place_stated_values runs the readers in a fixed order on that one placement, so each
 * reader sees the bindings made before it. The last step copies the bound values and the unmet
 * required inputs into the reading.
 */
#include "ask/stated_values.h"

#include "ask/reading_doubts.h"
#include "ask/value_placement.h"
#include "ask/word_tests.h"

namespace qor::ask {

// The placement keeps references only, so every argument must outlive it; `read` starts with one
// false flag per token.
ValuePlacement::ValuePlacement(const SearchIndex& index, const pack::ModelPack& pack, const pack::Procedure& procedure,
                               std::span<const QuestionToken> tokens, const StringSet& asked_words, Reading& reading)
    : index(index),
      procedure(procedure),
      tokens(tokens),
      asked_words(asked_words),
      reading(reading),
      read(tokens.size(), false),
      pack_(pack) {}

const coerce::InputValue* ValuePlacement::bound_value(const std::string& symbol) const {
    const auto found = bound_.find(symbol);
    return found == bound_.end() ? nullptr : &found->second;
}

// A second bind of the same symbol replaces the first value.
void ValuePlacement::bind(const std::string& symbol, coerce::InputValue value) {
    bound_.insert_or_assign(symbol, std::move(value));
}

const pack::Kind* ValuePlacement::kind_of(const pack::ProcedureInput& input) const {
    // Null when the pack defines no kind under the input's kind name.
    const auto found = pack_.kinds.find(input.kind);
    return found == pack_.kinds.end() ? nullptr : &found->second;
}

bool ValuePlacement::dimensioned(const pack::ProcedureInput& input) const {
    const pack::Kind* kind = kind_of(input);
    // An input whose kind is unknown counts as not dimensioned.
    return kind != nullptr && !kind->dim.is_dimensionless();
}

// Pointers into procedure.inputs, in declaration order and valid as long as the procedure lives;
// inputs bound by earlier readers are left out.
std::vector<const pack::ProcedureInput*> ValuePlacement::unbound_inputs(
    const std::function<bool(const pack::ProcedureInput&)>& accepts) const {
    std::vector<const pack::ProcedureInput*> inputs;
    for (const pack::ProcedureInput& input : procedure.inputs) {
        if (accepts(input) && !is_bound(input.symbol)) inputs.push_back(&input);
    }
    return inputs;
}

bool is_list_type(const pack::ProcedureInput& input) {
    return input.type == "edges" || input.type == "vector" || input.type == "matrix";
}

bool is_scalar_type(const pack::ProcedureInput& input) {
    // An empty type counts as scalar, matching the "number" that input_signature uses for untyped
    // inputs.
    return input.type.empty() || input.type == "integer" || input.type == "number";
}

bool is_choice_type(const pack::ProcedureInput& input) { return input.type == "choice"; }

namespace {

// Whether `words` occur as a contiguous run of `text`.
bool contains_run(std::span<const std::string> text, std::span<const std::string> words) {
    // An empty run never matches. E.g. words ("free", "fall") in text ("a", "free", "fall") match
    // at start 1.
    if (words.empty() || words.size() > text.size()) return false;
    for (std::size_t start = 0; start + words.size() <= text.size(); ++start) {
        if (std::equal(words.begin(), words.end(), text.begin() + static_cast<std::ptrdiff_t>(start))) return true;
    }
    return false;
}

// The bound values in declaration order, and the required inputs left unbound.
void list_bindings_and_needs(const ValuePlacement& placement) {
    // Optional inputs left unbound appear in neither list.
    for (const pack::ProcedureInput& input : placement.procedure.inputs) {
        if (const coerce::InputValue* value = placement.bound_value(input.symbol)) {
            placement.reading.bindings.push_back(coerce::InputEntry{input.symbol, *value});
        } else if (input.required) {
            placement.reading.needs.push_back(input.symbol);
        }
    }
}

}  // namespace

void read_choices(ValuePlacement& placement) {
    const std::vector<std::string> question_words = word_parts(placement.tokens);
    // Runs after the list and number readers, so only inputs they left unbound are tried.
    for (const pack::ProcedureInput* input : placement.unbound_inputs(is_choice_type)) {
        const std::string* matched = nullptr;
        std::size_t matches = 0;
        for (const std::string& choice : input->choices) {
            if (!contains_run(question_words, name_words(choice))) continue;
            // Counts every matching choice but keeps only the first, so `matches` tells one match
            // from several.
            if (matches++ == 0) matched = &choice;
        }
        // Exactly one match binds the choice's text. Several matches add a doubt and leave the
        // input unbound. No match leaves it unbound with no doubt.
        if (matches == 1) {
            placement.bind(input->symbol, coerce::InputValue::text(*matched));
        } else if (matches > 1) {
            placement.add_doubt(doubts::several_choices(input->symbol));
        }
    }
}

void place_stated_values(const SearchIndex& index, const pack::ModelPack& pack, const pack::Procedure& procedure,
                         std::span<const QuestionToken> tokens, const StringSet& asked_words, Reading& reading) {
    ValuePlacement placement(index, pack, procedure, tokens, asked_words, reading);
    read_explicit_values(placement);
    read_free_lists(placement);
    place_free_lists(placement);
    place_free_numbers(placement);
    read_choices(placement);
    list_bindings_and_needs(placement);
}

}  // namespace qor::ask

#pragma once

// The working state of placing a question's stated values on one procedure's inputs, shared
// by the steps of `place_stated_values`; it lives for one call.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/readings.h"
#include "ask/search_index.h"
#include "ask/tokens.h"
#include "json/json.h"
#include "pack/model_pack.h"
#include "coerce/input_value.h"

namespace qor::ask {

// A list read from the question and not yet placed, with the index of the token where it
// was written.
struct FreeList {
    json::JsonValue value;
    std::size_t token = 0;
};

class ValuePlacement {
public:
    ValuePlacement(const SearchIndex& index, const pack::ModelPack& pack, const pack::Procedure& procedure,
                   std::span<const QuestionToken> tokens, const StringSet& asked_words, Reading& reading);

    const SearchIndex& index;
    const pack::Procedure& procedure;
    std::span<const QuestionToken> tokens;
    // The words with which the question names what it asks for.
    const StringSet& asked_words;
    Reading& reading;

    // One flag per token: a token once read is never offered again.
    std::vector<bool> read;
    std::vector<FreeList> free_lists;

    bool is_bound(const std::string& symbol) const { return bound_.contains(symbol); }
    const coerce::InputValue* bound_value(const std::string& symbol) const;
    // Binds `symbol`, replacing an earlier value.
    void bind(const std::string& symbol, coerce::InputValue value);
    void add_doubt(std::string text) { reading.doubt.push_back(std::move(text)); }

    // Whether the input's kind of quantity has a dimension; a kind the pack lacks is a pure
    // number.
    bool dimensioned(const pack::ProcedureInput& input) const;
    // The kind's record, or nullptr when the pack lacks it.
    const pack::Kind* kind_of(const pack::ProcedureInput& input) const;

    // The inputs, in declaration order, that `accepts` and that nothing is bound to yet.
    std::vector<const pack::ProcedureInput*> unbound_inputs(
        const std::function<bool(const pack::ProcedureInput&)>& accepts) const;

    // Whether a token exists at `position` and is written exactly as `text`.
    bool written_at(std::size_t position, std::string_view text) const {
        return position < tokens.size() && tokens[position].text == text;
    }

private:
    const pack::ModelPack& pack_;
    pack::TextMap<coerce::InputValue> bound_;
};

// Input types as the steps select them; an empty type counts as a number.
bool is_list_type(const pack::ProcedureInput& input);
bool is_scalar_type(const pack::ProcedureInput& input);
bool is_choice_type(const pack::ProcedureInput& input);

// Values written after an input's symbol and "=" or ":".
void read_explicit_values(ValuePlacement& placement);
// Bracketed lists, and bare runs of numbers when the procedure takes a list.
void read_free_lists(ValuePlacement& placement);
// The free lists onto the unbound list inputs.
void place_free_lists(ValuePlacement& placement);
// The remaining numbers onto the unbound number inputs.
void place_free_numbers(ValuePlacement& placement);
// Choices whose words the question writes.
void read_choices(ValuePlacement& placement);

}  // namespace qor::ask

#pragma once

// The pieces of the prefix grids, which show an answer over growing prefixes of the text
// inputs: which entered inputs are such texts, and how a prefix is labelled on a grid side.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "coerce/input_value.h"
#include "figures/records.h"

namespace qor::figures {

// A text input worth cutting into prefixes: its name and its entered text.
struct TextInput {
    std::string name;
    std::string text;
};

// Walks the entered inputs for text inputs, yielding at most `left` of them.
struct TextInputWalk {
    std::span<const coerce::InputEntry> inputs;  // those not yet walked
    std::span<const InputSpec> specs;            // the procedure's declared inputs
    std::size_t left = 0;                        // items still to yield
};

// The next entered input, in order, that is declared as "text" and whose text has 3 to 400
// characters, each a letter (the Alphabetic property) or a blank; none once `left` calls
// have been made or the inputs are walked. Each call uses up one of `left`.
std::optional<TextInput> next_text_input(TextInputWalk& walk);

// The label of each prefix of `characters` whose length is in `lengths` (each at most the
// number of characters): the prefix itself, or ".." and its last 4 characters when it is
// longer than 6. The rows and the columns of a prefix grid are labelled alike.
std::vector<std::string> prefix_labels_rows(std::span<const std::size_t> lengths, std::span<const char32_t> characters);
std::vector<std::string> prefix_labels_columns(std::span<const std::size_t> lengths,
                                               std::span<const char32_t> characters);

}  // namespace qor::figures

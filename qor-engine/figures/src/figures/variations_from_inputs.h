#pragma once

// The things a request lets the figures vary, read from its inputs before anything is
// evaluated: a plain number or whole number, a whole number written inside a text, an
// entry of a list, a cell of a matrix. Plain inputs come first; entries and numbers inside
// texts fill up to the limit, and matrix cells are offered only when nothing else is.

#include <cstddef>
#include <string_view>
#include <vector>

#include "figures/records.h"

namespace qor::figures {

// Most variations of one request, and most of them that are entries or numbers inside texts.
inline constexpr std::size_t max_variations = 10;
inline constexpr std::size_t max_entry_variations = 8;

// Per input: numbers read inside one text, entries of one list, cells of one matrix.
inline constexpr std::size_t max_text_numbers = 2;
inline constexpr std::size_t max_list_entries = 6;
inline constexpr std::size_t max_matrix_cells = 4;

// A text longer than this (in bytes) is not searched for numbers.
inline constexpr std::size_t max_text_bytes = 400;

// A whole number written in a text: its bytes [start, end) and its value.
struct TextNumber {
    std::size_t start = 0;
    std::size_t end = 0;
    double value = 0.0;
    friend bool operator==(const TextNumber&, const TextNumber&) = default;
};

// The first two whole numbers of a text, left to right: runs of at most six ASCII digits
// that are not part of a decimal ("3.5" holds none; "12." ending a sentence is 12).
std::vector<TextNumber> whole_numbers_in_text(std::string_view text);

// The variations of the request in `context`, in request order within each group, at most
// ten; numbers that name nodes of a network input are left out.
std::vector<Variation> variations_from_inputs(const FigureContext& context);

}  // namespace qor::figures

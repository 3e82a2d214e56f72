#pragma once

// A reading: one candidate interpretation of a question against one capability, and the
// order in which the question reader ranks its readings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coerce/input_value.h"

namespace qor::pack {
struct Procedure;
}

namespace qor::ask {

// One reading of a question. A fresh reading names its capability and holds nothing else;
// its producer fills the rest. Readings own all they hold and are moved, never shared.
struct Reading {
    // A procedure key, or a relation key for a reading by terms.
    std::string key;
    // The procedure read, a record of the model, which outlives every reading; null for a
    // capability that is not a procedure. Holding it spares finding the record again by key.
    const pack::Procedure* procedure = nullptr;
    // The inputs bound so far, in the capability's declaration order (in the order of the
    // documented question's value slots for a reading of a documented question).
    std::vector<coerce::InputEntry> bindings;
    // The symbols still needed: required inputs left unbound, in declaration order.
    std::vector<std::string> needs;
    // How many values stated in the question (numbers, lists) were placed on no input.
    std::uint64_t unread = 0;
    // Why the reading is doubtful, each an English phrase without a final period, in the
    // order found. Doubts are only ever appended.
    std::vector<std::string> doubt;
    // The symbol of the output the question asks for; absent when it names none.
    std::optional<std::string> target;
    // The rank of the reading, higher first: the capability's search score plus base_score.
    float score = 0.0f;
    // The reading's own score as its producer computed it.
    float base_score = 0.0f;

    // Only a complete reading is solved: nothing needed, nothing left unplaced, no doubt.
    bool complete() const noexcept { return needs.empty() && unread == 0 && doubt.empty(); }
};

// The reading order: higher score first; equal scores by key in byte order (a key that is a
// prefix of another first). Scores are never NaN: every producer sums finite counts and
// weights, so meeting one is an internal fault that stops the program.
bool reading_before(const Reading& a, const Reading& b);

// Sorts up to about 20 readings into the reading order, stably, by moving whole records.
void insertion_sort_readings(std::vector<Reading>& readings);

// The same stable order for a list of any length.
void sort_readings(std::vector<Reading>& readings);

// Puts the readings of one question in the reading order: lists of up to 20 by insertion,
// longer ones by a stable merge sort; a list of fewer than two is left as it is.
void order_readings(std::vector<Reading>& readings);

// A list of texts in the diagnostic form ["a", "b"]: each text quoted, with '"', '\\' and
// control characters escaped by a backslash (\n, \r, \t, \0, others as \u{hex}); [] when empty.
std::string quoted_text_list(const std::vector<std::string>& texts);

// The diagnostic line of a reading, newline included:
// key padded to 40 characters, "score" right-aligned in 7 columns with 3 decimals, whether it
// is complete, its needs, unread count, doubts, and its target as None or Some("symbol").
std::string reading_line(const Reading& reading);

}  // namespace qor::ask

#pragma once

// The last stage of the question reader: one reading chosen from the ordered readings of a
// question, or the user asked to choose between readings that are too close to call. The
// choice is made first; only then is the chosen reading answered, and solved at most once.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/readings.h"
#include "json/json.h"
#include "pack/model_pack.h"

namespace qor::ask {

// How close two readings must be to count as rivals, and how far an incomplete reading
// must lead the first complete one to stop it from being solved.
inline constexpr float rival_factor = 1.2f;
inline constexpr float same_target_factor = 2.0f;
inline constexpr float incomplete_lead_factor = 1.5f;

// The most other capabilities offered beside a reading or a refusal.
inline constexpr std::size_t alternative_limit = 4;

// The reader's choice among the readings of a question, made before anything is solved.
struct ChosenReading {
    // The reading answered: solved when the choice is clear and the reading complete, shown
    // unsolved with a request to choose otherwise. Points into the chooser's readings.
    const Reading* reading = nullptr;
    // Other capabilities offered beside it.
    std::vector<std::string> alternative_keys;
    // Set when the readings are too close to call: the message that asks the user to choose.
    std::optional<std::string> ambiguity;
};

// Chooses among `readings` (in the reading order, at least one): a single clear complete
// reading; the incomplete best reading with the other capabilities as alternatives when no
// reading is complete; a request to choose when complete readings are close, or when an
// incomplete reading leads the first complete one by far.
ChosenReading choose_reading(const pack::ModelPack& pack, std::span<const Reading> readings);

// The outcome object of a choice: the chosen reading answered through `solved_answer_object`
// (so solved once when complete), or, for a request to choose, shown unsolved as "AMBIGUOUS".
json::JsonValue chosen_reading_outcome(const pack::ModelPack& pack, const ChosenReading& chosen);

// The outcome object when no capability gave a reading: "OUT_OF_SCOPE", with the notes of
// the readers (if any) in the message and `alternative_keys` (the best scored capabilities)
// offered.
json::JsonValue no_reading_outcome(const pack::ModelPack& pack, std::span<const std::string> notes,
                                   std::span<const std::string> alternative_keys);

// The words that name a reading's asked output: the head of the output's meaning,
// normalised; empty when the reading has no target or its procedure no such output.
std::vector<std::string> target_meaning_words(const Reading& reading);

}  // namespace qor::ask

#pragma once

// A small model pack for tests and the test driver that run figures through the real
// `solve`. Every procedure is answered by a native solver that does a known amount of
// runtime work per solve, so budgets see real costs:
//
//   tally(count: integer >= 0, level: number, work?: integer, slow_count?: integer)
//     -> total = count x level (primary), grade = "small" below 100, else "large"
//     - Each solve ticks the thread's work counter `work` times (3000 unless given); the
//       engine adds nothing of its own, so the work of a solve is exactly that.
//     - A level below 1 is refused ("level must be at least 1"), so sweeps over `level` have
//       gaps below that threshold; a negative count is refused by its declared minimum.
//     - When `count` equals `slow_count`, the solve runs away: it keeps ticking until the
//       work limit stops it (or 20,000,000 ticks pass, when it runs without a limit).
//     - `grade` is a short-text output that changes at total = 100.
//   points_fit(X: matrix, y: vector) -> fit = the mean of y
//   letter_shift(text: text, shift: integer) -> shifted = each ASCII letter moved `shift`
//     places along the alphabet, wrapping round, its case kept
//   word_score(word: text) -> score = the vowels of the word plus half its letters
//   cand_many(a, b, ..., l: number) -> sum = the sum of the twelve, smallest first
//   cand_steps(x: number, y: number, n: integer 0..30)
//     -> x_part = floor(|x|) (primary), y_part = floor(|y|), x_double = 2 x_part (which
//        reacts exactly as much as x_part), parts = [x_part, y_part],
//        sign = "negative" when x < 0, else "positive"; n changes nothing, so each input
//        moves the answer only at the distances its probes are meant to find
//
// Every solve other than tally's ticks `fixture_work` units.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "coerce/input_value.h"
#include "pack/model_pack.h"

namespace qor::figures::testing {

inline constexpr std::uint64_t fixture_work = 3000;

inline constexpr std::string_view tally_key = "tally";
inline constexpr std::uint64_t tally_default_work = fixture_work;
inline constexpr std::uint64_t tally_runaway_work = 20'000'000;
inline constexpr double tally_level_floor = 1.0;

inline constexpr std::string_view points_fit_key = "points_fit";
inline constexpr std::string_view letter_shift_key = "letter_shift";
inline constexpr std::string_view word_score_key = "word_score";
inline constexpr std::string_view cand_many_key = "cand_many";
inline constexpr std::string_view cand_steps_key = "cand_steps";

// The pack, built once and shared read-only.
const pack::ModelPack& fixture_pack();

// A request's inputs for tally, in this order: count (an integer), level (a float), and the
// optional work and slow count when given (integers).
struct TallyRequest {
    std::int64_t count = 12;
    double level = 5.0;
    std::optional<std::int64_t> work = std::nullopt;
    std::optional<std::int64_t> slow_count = std::nullopt;
};
std::vector<coerce::InputEntry> tally_inputs(const TallyRequest& request);

}  // namespace qor::figures::testing

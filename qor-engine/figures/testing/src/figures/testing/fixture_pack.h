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
//   seat_plan(plan: choice of Basic, Plus, Premium; yearly: boolean; seats: integer >= 0)
//     -> price = seats x seat price (10, 15, 25 by plan) x 10 when yearly; billing by the
//     month is refused above 100 seats
//   word_pair(first: text, second: text, third?: text) -> score = the vowels of first plus
//     half the letters of second; refused when first has fewer than 3 letters or second
//     fewer than 2; third is ignored
//   point_groups(P: matrix, groups?: integer 1..26 (3), w?: vector, b?: text, Q?: matrix,
//     m?: vector) -> count = the rows of P, group = the letter of each row's group ("A",
//     "B", ...; rows dealt round the groups in order), centres = the mean row of each group
//     (one row per group); fewer rows than groups are refused. w, b, Q and m are only
//     carried.
//   displacements(a: vector, c?, d?, e?: vectors in kind "length"; n?: plain vector)
//     -> sum = a + c + d + e, diff = a - c, turned = a turned a quarter to the left (all
//     "length", unit "m"), size = the length of a, heading = a scaled to length 1 ((0, 0)
//     for a zero a; a plain number pair); a missing displacement counts as (0, 0), one
//     without exactly two entries is refused. n is only carried.
//   road_network(roads: edges, places?: matrix, start?: vector) -> weight = the sum of the
//     road weights (1 for an unweighted road), end = start ((0, 0) when absent) moved one
//     across per road
//   twelve_sum(a, b, ..., l: number) -> sum = the sum of the twelve, smallest first
//   step_response(x: number, y: number, n: integer 0..30)
//     -> x_part = floor(|x|) (primary), y_part = floor(|y|), x_double = 2 x_part (which
//        reacts exactly as much as x_part), parts = [x_part, y_part],
//        sign = "negative" when x < 0, else "positive"; n changes nothing, so each input
//        moves the answer only at the distances its probes are meant to find
//   mixed_answer(X: matrix) -> count = the rows of X, table = X, series = the first column,
//     shares = {"first": 0.25, "rest": 0.75}: an answer that several figures could show
//   doubled_value(x: number) -> value = 2 x, parts = {"x": x}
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
inline constexpr std::string_view seat_plan_key = "seat_plan";
inline constexpr std::string_view word_pair_key = "word_pair";
inline constexpr std::string_view point_groups_key = "point_groups";
inline constexpr std::string_view displacements_key = "displacements";
inline constexpr std::string_view road_network_key = "road_network";
inline constexpr std::string_view twelve_sum_key = "twelve_sum";
inline constexpr std::string_view step_response_key = "step_response";
inline constexpr std::string_view mixed_answer_key = "mixed_answer";
inline constexpr std::string_view doubled_value_key = "doubled_value";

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

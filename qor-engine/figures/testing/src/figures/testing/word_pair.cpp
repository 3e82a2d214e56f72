/*
 * Fixture procedure that scores a pair of words: one point per vowel in first, plus half a point
 * per ASCII letter in second. Both words are read before the work check, and a refusal from
 * do_work gives no answer. Words with too few letters give a message outcome instead of a score.
 * The optional third input is declared in the record but never read.
 */
#include <string>
#include <utility>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

namespace {

// These are lower bounds on letter_count, not on length. The messages below spell out the same
// numbers.
constexpr std::size_t least_first_letters = 3;
constexpr std::size_t least_second_letters = 2;

constexpr std::string_view record = R"json(
    {"key": "word_pair", "name": "Pair score", "method": "score = vowels of first + letters of second / 2",
     "primary": "score", "native": true,
     "inputs": [
       {"symbol": "first", "kind": "number", "meaning": "first word", "type": "text"},
       {"symbol": "second", "kind": "number", "meaning": "second word", "type": "text"},
       {"symbol": "third", "kind": "number", "meaning": "a word that counts for nothing", "type": "text",
        "required": false}
     ],
     "outputs": [{"symbol": "score", "kind": "number", "meaning": "Pair score"}]})json";

// ASCII letters only, so digits, punctuation and the bytes of accented letters count for nothing.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Vowels count in both cases; 'y' is not a vowel.
bool is_vowel(char c) { return std::string_view("aeiouAEIOU").find(c) != std::string_view::npos; }

std::size_t letter_count(const std::string& word) {
    std::size_t count = 0;
    for (const char c : word) count += is_letter(c) ? 1 : 0;
    return count;
}

engine::ProcedureOutcome word_pair(const engine::CoercedInputs& inputs) {
    const std::string& first = inputs.at("first").as_text();
    const std::string& second = inputs.at("second").as_text();
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    if (letter_count(first) < least_first_letters) {
        return engine::ProcedureOutcome::message("first needs at least 3 letters");
    }
    if (letter_count(second) < least_second_letters) {
        return engine::ProcedureOutcome::message("second needs at least 2 letters");
    }
    // Worked example: first "apple" and second "dog" pass both checks with 5 and 3 letters. 3 / 2
    // = 1.5, plus the vowels a and e, gives a score of 3.5.
    double score = static_cast<double>(letter_count(second)) / 2.0;
    // Every character is scanned. Each vowel is also a letter, so no letter test is needed here.
    for (const char c : first) score += is_vowel(c) ? 1.0 : 0.0;
    return fixture_number_output("score", score);
}

}  // namespace

FixtureProcedure word_pair_procedure() { return {word_pair_key, record, word_pair}; }

}  // namespace qor::figures::testing

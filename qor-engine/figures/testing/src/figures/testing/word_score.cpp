/*
 * Fixture procedure that scores one word: half a point for each ASCII letter, plus a further point
 * for each vowel. A vowel therefore earns 1.5 and any other letter 0.5. The word is read before
 * the work check, and a refused check gives no answer.
 */
#include <string>
#include <utility>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "word_score", "name": "Word score", "method": "score = vowels + letters / 2", "primary": "score",
     "native": true,
     "inputs": [{"symbol": "word", "kind": "number", "meaning": "word to score", "type": "text"}],
     "outputs": [{"symbol": "score", "kind": "number", "meaning": "word score"}]})json";

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_vowel(char c) { return std::string_view("aeiouAEIOU").find(c) != std::string_view::npos; }

engine::ProcedureOutcome word_score(const engine::CoercedInputs& inputs) {
    const std::string& word = inputs.at("word").as_text();
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    double score = 0.0;
    // "Cat" scores 0.5 + 1.5 + 0.5 = 2.5. A character that is no letter adds nothing.
    for (const char c : word) {
        if (is_letter(c)) score += 0.5;
        if (is_vowel(c)) score += 1.0;
    }
    return fixture_number_output("score", score);
}

}  // namespace

FixtureProcedure word_score_procedure() { return {word_score_key, record, word_score}; }

}  // namespace qor::figures::testing

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/tokens.h"
#include "ask/word_tests.h"

namespace {

using qor::ask::AskedPhrase;
using qor::ask::AskedSpan;
using qor::ask::Assignment;
using qor::ask::QuestionToken;
using qor::ask::ScoreMatrix;
using qor::ask::StringSet;
using qor::ask::WeightedWord;
using qor::ask::WeightMap;
using qor::ask::tokenize_question;

using Words = std::vector<std::string>;

// The words of a context list with their weights, written "word:weight" for readable failures.
std::vector<std::string> weighted(const std::vector<WeightedWord>& context) {
    std::vector<std::string> out;
    for (const WeightedWord& entry : context) out.push_back(entry.word + ":" + std::to_string(entry.weight));
    return out;
}

std::string w(std::string_view word, float weight) { return std::string(word) + ":" + std::to_string(weight); }

TEST(WordParts, HyphenPiecesWithoutApostrophesAndOnlyWords) {
    EXPECT_EQ(qor::ask::word_parts(tokenize_question("After-tax cash flow's 12 % of THE year")),
              (Words{"after", "tax", "cash", "flows", "of", "the", "year"}));
    EXPECT_TRUE(qor::ask::word_parts(tokenize_question("12, [1, 2] ?")).empty());
}

TEST(NameWords, UnderscoresAndHyphensSeparateLowerCaseWords) {
    const std::vector<std::pair<std::string_view, Words>> cases = {
        {"loan-to-value_ratio", {"loan", "to", "value", "ratio"}},
        {"present_value", {"present", "value"}},
        {"Net Present Value (NPV)", {"net", "present", "value", "npv"}},
        {"__x__", {"x"}},
        {"don't", {"dont"}},
        {"", {}},
        // Lower-cased before it is cut: a capital I with a dot above becomes "i" and a
        // combining dot, which is no letter.
        {"\xC4\xB0X_rate", {"i", "x", "rate"}},
    };
    for (const auto& [name, words] : cases) EXPECT_EQ(qor::ask::name_words(name), words) << name;
}

TEST(AskedSpan, FromTheLastQuestionVerbToTheSentenceEnd) {
    struct Case {
        std::string_view question;
        std::size_t start;
        std::size_t end;
    };
    const Case cases[] = {
        {"Find the rate of interest.", 0, 5},
        // The later of two question verbs opens the span.
        {"What is the payment if we compute it monthly?", 6, 9},
        // No question verb: the span starts at the question's start and runs to its end.
        {"loan amount for 5000 at 4%", 0, 7},
        // A sentence end before the verb does not end the span; ";" after it does.
        {"Rates rose. Estimate the loss; then stop", 3, 6},
        // A "," is no sentence end here.
        {"what is x, y", 0, 5},
        // A leading "." is not looked at when there is no verb.
        {". rate", 0, 2},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const AskedSpan span = qor::ask::asked_span(tokenize_question(c.question));
        EXPECT_EQ(span.start, c.start) << c.question;
        EXPECT_EQ(span.end, c.end) << c.question;
    }
}

TEST(AskedPhrase, HeadWordsAndComplement) {
    struct Case {
        std::string_view text;
        std::size_t from;
        Words head;
        Words complement;
    };
    const Case cases[] = {
        {"What is the net present value of the project", 1, {"net", "present", "value"}, {"project"}},
        // A stated amount and "%" before the first word are passed over.
        {"the 5 % coupon rate", 0, {"coupon", "rate"}, {}},
        {"' rate of bonds", 0, {"rate"}, {"bonds"}},
        // Any other sign before the first word ends the phrase empty.
        {"( coupon rate", 0, {}, {}},
        {"[1, 2] coupon rate", 0, {}, {}},
        // Once a word is taken, any non-word ends the head.
        {"rate 5 of x", 0, {"rate"}, {}},
        // A connector ends the head once it holds a word; before that only lead words are skipped.
        {"given rate when", 0, {"given", "rate"}, {}},
        {"the value of the bond", 0, {"of", "the", "bond"}, {}},
        // Eight head words at most; the token after the eighth may open the complement.
        {"one two three four five six seven eight of nine",
         0,
         {"one", "two", "three", "four", "five", "six", "seven", "eight"},
         {"nine"}},
        {"one two three four five six seven eight nine of ten",
         0,
         {"one", "two", "three", "four", "five", "six", "seven", "eight"},
         {}},
        // Six complement words at most; fillers are passed over, a connector or a sign ends it.
        {"rate of the project alpha beta gamma delta epsilon zeta",
         0,
         {"rate"},
         {"project", "alpha", "beta", "gamma", "delta", "epsilon"}},
        {"rate for each loan given x", 0, {"rate"}, {"loan"}},
        {"rate of the loan's term, then", 0, {"rate"}, {"loans", "term"}},
        {"rate about", 0, {"rate"}, {}},
        // Phase 1 ending on a connector that is no opener has no complement.
        {"rate with cost", 0, {"rate"}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<QuestionToken> tokens = tokenize_question(c.text);
        const AskedPhrase phrase = qor::ask::asked_phrase(tokens, c.from, tokens.size());
        EXPECT_EQ(phrase.head, c.head) << c.text;
        EXPECT_EQ(phrase.complement, c.complement) << c.text;
    }
}

TEST(AskedPhrase, StopsAtTheGivenEndAndToleratesOneBeyondTheTokens) {
    const std::vector<QuestionToken> tokens = tokenize_question("rate of interest here");
    EXPECT_EQ(qor::ask::asked_phrase(tokens, 0, 1).head, Words{"rate"});
    EXPECT_TRUE(qor::ask::asked_phrase(tokens, 0, 1).complement.empty());
    EXPECT_EQ(qor::ask::asked_phrase(tokens, 0, 3).complement, Words{"interest"});
    EXPECT_EQ(qor::ask::asked_phrase(tokens, 0, 1000).complement, (Words{"interest", "here"}));
    EXPECT_TRUE(qor::ask::asked_phrase(tokens, 4, 1000).head.empty());
}

TEST(AskedWords, AfterTheVerbOrFromTheStartUnlessAnOpeningWord) {
    const std::vector<std::pair<std::string_view, Words>> cases = {
        {"Find the rate of interest.", {"rate"}},
        {"What is the payment if we compute it monthly?", {"it", "monthly"}},
        {"Given a loan of 5000 at 4%, what is the payment?", {"payment"}},
        // Without a question verb, an opening word names no asked quantity.
        {"Given a loan of 5000 at 4%", {}},
        {"Check the rate of 5%", {}},
        {"loan amount for 5000 at 4%", {"loan", "amount"}},
        {"5000 at 4%", {}},
        {"", {}},
        // The verb is the last token: nothing follows it.
        {"rate to find", {}},
    };
    for (const auto& [question, words] : cases) EXPECT_EQ(qor::ask::asked_words(tokenize_question(question)), words) << question;
}

TEST(ContextWords, NearestFirstWeightedByPlaceAndStoppedByValuesAndEnds) {
    struct Case {
        std::string_view question;
        std::size_t position;
        std::size_t span;
        std::vector<std::string> context;
    };
    const Case cases[] = {
        // Backward 1.0, 1.0 then 0.8 (stop words count as seen); forward 1.5 then 0.5.
        {"interest rate of 5 per year", 3, 0, {w("rate", 1.0f), w("interest", 0.8f), w("year", 0.5f)}},
        // The unit tokens after the number are not context.
        {"a loan of 5000 usd over five years", 3, 1, {w("loan", 1.0f), w("five", 0.5f), w("year", 0.5f)}},
        // At the first token there is nothing before; "and", ",", another value stop the walk.
        {"5 years", 0, 0, {w("year", 1.5f)}},
        {"rate and 5 years", 2, 0, {w("year", 1.5f)}},
        {"rate, 5", 2, 0, {}},
        {"3 rate 5 cost 7 tax", 2, 0, {w("rate", 1.0f), w("cost", 1.5f)}},
        {"rate [1, 2] 5 ; cost", 2, 0, {}},
        // Other signs are passed over without counting.
        {"rate: 5 (cost)", 2, 0, {w("rate", 1.0f), w("cost", 1.5f)}},
        // A colon right before the value is its label's; one after the words before it ends
        // them, as a heading's words name the result ("Loan payment: principal 5").
        {"annual rate : 5", 3, 0, {w("rate", 1.0f), w("annual", 1.0f)}},
        {"loan payment: principal 5", 4, 0, {w("principal", 1.0f)}},
        {"loan payment: principal: 5", 5, 0, {w("principal", 1.0f)}},
        {"5 : cost", 0, 0, {w("cost", 1.5f)}},
        // Six words back and three forward at most, counted before stop words are dropped.
        {"red green blue cyan magenta yellow black white 7 red green blue cyan",
         8,
         0,
         {w("white", 1.0f), w("black", 1.0f), w("yellow", 0.8f), w("magenta", 0.8f), w("cyan", 0.8f), w("blue", 0.8f),
          w("red", 1.5f), w("green", 0.5f), w("blue", 0.5f)}},
        {"cost of the a in on at 5", 7, 0, {}},
        // Hyphenated words give their normalised pieces that are not stop words.
        {"after-tax flows 5", 2, 0, {w("flow", 1.0f), w("tax", 1.0f)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weighted(qor::ask::context_words(tokenize_question(c.question), c.position, c.span)), c.context)
            << c.question;
    }
}

TEST(ContextScore, EachWordOnceWithItsFirstWeightAndAFloorOnMapWeights) {
    const std::vector<WeightedWord> context = {{"rate", 1.0f}, {"rate", 0.8f}, {"interest", 0.8f}, {"year", 1.5f}};
    const StringSet known = {"rate", "interest"};
    EXPECT_FLOAT_EQ(qor::ask::context_score(context, known, WeightMap{}), 1.8f);
    const std::vector<WeightedWord> later_heavier = {{"rate", 0.5f}, {"rate", 1.5f}};
    EXPECT_FLOAT_EQ(qor::ask::context_score(later_heavier, known, WeightMap{}), 0.5f);

    WeightMap weights;
    weights.emplace("rate", 2.0f);
    weights.emplace("interest", 0.2f);  // counts as 0.5
    EXPECT_FLOAT_EQ(qor::ask::context_score(context, known, weights), 1.0f * 2.0f + 0.8f * 0.5f);
    WeightMap other;
    other.emplace("cost", 3.0f);  // a map without the word leaves the factor at 1.0
    EXPECT_FLOAT_EQ(qor::ask::context_score(context, known, other), 1.8f);

    EXPECT_EQ(qor::ask::context_score({}, known, weights), 0.0f);
    EXPECT_EQ(qor::ask::context_score(context, StringSet{}, weights), 0.0f);
    EXPECT_EQ(qor::ask::context_score(context, StringSet{"cost"}, weights), 0.0f);
}

TEST(AssignByMargin, PairsOnlyClearWinners) {
    using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
    using Indexes = std::vector<std::size_t>;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string_view name;
        ScoreMatrix scores;
        float margin;
        Pairs pairs;
        Indexes rows_left;
        Indexes columns_left;
    };
    const Case cases[] = {
        // Row 0 is held (1.25 x 0.8 = 1.0 > 0.9), then column 0 (1.25 x 0.9 > 0.1); 0.0 never pairs.
        {"row then column held", {{0.9f, 0.8f}, {0.1f, 0.0f}}, 1.25f, {}, {0, 1}, {0, 1}},
        {"one row", {{0.9f, 0.1f}}, 1.25f, {{0, 0}}, {}, {1}},
        {"zeros", {{0.0f, 0.0f}, {0.0f, 0.0f}}, 1.25f, {}, {0, 1}, {0, 1}},
        // Best first; a closed column still rivals (0.1 in row 1), but too weakly to hold it.
        {"two pairs best first", {{0.2f, 0.9f}, {0.8f, 0.1f}}, 1.25f, {{0, 1}, {1, 0}}, {}, {}},
        // Equal scores: the first cell wins, and a rival exactly at margin x rival = best holds nothing.
        {"tie goes to the first cell", {{0.5f, 0.5f}}, 1.0f, {{0, 0}}, {}, {1}},
        // A held column is never paired afterwards, and stays among the columns left.
        {"held column", {{1.0f, 0.0f}, {0.9f, 0.0f}, {0.0f, 0.5f}}, 1.25f, {{2, 1}}, {0, 1}, {0}},
        // NaN is never best and never a rival.
        {"nan cells", {{nan, 0.5f}, {0.4f, nan}}, 1.25f, {{0, 1}, {1, 0}}, {}, {}},
        {"no rows", {}, 1.25f, {}, {}, {}},
        {"no columns", {{}, {}}, 1.25f, {}, {0, 1}, {}},
    };
    for (const Case& c : cases) {
        const Assignment assignment = qor::ask::assign_by_margin(c.scores, c.margin);
        EXPECT_EQ(assignment.pairs, c.pairs) << c.name;
        EXPECT_EQ(assignment.rows_left, c.rows_left) << c.name;
        EXPECT_EQ(assignment.columns_left, c.columns_left) << c.name;
    }
}

TEST(CountCommon, TextsOfTheFirstSetHeldByTheSecond) {
    EXPECT_EQ(qor::ask::count_common(StringSet{"rate", "cost", "year"}, StringSet{"year", "rate", "loan"}), 2u);
    EXPECT_EQ(qor::ask::count_common(StringSet{}, StringSet{"rate"}), 0u);
    EXPECT_EQ(qor::ask::count_common(StringSet{"Rate"}, StringSet{"rate"}), 0u);
}

}  // namespace

/*
 * Tests for term expansion, capability scoring, whole-query search, snippets and the JSON output,
 * run against small indexes built with the fixture. A query is split into words; expand_term maps
 * each word to weighted vocabulary words; score_capabilities multiplies group weights by word
 * weights and adds a bonus for name coverage; search_results adds whole-query bonuses, a snippet
 * and the limit; search_results_json serialises the results. The hand-worked tests check exact
 * floats and rounded JSON scores, and the random and hostile tests check rules and robustness over
 * many inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ask/search.h"
#include "json/json.h"
#include "search_fixture.h"

namespace qor::ask {
namespace {

using testing::pack_of;

// Keys in result order, so tests compare the ranking in a single comparison.
std::vector<std::string> keys_of(const std::vector<SearchResult>& results) {
    std::vector<std::string> keys;
    for (const SearchResult& result : results) keys.push_back(result.key);
    return keys;
}

// entry_index points into index.entries, so the hits must come from the same index that is passed
// in.
std::vector<std::string> keys_of(const SearchIndex& index, const std::vector<CapabilityHit>& hits) {
    std::vector<std::string> keys;
    for (const CapabilityHit& hit : hits) keys.push_back(index.entries[hit.entry_index].key);
    return keys;
}

// Each word is written as "word/weight" with two decimals and separated by a blank, so an empty
// expansion gives "".
std::string expansion_text(const TermExpansion& expansion) {
    std::string text;
    for (const WeightedWord& item : expansion) {
        char weight[16];
        std::snprintf(weight, sizeof weight, "%.2f", item.weight);
        text += (text.empty() ? "" : " ") + item.word + "/" + weight;
    }
    return text;
}

// A small catalogue with the kinds of texts the real one has.
const SearchIndex& catalogue() {
    // The index is built once, on first use, and shared by every test. tie_a and tie_b are
    // identical apart from their keys, and theta_decay has a keyword ("afterwards") that only a
    // prefix of "after" reaches.
    static const SearchIndex index = build_search_index(pack_of({
        {.key = "present_value_annuity",
         .name = "Present value of an annuity",
         .topic = "time_value / annuities",
         .keywords = {"annuity", "pv"},
         .input_meanings = {"level payment each period", "interest rate per period", "number of periods"},
         .output_meanings = {"present value"},
         .templates = {"An annuity of {payment} for {periods} periods at {rate} is worth {present_value} today."},
         .questions = {"What is the present value of an annuity paying 100 for 5 years at 4%?"},
         .method = "Discount each level payment at the periodic rate and add them up."},
        {.key = "npv",
         .name = "Net present value",
         .topic = "capital_budgeting / discounted cash flow",
         .keywords = {"npv", "discounting", "dcf"},
         .input_meanings = {"discount rate", "cash flows from time 0"},
         .output_meanings = {"net present value"},
         .templates = {"The NPV at {rate} is {npv}."},
         .questions = {"Find the NPV of [-1000, 300, 400, 500] at 10%."},
         .method = "Sum of each cash flow discounted to time 0."},
        {.key = "after_tax_cost_of_debt",
         .name = "After-tax cost of debt",
         .topic = "corporate finance / cost of capital",
         .keywords = {"tax shield", "kd"},
         .input_meanings = {"pre-tax cost of debt", "tax rate"},
         .method = "Multiply the pre-tax cost by one minus the tax rate."},
        {.key = "theta_decay",
         .name = "Theta of an option",
         .topic = "derivatives / greeks",
         .keywords = {"time decay", "paid afterwards"},
         .method = "Black-Scholes theta per year."},
        {.key = "tie_b", .name = "Widget gauge", .method = "gauge"},
        {.key = "tie_a", .name = "Widget gauge", .method = "gauge"},
    }));
    return index;
}

// Three procedures whose scores can be worked out by hand: a word in one entry weighs
// ln 4 = 1.3862944, in two ln 2.5 = 0.91629076.
const SearchIndex& hand_index() {
    // With three entries a word weighs ln(1 + 3 / df): ln 4 for gamma, ln 2.5 for alpha and
    // widget, which each occur in two entries.
    static const SearchIndex index = build_search_index(pack_of({
        {.key = "aa", .name = "Alpha widget"},
        {.key = "bb", .name = "Alpha", .keywords = {"widget"}},
        {.key = "cc", .name = "Gamma"},
    }));
    return index;
}

TEST(ExpandTerm, ExactPrefixAndNearMatches) {
    const std::string long_a = std::string(40, 'a') + "x";
    const std::string long_b = std::string(40, 'a') + "y";
    // The list is kept sorted, as an index's vocabulary is.
    const std::vector<std::string> vocabulary = {
        "annual", "annuity", "discount", "long_placeholder", long_b, "nper", "np", "npv", "period", "rat", "rate", "rates",
        "theory", "theta", "x", "xa",
    };
    const struct {
        std::string word;
        bool prefix;
        std::string expected;
    } cases[] = {
        {"annuity", false, "annuity/1.00"},
        {"np", true, "np/1.00 nper/0.85 npv/0.85"},
        {"np", false, "np/1.00"},  // a finished two-character word stands for itself only
        {"the", true, "theory/0.85 theta/0.85"},
        {"the", false, "theory/0.70 theta/0.70"},
        {"x", true, "x/1.00"},            // one character: exact only
        {"rat", false, "rat/1.00 rate/0.70 rates/0.70"},
        {"rta", false, ""},               // three characters: no edit-distance matches
        {"anuity", false, "annuity/0.65"},  // one letter missing
        {"perxxd", false, ""},            // six characters, two edits away
        {"discont", false, "discount/0.65"},
        {"discuont", false, "discount/0.50"},  // eight characters, two neighbours swapped
        {long_a, false, long_b + "/0.65"},     // equal in the first 40 characters
        {"nothing", true, ""},
    };
    // The cases show the rules: an exact word weighs 1.00; a longer word starting with the query
    // weighs 0.85 while typing or 0.70 when finished, and needs more than one or two characters;
    // above three characters, one edit gives 0.65 and, from seven characters, two edits give 0.50.
    for (const auto& c : cases) {
        EXPECT_EQ(expansion_text(expand_term(vocabulary, c.word, c.prefix)), c.expected) << c.word << " " << c.prefix;
    }
    EXPECT_TRUE(expand_term({}, "annuity", true).empty());
}

// The plain Levenshtein distance on code points, every cell computed.
std::size_t edit_distance(const std::u32string& a, const std::u32string& b) {
    // Row i, column j holds the distance between the first i code points of a and the first j of
    // b.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The three choices are deletion, insertion and substitution; a swap of neighbours
            // therefore costs 2.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        }
    }
    return d[a.size()][b.size()];
}

// The near matches agree with the plain distance on random words over a small alphabet
// (ASCII and two-byte letters), where many words lie one or two edits apart.
TEST(ExpandTerm, NearMatchesAgreeWithThePlainDistance) {
    // "é" is two bytes in UTF-8, so counting bytes instead of code points would change lengths and
    // distances.
    const std::u32string alphabet = U"abcé";
    // A fixed seed makes every run draw the same words.
    std::mt19937 random(3);
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1), length(1, 10);
    const auto random_word = [&] {
        std::u32string word;
        for (std::size_t n = length(random); n > 0; --n) word += alphabet[letter(random)];
        return word;
    };
    const auto utf8 = [](const std::u32string& word) {
        std::string text;
        // "é" is the only letter outside ASCII, so these are the only two cases.
        for (const char32_t c : word) text += c == U'é' ? "é" : std::string(1, static_cast<char>(c));
        return text;
    };
    std::vector<std::string> vocabulary;
    std::vector<std::u32string> wide;
    for (int i = 0; i < 300; ++i) wide.push_back(random_word());
    // Sorting by code point matches the byte order of the UTF-8 words here, because the lead byte
    // of "é" is above every ASCII letter; duplicates are removed.
    std::sort(wide.begin(), wide.end());
    wide.erase(std::unique(wide.begin(), wide.end()), wide.end());
    for (const auto& word : wide) vocabulary.push_back(utf8(word));

    for (int trial = 0; trial < 300; ++trial) {
        const std::u32string query = random_word();
        const std::string q = utf8(query);
        const bool prefix = trial % 2 == 0;
        std::map<std::string, float> expected;
        for (std::size_t v = 0; v < wide.size(); ++v) {
            const std::string& candidate = vocabulary[v];
            // The rules again, in priority order: an exact match, then a prefix match, then edit
            // distance on code points with a bound of 1 below seven code points and 2 from seven
            // up.
            if (candidate == q) {
                expected[candidate] = 1.0f;
            } else if (candidate.size() > q.size() && candidate.starts_with(q) && query.size() > (prefix ? 1 : 2)) {
                expected[candidate] = prefix ? 0.85f : 0.7f;
            } else if (query.size() > 3) {
                const std::size_t d = edit_distance(query, wide[v]);
                const std::size_t bound = query.size() < 7 ? 1 : 2;
                if (d <= bound) expected[candidate] = d <= 1 ? 0.65f : 0.5f;
            }
        }
        const TermExpansion got = expand_term(vocabulary, q, prefix);
        // expand_term keeps only forty words, so the full map is compared only when no cut can
        // apply.
        if (expected.size() <= 40) {
            std::map<std::string, float> actual;
            for (const WeightedWord& item : got) actual[item.word] = item.weight;
            EXPECT_EQ(actual, expected) << q;
        }
        // Words are ordered by weight, highest first, with equal weights in word order.
        EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), [](const WeightedWord& a, const WeightedWord& b) {
            return a.weight > b.weight || (a.weight == b.weight && a.word < b.word);
        })) << q;
    }
}

TEST(ExpandTerm, KeepsTheFortyBest) {
    std::vector<std::string> vocabulary;
    // "ab" and the fifty words "ab10" to "ab59", sorted.
    for (int i = 10; i < 60; ++i) vocabulary.push_back("ab" + std::to_string(i));
    vocabulary.push_back("ab");
    std::sort(vocabulary.begin(), vocabulary.end());
    const TermExpansion expansion = expand_term(vocabulary, "ab", true);
    ASSERT_EQ(expansion.size(), 40u);
    EXPECT_EQ(expansion[0].word, "ab");
    EXPECT_EQ(expansion[0].weight, 1.0f);
    EXPECT_EQ(expansion[1].word, "ab10");
    // The exact "ab" plus the 39 prefix matches "ab10" to "ab48" fill the forty places; "ab49"
    // onwards is cut.
    EXPECT_EQ(expansion[39].word, "ab48");
}

TEST(ScoreCapabilities, GroupWeightsTimesWordWeightsThenNameCoverage) {
    const SearchIndex& index = hand_index();
    // "alpha" exactly and "widget" by a prefix: aa leads on base score, but bb's name is
    // all exact words and overtakes it.
    const std::vector<TermExpansion> terms = {{{"alpha", 1.0f}}, {{"widget", 0.7f}}};
    const std::vector<CapabilityHit> hits = score_capabilities(index, terms);
    ASSERT_EQ(keys_of(index, hits), (std::vector<std::string>{"bb", "aa"}));
    // bb: 4.0 × 0.91629 + 3.0 × 0.91629 × 0.7 = 5.5894, plus 4.0 because exact words carry its
    // whole name weight. aa: 4.0 × 0.91629 × 1.7 = 6.2308, plus 4.0 × one half = 2.0.
    EXPECT_EQ(hits[0].score, 9.589373588562012f);
    EXPECT_EQ(hits[1].score, 8.2307767868042f);

    // No exact word: base scores only. A term given twice counts twice; a term that reaches
    // nothing, or whose weight is NaN, adds nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<TermExpansion> twice = {{{"widget", 0.7f}}, {{"nowhere", 1.0f}}, {{"widget", 0.7f}}, {},
                                              {{"alpha", nan}}};
    const std::vector<CapabilityHit> twice_hits = score_capabilities(index, twice);
    ASSERT_EQ(keys_of(index, twice_hits), (std::vector<std::string>{"aa", "bb"}));
    // aa: 2 × 4.0 × 0.91629 × 0.7 = 5.1312; bb: 2 × 3.0 × 0.91629 × 0.7 = 3.8484.
    EXPECT_EQ(twice_hits[0].score, 5.131227970123291f);
    EXPECT_EQ(twice_hits[1].score, 3.848421096801758f);

    EXPECT_TRUE(score_capabilities(index, {}).empty());
    EXPECT_TRUE(score_capabilities(SearchIndex{}, terms).empty());
    // An empty term list, an empty index and terms that reach no entry all give no hits.
    EXPECT_TRUE(score_capabilities(index, std::vector<TermExpansion>{{{"nowhere", 1.0f}}}).empty());
}

TEST(ScoreCapabilities, EqualScoresInKeyOrder) {
    const SearchIndex& index = catalogue();
    const std::vector<TermExpansion> terms = {{{"widget", 1.0f}}};
    // tie_b comes before tie_a in the pack, but equal scores are ordered by key, both in scoring
    // and in search_results.
    EXPECT_EQ(keys_of(index, score_capabilities(index, terms)), (std::vector<std::string>{"tie_a", "tie_b"}));
    EXPECT_EQ(keys_of(search_results(index, "widget gauge", 60)), (std::vector<std::string>{"tie_a", "tie_b"}));
}

TEST(SearchCapabilities, HandWorkedScoresAndJson) {
    // "widget": aa gets 4.0 x ln 2.5, +2.0 for the exact word covering half its name's
    // weight, +1.5 for covering one of its two name words, +3.0 as the query is in its name.
    EXPECT_EQ(search_results_json(search_results(hand_index(), "widget", 60)),
              R"([{"key":"aa","name":"Alpha widget","kind":"procedure","topic":"other","score":10.165,"snippet":""},)"
              R"({"key":"bb","name":"Alpha","kind":"procedure","topic":"other","score":2.749,"snippet":""}])");
}

TEST(SearchCapabilities, QueriesWithoutTermsGiveNothing) {
    // A query whose words are stop words, digits, symbols, unknown words or the finished "np"
    // (which matches only an identical word, and the catalogue has none) gives no results.
    for (const std::string_view query : {"", "   ", "the ", "of the and ", "12 + 3 = ?", "zzzz qqqq", "np ", "\t\n"}) {
        EXPECT_TRUE(search_results(catalogue(), query, 60).empty()) << query;
    }
    EXPECT_EQ(search_results_json({}), "[]");
}

TEST(SearchCapabilities, WhatTheQueryFinds) {
    const struct {
        std::string_view query;
        std::string first;
    } cases[] = {
        {"the", "theta_decay"},           // a stop word still being typed begins "theta"
        {"np", "npv"},                    // still being typed: "npv"
        {"annuities", "present_value_annuity"},
        {"anuity ", "present_value_annuity"},
        {"Present Value of", "present_value_annuity"},  // ties with npv but for the name bonus
        {"after-tax", "after_tax_cost_of_debt"},
        {"after-tax ", "after_tax_cost_of_debt"},
        {"DCF", "npv"},
        {"discuonted cash", "npv"},
        {"afterwards ", "theta_decay"},
    };
    for (const auto& c : cases) {
        // Without a trailing blank, the last word is read as still being typed, which allows
        // shorter prefix matches.
        const auto results = search_results(catalogue(), c.query, 60);
        ASSERT_FALSE(results.empty()) << c.query;
        EXPECT_EQ(results[0].key, c.first) << c.query;
    }
    // The hyphen pieces of "after-tax" are terms of their own, the stop word "after" too:
    // as a finished prefix it reaches "afterwards".
    const auto pieces = keys_of(search_results(catalogue(), "after-tax ", 60));
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), "theta_decay"), pieces.end());
}

TEST(SearchCapabilities, KeyAndNameBonuses) {
    // The score of one key in the results, or -1 if the key is missing.
    const auto score = [](std::string_view query, std::string_view key) {
        for (const SearchResult& result : search_results(catalogue(), query, 60)) {
            if (result.key == key) return result.score;
        }
        return -1.0f;
    };
    // The same terms in another order: only the whole-query bonuses differ.
    EXPECT_EQ(score("present value annuity ", "present_value_annuity"),
              score("annuity value present ", "present_value_annuity") + 10.0f);
    // Case does not change the score.
    EXPECT_EQ(score("PRESENT value ANNUITY ", "present_value_annuity"),
              score("present value annuity ", "present_value_annuity"));
    // Reordering "cost of debt" costs 3.0, since only the ordered words appear in the name
    // "After-tax cost of debt".
    EXPECT_EQ(score("cost of debt ", "after_tax_cost_of_debt"), score("debt of cost ", "after_tax_cost_of_debt") + 3.0f);
}

TEST(SearchCapabilities, OnlyTheFirstTwelveWordsCount) {
    // Each piece is two letters, so while typing or finished, none reaches a catalogue word.
    const std::string filler = "qa qb qc qd qe qf qg qh qi qj qk ";  // eleven words that match nothing
    const struct {
        std::string query;
        bool found;
    } cases[] = {
        {filler + "annuity", true},
        {filler + "qz annuity", false},      // the thirteenth word is dropped
        {filler + "np more words", true},    // the twelfth word is the one still being typed
        {filler + "np more words ", false},  // ... unless the query ends in white space
    };
    // Only whether the result list is empty is checked.
    for (const auto& c : cases) EXPECT_EQ(!search_results(catalogue(), c.query, 60).empty(), c.found) << c.query;
}

TEST(SearchCapabilities, LimitCutsTheList) {
    EXPECT_EQ(search_results(catalogue(), "rate", 1).size(), 1u);
    EXPECT_EQ(search_results(catalogue(), "rate", 0).size(), 0u);
    const auto all = search_results(catalogue(), "rate", 60);
    EXPECT_GE(all.size(), 3u);
    // The limit cuts the full ranking from the top, without reordering it.
    EXPECT_EQ(keys_of(search_results(catalogue(), "rate", 2)), (std::vector<std::string>{all[0].key, all[1].key}));
}

TEST(SearchCapabilities, SnippetIsTheFirstPhraseSharingAWord) {
    // "gamma " plus 194 letters is 200 characters; "delta " plus 154 letters is exactly 160.
    const std::string long_text = "gamma " + std::string(194, 'g');                // 200 characters
    const std::string exact_text = "delta " + std::string(154, 'd');               // 160 characters
    std::string accented = "epsilon ";
    // 8 ASCII characters plus 192 "é" make 200 code points but 392 bytes.
    for (int i = 0; i < 192; ++i) accented += "é";                                 // 200 characters
    const SearchIndex index = build_search_index(pack_of({
        {.key = "snippets",
         .name = "Snippet tester",
         .templates = {"Alpha beta.", long_text, accented},
         .questions = {exact_text},
         .method = "The method says omega."},
    }));
    const auto snippet = [&](std::string_view query) { return search_results(index, query, 1).at(0).snippet; };
    EXPECT_EQ(snippet("beta alpha"), "Alpha beta.");
    // A phrase longer than 160 characters is cut to 160 and "…" is appended.
    EXPECT_EQ(snippet("gamma"), long_text.substr(0, 160) + "…");
    EXPECT_EQ(snippet("delta"), exact_text);
    std::string accented_cut = "epsilon ";
    for (int i = 0; i < 152; ++i) accented_cut += "é";
    // 8 + 152 = 160 code points are kept, so the cut counts code points and does not split an "é".
    EXPECT_EQ(snippet("epsilon"), accented_cut + "…");
    EXPECT_EQ(snippet("omega"), "The method says omega.");  // the method is the last phrase
    EXPECT_EQ(snippet("tester"), "The method says omega.");  // no phrase shares a word: the description
    EXPECT_EQ(snippet("alp"), "Alpha beta.");                 // expanded words count
}

TEST(SearchResultsJson, ScoresRoundedToThreeDecimalsFromTheFloat) {
    const struct {
        float score;
        std::string_view text;
    } cases[] = {
        {12.0f, "12.0"},   {3.14159f, "3.142"},    {0.0005f, "0.001"},
        {2.0005f, "2.0"},  // stored as 2.0004999637...
        {0.0004f, "0.0"},  {123456.789f, "123456.789"}, {1e20f, "1.0000000200408773e+20"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto& c : cases) {
        // The fields in order: key, name, kind, topic, score, snippet.
        const SearchResult result{"k", "n", "procedure", "t", c.score, "s"};
        EXPECT_EQ(search_results_json(std::span(&result, 1)),
                  std::string(R"([{"key":"k","name":"n","kind":"procedure","topic":"t","score":)") + std::string(c.text) +
                      R"(,"snippet":"s"}])")
            << c.score;
    }
    // Quotes, backslashes, line breaks, a control byte and non-ASCII text must come back unchanged
    // through the JSON parser.
    const SearchResult escaped{"a\"b", "line\nbreak\\", "formula", "t/é", 1.0f, "x…\x01"};
    const auto parsed = json::parse_json(search_results_json(std::span(&escaped, 1)));
    ASSERT_TRUE(parsed.has_value());
    const json::JsonValue& object = parsed->items().at(0);
    EXPECT_EQ(object.find("key")->as_string(), "a\"b");
    EXPECT_EQ(object.find("name")->as_string(), "line\nbreak\\");
    EXPECT_EQ(object.find("snippet")->as_string(), "x…\x01");
}

TEST(SearchCapabilities, ThroughTheSharedIndexOfAPack) {
    const pack::ModelPack pack = pack_of({{.key = "npv", .name = "Net present value", .method = "Sum of discounted flows."}},
                                         "search-through-cache");
    // No match gives the empty array "[]".
    EXPECT_EQ(search_capabilities(pack, "energy", 1), "[]");
    // The result through the cached pack index equals a search on a freshly built index.
    EXPECT_EQ(search_capabilities(pack, "present", 60),
              search_results_json(search_results(build_search_index(pack), "present", 60)));
    // One entry: every word weighs ln 2. 4.0 x ln 2 for the name group, +2.0 as the exact word
    // carries half the name's weight, +1.5 for one of two name words, +3.0 for the name bonus.
    EXPECT_EQ(search_capabilities(pack, "present", 60),
              R"([{"key":"npv","name":"Net present value","kind":"procedure","topic":"other","score":9.273,)"
              R"("snippet":"Sum of discounted flows."}])");
}

// Whatever is typed, the answer is a JSON array, never a crash (the sanitizer build runs
// these too).
TEST(SearchCapabilities, HostileQueriesGiveAnArray) {
    std::string words;
    // Ten thousand words, far past the twelve that count.
    for (int i = 0; i < 10000; ++i) words += "annuity" + std::to_string(i % 7) + " ";
    std::string controls;
    // Every control byte from 0 to 31, NUL included, repeated.
    for (int i = 0; i < 2000; ++i) controls += static_cast<char>(i % 32);
    std::string hyphens;
    for (int i = 0; i < 100; ++i) hyphens += "an-";
    const std::string queries[] = {
        std::string(2000, '['),
        std::string(2000, '('),
        std::string(1000, '[') + std::string(1000, ']'),
        controls,
        "\xff\xfe annuity \xc3 \xe2\x82 \xed\xa0\x80 npv",
        std::string(5000, '\x80'),
        words,
        hyphens,
        std::string(3000, 'a'),
        "annuity" + std::string(3000, '\'') + "rate",
        std::string("nul\0byte annuity", 16),
        "𝛼𝛽 ΣΣΣ σ µ Δ annuities",
    };
    for (const std::string& query : queries) {
        for (const bool open : {false, true}) {
            // Each query is tried with its last word open and closed, which covers both the prefix
            // and the finished expansion.
            const std::string text = open ? query : query + " ";
            const auto parsed = json::parse_json(search_results_json(search_results(catalogue(), text, 60)));
            ASSERT_TRUE(parsed.has_value()) << query.substr(0, 40);
            EXPECT_TRUE(parsed->is_array());
        }
    }
}

}  // namespace
}  // namespace qor::ask

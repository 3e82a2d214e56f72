/*
 * Checks the ordering helpers of qor::ask. Text sorts use unsigned byte order. Pair and
 * table-entry sorts go by key, then by value texts. Rank sorts go descending by score, weight or
 * count, with ties broken by text and then by input order. Float sorts put infinities at the ends,
 * keep signed zeros equal and send NaNs last. Fixed inputs with known results pin each order, and
 * seeded random runs compare the insertion sorts with the general sorts, and the plain float sort
 * with the sample sort. Records carry a tag with their input index, so tie order and lost or
 * duplicated elements can be read back after sorting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ask/orderings.h"

namespace qor::ask {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
// A quiet NaN is unequal to everything, itself included, so the NaN test finds it with std::isnan
// and never with ==.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Stand-ins for the records of other modules; `tag` shows where an element started.
struct Reading {
    std::string key;
    float score = 0.0f;
    // The input index of the element. The expected tag lists below are read against it to check
    // tie order.
    int tag = 0;
};

struct WeightedWord {
    std::string word;
    float weight = 0.0f;
};

struct Sample {
    double position = 0.0;
    int tag = 0;
};

// Gives each element's tag in its current order, so a test can compare an order without comparing
// whole records.
template <class T>
std::vector<int> tags(const std::vector<T>& list) {
    std::vector<int> out;
    for (const T& element : list) out.push_back(element.tag);
    return out;
}

// The expected list is plain unsigned byte order. The empty string comes first. Uppercase comes
// before '_', which comes before lowercase, as in ASCII. A prefix comes before its extensions, so
// "ab" precedes "abc". "é", whose UTF-8 bytes are all above 0x7f, comes last.
TEST(TextOrderings, ByteOrderWithoutCaseFoldingOrLocale) {
    const std::vector<std::string> input = {"abd", "é", "alpha", "abc", "Zeta", "ab", "", "z", "_x", "\x7f", "a"};
    const std::vector<std::string> expected = {"", "Zeta", "_x", "a", "ab", "abc", "abd", "alpha", "z", "\x7f", "é"};

    std::vector<std::string> general = input;
    sort_strings(general);
    EXPECT_EQ(general, expected);

    std::vector<std::string> short_list = input;
    insertion_sort_strings(short_list);
    EXPECT_EQ(short_list, expected);

    // The pointer and reference_wrapper overloads must order by the text they refer to, not by
    // address. Both refer into input, which stays alive and unchanged through the checks below.
    std::vector<const std::string*> pointers;
    for (const std::string& text : input) pointers.push_back(&text);
    sort_string_refs(pointers);
    std::vector<std::reference_wrapper<const std::string>> wrappers(input.begin(), input.end());
    sort_string_refs(wrappers);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(*pointers[i], expected[i]);
        EXPECT_EQ(wrappers[i].get(), expected[i]);
    }
}

// Only adjacent repeats are removed. In {a,a,b,a,a} the second run of "a" survives because "b"
// separates it. Empty strings are ordinary values, and an empty list stays empty.
TEST(TextOrderings, DedupKeepsTheFirstOfEachRun) {
    const struct {
        std::vector<std::string> input;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {}},
        {{"a"}, {"a"}},
        {{"a", "a", "b", "a", "a"}, {"a", "b", "a"}},
        {{"", "", "x", "x", "x", "y"}, {"", "x", "y"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts = c.input;
        dedup_strings(texts);
        EXPECT_EQ(texts, c.expected);
    }
}

// The first text decides, then the second. The two "x" pairs are told apart by "a" < "b", and "*"
// leads because its byte is below every letter.
TEST(PairOrderings, FirstThenSecondText) {
    using Pair = std::pair<std::string, std::string>;
    const std::vector<Pair> input = {{"x", "b"}, {"x", "a"}, {"vector", "number"}, {"number", "number"}, {"*", "all"}};
    const std::vector<Pair> expected = {{"*", "all"}, {"number", "number"}, {"vector", "number"}, {"x", "a"}, {"x", "b"}};
    std::vector<Pair> general = input;
    sort_string_pairs(general);
    EXPECT_EQ(general, expected);
    std::vector<Pair> short_list = input;
    insertion_sort_string_pairs(short_list);
    EXPECT_EQ(short_list, expected);
}

// An unordered_map iterates in no fixed order, so sorting pointers to its entries must fix it. The
// result is "K", "k1", "k10", "k2", because byte order puts "k10" before "k2" since '1' < '2'.
TEST(PairOrderings, TableEntriesByKeyThenBothValueTexts) {
    using Value = std::pair<std::string, std::string>;
    const std::unordered_map<std::string, Value> table = {
        {"k2", {"a", "a"}}, {"k1", {"b", "a"}}, {"k10", {"a", "z"}}, {"K", {"z", "z"}}};
    std::vector<const std::pair<const std::string, Value>*> entries;
    for (const auto& entry : table) entries.push_back(&entry);
    sort_map_entries(entries);
    std::vector<std::string> keys;
    for (const auto* entry : entries) keys.push_back(entry->first);
    EXPECT_EQ(keys, (std::vector<std::string>{"K", "k1", "k10", "k2"}));

    // Entries held as (key, value) references, equal keys told apart by the value texts.
    const std::string key = "same";
    // With one shared key, the value pairs decide, first text then second: (a,c) < (b,a) < (b,b).
    // The check compares value addresses to see which entry landed where.
    const Value v1 = {"b", "b"}, v2 = {"a", "c"}, v3 = {"b", "a"};
    std::vector<std::pair<const std::string*, const Value*>> refs = {{&key, &v1}, {&key, &v2}, {&key, &v3}};
    sort_map_entries(refs);
    EXPECT_EQ(refs[0].second, &v2);
    EXPECT_EQ(refs[1].second, &v3);
    EXPECT_EQ(refs[2].second, &v1);
}

TEST(RankOrderings, ReadingsByScoreThenKeyThenInputOrder) {
    std::vector<Reading> readings = {
        {"abd", 2.0f, 0}, {"alpha", 2.0f, 1}, {"ab", 2.0f, 2}, {"abc", 2.0f, 3},  {"Zeta", 2.0f, 4},
        {"top", 9.5f, 5}, {"ab", 2.0f, 6},    {"low", 0.5f, 7}, {"ab", -0.0f, 8}, {"ab", 0.0f, 9},
    };
    // Expected order by tag: 9.5 first (5). Then the 2.0 scores by key in byte order: "Zeta" (4),
    // "ab" (2, then 6 by input order), "abc", "abd", "alpha". Then 0.5 (7). Last, -0.0 and 0.0,
    // which compare equal and so keep input order 8, 9.
    sort_readings(readings, &Reading::score, &Reading::key);
    EXPECT_EQ(tags(readings), (std::vector<int>{5, 4, 2, 6, 3, 0, 1, 7, 8, 9}));
}

TEST(RankOrderings, WeightedWordsByWeightThenWord) {
    std::vector<WeightedWord> words = {{"rates", 0.85f}, {"rate", 1.0f}, {"rat", 0.85f}, {"rat", 0.5f}, {"ra", 0.85f}};
    // Weight goes descending, then word ascending. The three 0.85 words come as "ra", "rat",
    // "rates", and the two "rat" entries are split by weight.
    sort_weighted_words(words);
    std::vector<std::string> order;
    // std::to_string writes six decimals, so cutting to four characters turns 0.85f into "0.85"
    // and hides its float rounding.
    for (const auto& w : words) order.push_back(w.word + "/" + std::to_string(w.weight).substr(0, 4));
    EXPECT_EQ(order, (std::vector<std::string>{"rate/1.00", "ra/0.85", "rat/0.85", "rates/0.85", "rat/0.50"}));
}

TEST(RankOrderings, CountsDescendingKeepInputOrderOnTies) {
    const std::string p = "p", q = "q", r = "r";
    std::vector<std::pair<std::uint64_t, const std::string*>> candidates = {{2, &p}, {3, &q}, {2, &r}};
    // Equal counts keep input order: p and r both have 2 and stay p, r after q's 3.
    sort_by_count_desc(candidates);
    EXPECT_EQ(candidates, (std::vector<std::pair<std::uint64_t, const std::string*>>{{3, &q}, {2, &p}, {2, &r}}));

    // A count above the range of a signed integer still compares as unsigned.
    std::vector<std::pair<std::uint64_t, std::string>> names = {
        {1, "one"}, {std::uint64_t{1} << 63, "huge"}, {0, "none"}, {1, "uno"}};
    // "one" and "uno" are in order both by input and by text, so this case does not tell which
    // tiebreak is used. It only shows that 1 << 63 ranks highest.
    sort_counted_names(names);
    EXPECT_EQ(names, (std::vector<std::pair<std::uint64_t, std::string>>{
                         {std::uint64_t{1} << 63, "huge"}, {1, "one"}, {1, "uno"}, {0, "none"}}));

    std::vector<Sample> figures = {{1.0, 0}, {2.0, 1}, {1.0, 2}, {inf, 3}, {1.0, 4}};
    // Descending by the chosen member: infinity (3) first, then 2.0 (1), then the three 1.0
    // samples in input order 0, 2, 4.
    sort_figure_candidates(figures, &Sample::position);
    EXPECT_EQ(tags(figures), (std::vector<int>{3, 1, 0, 2, 4}));
}

TEST(FloatOrderings, InfinitiesAtTheEndsAndSignedZerosEqual) {
    std::vector<double> values = {0.0, inf, -1.5, -0.0, -inf, 2.0, 0.0};
    // Signed zeros compare equal, so the sort must keep the input order of the three zeros.
    // signbit is the only way to see which zero ended up where.
    sort_floats(values);
    ASSERT_EQ(values.size(), 7u);
    EXPECT_EQ(values[0], -inf);
    EXPECT_EQ(values[1], -1.5);
    EXPECT_FALSE(std::signbit(values[2]));  // the first 0.0 of the input
    EXPECT_TRUE(std::signbit(values[3]));   // then -0.0
    EXPECT_FALSE(std::signbit(values[4]));
    EXPECT_EQ(values[5], 2.0);
    EXPECT_EQ(values[6], inf);

    std::vector<Sample> samples = {{0.0, 0}, {inf, 1}, {-0.0, 2}, {-inf, 3}, {0.0, 4}};
    // Ascending with -inf first and inf last, and the zeros at tags 0, 2 and 4 in input order.
    sort_sweep_samples(samples, &Sample::position);
    EXPECT_EQ(tags(samples), (std::vector<int>{3, 0, 2, 4, 1}));
    // sort_root_samples takes a key function instead of a member pointer. It runs here on an
    // already sorted list and must leave it unchanged.
    sort_root_samples(samples, [](const Sample& s) { return s.position; });
    EXPECT_EQ(tags(samples), (std::vector<int>{3, 0, 2, 4, 1}));
}

// A NaN goes after every number in each direction and nothing is lost or duplicated;
// long lists with NaNs run under the sanitizers in the Debug build.
TEST(FloatOrderings, NaNsKeepEveryElementAndGoLast) {
    // A fixed seed makes every run repeat. Three picks in ten give NaN, inf or -inf; the rest give
    // half-integers from -4.5 to 4.5, so ties are frequent.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 9);
    for (const std::size_t size : {std::size_t{2}, std::size_t{17}, std::size_t{300}, std::size_t{2000}}) {
        std::vector<Sample> samples;
        for (std::size_t i = 0; i < size; ++i) {
            const int p = pick(random);
            const double value = p == 0 ? nan : p == 1 ? inf : p == 2 ? -inf : static_cast<double>(pick(random)) - 4.5;
            samples.push_back({value, static_cast<int>(i)});
        }
        std::vector<Sample> ascending = samples;
        sort_sweep_samples(ascending, &Sample::position);
        std::vector<Sample> descending = samples;
        sort_figure_candidates(descending, &Sample::position);

        // Sorting the tags and finding exactly 0..size-1 shows nothing was lost or duplicated.
        // After that, everything from the first NaN to the end must be NaN.
        for (const auto* sorted : {&ascending, &descending}) {
            std::vector<int> seen = tags(*sorted);
            std::sort(seen.begin(), seen.end());
            for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(seen[i], static_cast<int>(i));
            const auto first_nan = std::find_if(sorted->begin(), sorted->end(),
                                                [](const Sample& s) { return std::isnan(s.position); });
            EXPECT_TRUE(std::all_of(first_nan, sorted->end(), [](const Sample& s) { return std::isnan(s.position); }));
        }
        // Up to the first NaN, positions must not decrease, and equal positions must keep rising
        // tags, which means the ascending sort is stable.
        for (std::size_t i = 1; i < size && !std::isnan(ascending[i].position); ++i) {
            ASSERT_LE(ascending[i - 1].position, ascending[i].position);
            if (ascending[i - 1].position == ascending[i].position) {
                ASSERT_LT(ascending[i - 1].tag, ascending[i].tag);
            }
        }
        // The same stability check for the descending sort, where positions must not increase.
        for (std::size_t i = 1; i < size && !std::isnan(descending[i].position); ++i) {
            ASSERT_GE(descending[i - 1].position, descending[i].position);
            if (descending[i - 1].position == descending[i].position) {
                ASSERT_LT(descending[i - 1].tag, descending[i].tag);
            }
        }

        // The plain sort of the bare values must give the same sequence as the ascending sample
        // sort. NaNs are matched with isnan because NaN != NaN.
        std::vector<double> plain;
        for (const Sample& s : samples) plain.push_back(s.position);
        sort_floats(plain);
        for (std::size_t i = 0; i < size; ++i) {
            const double got = plain[i], want = ascending[i].position;
            ASSERT_TRUE(got == want || (std::isnan(got) && std::isnan(want))) << i;
        }
    }
}

// Short and long lists follow the same order: the insertion sorts and the general sorts
// agree on random lists of texts drawn from a small alphabet (many ties and prefixes).
TEST(TextOrderings, ShortAndLongListsAgree) {
    // The alphabet mixes cases, '_', a two-byte "é" and one raw high byte. Lengths 0 to 3 give
    // many empty strings, duplicates and prefixes.
    std::mt19937 random(11);
    const std::string alphabet[] = {"a", "b", "A", "é", "_", "\xff"};
    std::uniform_int_distribution<int> letter(0, 5), length(0, 3);
    for (const std::size_t size : {std::size_t{2}, std::size_t{20}, std::size_t{21}, std::size_t{400}}) {
        std::vector<std::string> texts;
        std::vector<std::pair<std::string, std::string>> pairs;
        for (std::size_t i = 0; i < size; ++i) {
            std::string a, b;
            for (int n = length(random); n > 0; --n) a += alphabet[letter(random)];
            for (int n = length(random); n > 0; --n) b += alphabet[letter(random)];
            texts.push_back(a);
            pairs.emplace_back(a, b);
        }
        std::vector<std::string> short_texts = texts, general_texts = texts;
        insertion_sort_strings(short_texts);
        sort_strings(general_texts);
        EXPECT_EQ(short_texts, general_texts);
        // An independent check: compare each char as unsigned char. Without the cast, signed char
        // platforms would put "é" and the high byte before ASCII.
        EXPECT_TRUE(std::is_sorted(general_texts.begin(), general_texts.end(),
                                   [](const std::string& x, const std::string& y) {
                                       return std::lexicographical_compare(
                                           x.begin(), x.end(), y.begin(), y.end(),
                                           [](char c, char d) { return static_cast<unsigned char>(c) < static_cast<unsigned char>(d); });
                                   }));

        // Pairs get random second texts too, so ties on the first text are decided by the second
        // in both sorts.
        auto short_pairs = pairs, general_pairs = pairs;
        insertion_sort_string_pairs(short_pairs);
        sort_string_pairs(general_pairs);
        EXPECT_EQ(short_pairs, general_pairs);
    }
}

}  // namespace
}  // namespace qor::ask

/*
 * Tests search_box, which answers a query with at most `limit` SearchHits and keeps its answer in
 * the shared search_box_cache. It also tests make_search_hit, which names a hit from the family
 * index, and sort_search_hits, which orders hits. The cache holds a single answer: storing a query
 * and limit replaces the one before, as the pay and annu tests show. Since that cache is shared,
 * each test searches first to put the state it checks there. The last three tests drive
 * make_search_hit, sort_search_hits and a local SearchBoxCache directly, without searching.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "compute/search_box.h"
#include "compute/search_cache.h"
#include "data/family_index.h"

namespace torvik::compute {
namespace {

std::vector<std::string> keys_of(const std::vector<SearchHit>& hits) {
    std::vector<std::string> keys;
    for (const SearchHit& hit : hits) keys.push_back(hit.key);
    return keys;
}

// Dereferences the lookup unchecked, so it needs the family index to list valmora.
const std::string& model_display() { return data::find_index_model(data::family_index(), "valmora")->display; }

// A query that is only white space, ASCII or Unicode, returns nothing and stores nothing, so the
// "loan" answer is still in the cache afterwards.
TEST(SearchBox, BlankQueriesFindNothingAndLeaveTheKeptAnswer) {
    const std::vector<SearchHit> loan = search_box("loan", 60);
    ASSERT_FALSE(loan.empty());
    // Spaces, tabs and line ends, then no-break, em and ideographic spaces.
    for (const char* blank : {"", " ", "\t\n\r ", "\u00a0", " \u2003\u3000 "}) {
        EXPECT_TRUE(search_box(blank, 60).empty()) << blank;
        const std::optional<std::vector<SearchHit>> kept = search_box_cache().find("loan", 60);
        ASSERT_TRUE(kept) << blank;
        EXPECT_EQ(*kept, loan) << blank;
    }
}

// Leading white space is trimmed before both searching and caching, so "  pay" is kept under
// "pay". Trailing white space stays in the query and in its cache key.
TEST(SearchBox, LeadingWhiteSpaceIsDroppedAndTrailingWhiteSpaceKept) {
    // A word at the end is read as one still being typed unless white space follows it, which
    // scores "pay" higher than "pay ".
    const std::vector<SearchHit> typing = search_box("pay", 60);
    const std::vector<SearchHit> typed = search_box("pay ", 60);
    ASSERT_FALSE(typing.empty());
    ASSERT_FALSE(typed.empty());
    EXPECT_GT(typing.front().score, typed.front().score);
    EXPECT_TRUE(search_box_cache().find("pay ", 60));
    // Storing "pay " replaced the answer for "pay".
    EXPECT_FALSE(search_box_cache().find("pay", 60));

    // No-break and em spaces at the front are dropped as well.
    for (const char* leading : {"  pay", "\tpay", "\u00a0\u2003pay"}) {
        EXPECT_EQ(search_box(leading, 60), typing) << leading;
        EXPECT_TRUE(search_box_cache().find("pay", 60)) << leading;
    }
    EXPECT_EQ(search_box(" pay ", 60), typed);
    EXPECT_TRUE(search_box_cache().find("pay ", 60));
}

TEST(SearchBox, TheFamilyIndexNamesAndPlacesEveryHit) {
    const std::vector<SearchHit> hits = search_box("irr", 60);
    ASSERT_FALSE(hits.empty());
    const SearchHit& irr = hits.front();
    EXPECT_EQ(irr.key, "irr");
    EXPECT_EQ(irr.name, "Internal rate of return");
    EXPECT_EQ(irr.topic, "Capital budgeting");
    EXPECT_EQ(irr.model, "valmora");
    EXPECT_EQ(irr.model_display, model_display());
    for (const SearchHit& hit : hits) {
        // Rebuilding each hit from its model, key and score alone, with no name or topic, gives
        // the same hit, so the family index supplies both.
        EXPECT_EQ(hit, make_search_hit("valmora", hit.key, "", "", hit.score)) << hit.key;
        EXPECT_TRUE(std::isfinite(hit.score) && hit.score > 0.0F) << hit.key;
    }
}

TEST(SearchBox, HitsComeBestFirstAndEqualScoresInKeyOrder) {
    // "inter" scores compound_interest and simple_interest alike, as "pay" does loan_payment
    // and sinking_fund.
    for (const char* query : {"inter", "pay", "loan", "net present value"}) {
        const std::vector<SearchHit> hits = search_box(query, 60);
        ASSERT_FALSE(hits.empty()) << query;
        std::vector<SearchHit> sorted = hits;
        sort_search_hits(sorted);
        // sort_search_hits is the reference order; a search's answer already comes in it.
        EXPECT_EQ(hits, sorted) << query;
    }
    const std::vector<std::string> inter = keys_of(search_box("inter", 60));
    const auto compound = std::ranges::find(inter, "compound_interest");
    ASSERT_NE(compound, inter.end());
    ASSERT_NE(compound + 1, inter.end());
    // The two interest keys score alike, so the key decides: compound_interest sorts before
    // simple_interest.
    EXPECT_EQ(*(compound + 1), "simple_interest");
}

TEST(SearchBox, AnswersAreCutToTheLimit) {
    const std::size_t all = search_box("loan", 60).size();
    ASSERT_GT(all, 3u);
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        // A limit of 0 gives an empty answer, and a limit above the number of hits gives them all.
        EXPECT_EQ(search_box("loan", limit).size(), limit);
    }
    EXPECT_EQ(search_box("loan", 1000).size(), all);
}

TEST(SearchBox, AKeptAnswerIsTheAnswerASearchGives) {
    const std::vector<SearchHit> fresh = search_box("annu", 60);
    ASSERT_FALSE(fresh.empty());
    ASSERT_TRUE(search_box_cache().find("annu", 60));
    EXPECT_EQ(search_box("annu", 60), fresh);
    // Another limit replaces the entry; asking again searches afresh.
    EXPECT_EQ(search_box("annu", 6).size(), std::min<std::size_t>(6, fresh.size()));
    EXPECT_FALSE(search_box_cache().find("annu", 60));
    EXPECT_EQ(search_box("annu", 60), fresh);
}

TEST(SearchBox, QueriesFarPastTheSearchLimitsAnswer) {
    // 10000 bytes of one letter find nothing. About 2000 repetitions of "loan " still find hits,
    // and bytes that are not UTF-8 must not throw.
    EXPECT_EQ(keys_of(search_box(std::string(10'000, 'x'), 60)), std::vector<std::string>{});
    std::string words;
    while (words.size() < 10'000) words += "loan ";
    EXPECT_FALSE(search_box(words, 60).empty());
    // Bytes that are not UTF-8 at all.
    EXPECT_NO_THROW(search_box("\xff\xfe loan \xc3", 60));
}

TEST(SearchBox, CallersOnManyThreadsGetTheAnswersOfOne) {
    const std::vector<const char*> queries = {"loan", "inter", "perp", "amort"};
    std::vector<std::vector<SearchHit>> expected;
    for (const char* query : queries) expected.push_back(search_box(query, 60));
    std::vector<int> mismatches(4, 0);
    {
        std::vector<std::jthread> callers;
        for (std::size_t caller = 0; caller < mismatches.size(); ++caller) {
            callers.emplace_back([&, caller] {
                for (std::size_t round = 0; round < 40; ++round) {
                    // round / 3 keeps each caller on one query for three rounds, so callers
                    // alternate between finding the cached answer and replacing it. For example,
                    // caller 1 in round 7 asks (1 + 2) % 4 = 3, "amort". Each caller counts only
                    // in its own slot.
                    const std::size_t q = (caller + round / 3) % queries.size();
                    if (search_box(queries[q], 60) != expected[q]) ++mismatches[caller];
                }
            });
        }
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// For a key the index lists, its name and topic win over the ones given. Otherwise the given name
// and topic are used, and an empty name becomes the key. A model the index does not list shows its
// id as the display.
TEST(SearchHitNaming, TheFamilyIndexWinsForTheCapabilitiesItLists) {
    const std::string display = model_display();
    const struct {
        const char* model;
        const char* key;
        const char* name;
        const char* topic;
        SearchHit expected;
    } cases[] = {
        {"valmora", "irr", "IRR", "Elsewhere",
         {"irr", "Internal rate of return", "Capital budgeting", display, "valmora", 2.5F}},
        {"valmora", "irr", "", "", {"irr", "Internal rate of return", "Capital budgeting", display, "valmora", 2.5F}},
        {"valmora", "no_such_capability", "Some capability", "Some topic",
         {"no_such_capability", "Some capability", "Some topic", display, "valmora", 2.5F}},
        {"valmora", "no_such_capability", "", "", {"no_such_capability", "no_such_capability", "", display, "valmora", 2.5F}},
        // A model the index does not list is named by its id and finds no titles.
        {"other", "irr", "", "Some topic", {"irr", "irr", "Some topic", "other", "other", 2.5F}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(make_search_hit(c.model, c.key, c.name, c.topic, 2.5F), c.expected) << c.model << "/" << c.key;
    }
}

// Name equals the key, the topic is empty, and the display equals the model.
SearchHit hit(const char* model, const char* key, float score) { return {key, key, "", model, model, score}; }

// Higher scores come first, then models and then keys in unsigned byte order, and full ties keep
// their input order. "Z" (0x5a) precedes "bond", and "z" (0x7a) precedes 0xc3. -0 ties with 0, and
// NaN sorts last.
TEST(SearchHitOrder, ScoreFirstThenModelThenKeyAndTiesKeepTheirPlace) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SearchHit first_equal = hit("valmora", "npv", 1.0F);
    first_equal.name = "first";
    SearchHit second_equal = hit("valmora", "npv", 1.0F);
    second_equal.name = "second";
    const struct {
        const char* what;
        std::vector<SearchHit> hits;
        std::vector<SearchHit> expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"one", {hit("valmora", "npv", 1.0F)}, {hit("valmora", "npv", 1.0F)}},
        {"a prefix first",
         {hit("valmora", "loan_payment_split", 1.0F), hit("valmora", "loan_payment", 1.0F)},
         {hit("valmora", "loan_payment", 1.0F), hit("valmora", "loan_payment_split", 1.0F)}},
        {"keys in byte order",
         {hit("valmora", "bond_ytm", 1.0F), hit("valmora", "bond_price", 1.0F), hit("valmora", "Z", 1.0F)},
         {hit("valmora", "Z", 1.0F), hit("valmora", "bond_price", 1.0F), hit("valmora", "bond_ytm", 1.0F)}},
        {"bytes compare unsigned",
         {hit("valmora", "\xc3\xa9", 1.0F), hit("valmora", "z", 1.0F)},
         {hit("valmora", "z", 1.0F), hit("valmora", "\xc3\xa9", 1.0F)}},
        {"models before keys",
         {hit("valmora", "a", 1.0F), hit("alpha", "z", 1.0F)},
         {hit("alpha", "z", 1.0F), hit("valmora", "a", 1.0F)}},
        {"a higher score before all",
         {hit("valmora", "a", 1.0F), hit("zeta", "z", 1.5F)},
         {hit("zeta", "z", 1.5F), hit("valmora", "a", 1.0F)}},
        {"zero signs tie",
         {hit("valmora", "b", -0.0F), hit("valmora", "a", 0.0F)},
         {hit("valmora", "a", 0.0F), hit("valmora", "b", -0.0F)}},
        {"stable", {second_equal, first_equal}, {second_equal, first_equal}},
        {"not a number last",
         {hit("valmora", "a", nan), hit("valmora", "b", -1.0F), hit("valmora", "c", 2.0F)},
         {hit("valmora", "c", 2.0F), hit("valmora", "b", -1.0F), hit("valmora", "a", nan)}},
    };
    for (const auto& c : cases) {
        std::vector<SearchHit> hits = c.hits;
        sort_search_hits(hits);
        // Compared by key and name: a score that is not a number never equals itself.
        std::vector<std::string> got, expected;
        // The name is included so that the "stable" case tells first_equal from second_equal.
        for (const SearchHit& h : hits) got.push_back(h.model + "/" + h.key + "/" + h.name);
        for (const SearchHit& h : c.expected) expected.push_back(h.model + "/" + h.key + "/" + h.name);
        EXPECT_EQ(got, expected) << c.what;
    }
}

// A lookup matches only the exact query text and limit: case, spaces, prefixes and other limits
// all miss. A stored empty list is still an answer, and find returns it as an empty vector rather
// than nothing.
TEST(SearchBoxCache, KeepsOneAnswerForItsExactQueryAndLimit) {
    SearchBoxCache cache;
    EXPECT_FALSE(cache.find("", 0));
    const std::vector<SearchHit> hits = {hit("valmora", "npv", 3.0F)};
    cache.store("loan", 60, hits);
    EXPECT_EQ(cache.find("loan", 60), hits);
    for (const auto& [query, limit] : {std::pair{"loan ", 60}, {"Loan", 60}, {" loan", 60}, {"loan", 6}, {"loa", 60}}) {
        EXPECT_FALSE(cache.find(query, static_cast<std::size_t>(limit))) << query << " " << limit;
    }
    cache.store("loan", 6, {});
    EXPECT_FALSE(cache.find("loan", 60));
    EXPECT_EQ(cache.find("loan", 6), std::vector<SearchHit>{});
}

}  // namespace
}  // namespace torvik::compute

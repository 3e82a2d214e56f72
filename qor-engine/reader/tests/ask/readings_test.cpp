/*
 * Tests the ordering of readings, when a reading is complete, and the one-line diagnostic text of
 * a reading. Readings are built with a tag stored in base_score, and order_of writes each as
 * key/tag so that expectations show which of several tied entries landed where. Order is by score
 * descending, then by key in byte order, with ties left in collection order; the insertion and
 * merge sorts must agree, and order_readings must match std::stable_sort with reading_before on
 * both sides of its length switch and stop the program on a score that is not a number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/readings.h"

namespace {

using qor::ask::Reading;

Reading reading(std::string key, float score, float tag = 0.0f) {
    Reading r;
    r.key = std::move(key);
    r.score = score;
    r.base_score = tag;  // identifies the reading when score and key tie
    return r;
}

// "key/tag" of each reading, in list order.
std::vector<std::string> order_of(const std::vector<Reading>& readings) {
    std::vector<std::string> out;
    // The tag is cast to int, so tags must be whole numbers to read back unchanged.
    for (const Reading& r : readings) out.push_back(r.key + "/" + std::to_string(static_cast<int>(r.base_score)));
    return out;
}

TEST(ReadingOrder, ScoreDescendingThenKeyInByteOrderStably) {
    struct Case {
        std::string_view name;
        std::vector<Reading> readings;
        std::vector<std::string> order;
    };
    // In byte order 'Z' (0x5A) comes before 'a' (0x61), and both come before the 0xC3 lead byte of
    // the accented key; a key that is a prefix of another sorts first.
    const Case cases[] = {
        {"equal scores by key", {reading("npv", 2.5f), reading("irr", 2.5f)}, {"irr/0", "npv/0"}},
        {"a prefix first", {reading("bond_price_change", 1.0f), reading("bond_price", 1.0f)}, {"bond_price/0", "bond_price_change/0"}},
        {"higher score whatever the key", {reading("aaa", 1.0f), reading("zzz", 1.5f)}, {"zzz/0", "aaa/0"}},
        {"bytes, not letters", {reading("alpha", 1.0f), reading("Zeta", 1.0f), reading("\xc3\xa9t\xc3\xa9", 1.0f)},
         {"Zeta/0", "alpha/0", "\xc3\xa9t\xc3\xa9/0"}},
        {"ties keep collection order",
         {reading("npv", 1.0f, 1), reading("irr", 3.0f, 2), reading("npv", 1.0f, 3), reading("npv", 1.0f, 4)},
         {"irr/2", "npv/1", "npv/3", "npv/4"}},
        {"negative scores", {reading("a", -1.0f), reading("b", 0.0f), reading("c", -0.5f)}, {"b/0", "c/0", "a/0"}},
    };
    for (const Case& c : cases) {
        std::vector<Reading> by_insertion = c.readings;
        qor::ask::insertion_sort_readings(by_insertion);
        EXPECT_EQ(order_of(by_insertion), c.order) << c.name;
        std::vector<Reading> by_merge = c.readings;
        qor::ask::sort_readings(by_merge);
        EXPECT_EQ(order_of(by_merge), c.order) << c.name;
    }
}

// Lists on both sides of the 20-reading switch, with many ties in score and key, sort as any
// stable sort by the comparator does.
TEST(ReadingOrder, ShortAndLongListsAgreeWithAStableSort) {
    // Sizes 19, 20 and 21 sit on both sides of the 20-reading switch, and 0 and 1 cover the empty
    // and single lists.
    for (const std::size_t size : {0u, 1u, 2u, 19u, 20u, 21u, 57u}) {
        std::vector<Reading> readings;
        for (std::size_t i = 0; i < size; ++i) {
            // Keys cycle a, b, c with period 3 and scores cycle 0, 0.5, 1.0, 1.5 with period 4, so
            // the same key and score recur every 12 readings and only the tag i tells them apart.
            const std::string key = std::string(1, static_cast<char>('a' + (i * 7) % 3));
            readings.push_back(reading(key, static_cast<float>((i * 5) % 4) * 0.5f, static_cast<float>(i)));
        }
        std::vector<Reading> expected = readings;
        std::stable_sort(expected.begin(), expected.end(), qor::ask::reading_before);
        std::vector<Reading> ordered = readings;
        qor::ask::order_readings(ordered);
        EXPECT_EQ(order_of(ordered), order_of(expected)) << size;
    }
}

TEST(ReadingOrderDeathTest, AScoreThatIsNotANumberStopsTheProgram) {
    std::vector<Reading> readings = {reading("a", 1.0f), reading("b", std::numeric_limits<float>::quiet_NaN())};
    EXPECT_DEATH(qor::ask::order_readings(readings), "not a number");
    // Twenty-five readings take the long-list path, with the NaN placed last so every other
    // comparison sees ordinary scores first.
    std::vector<Reading> long_list(25, reading("a", 1.0f));
    long_list[24].score = std::numeric_limits<float>::quiet_NaN();
    EXPECT_DEATH(qor::ask::order_readings(long_list), "not a number");
}

TEST(ReadingCompleteness, NothingNeededUnplacedOrDoubted) {
    Reading fresh = reading("npv", 0.0f);
    EXPECT_TRUE(fresh.complete());
    Reading needing = fresh;
    needing.needs = {"rate"};
    Reading unplaced = fresh;
    unplaced.unread = 1;
    Reading doubted = fresh;
    doubted.doubt = {"the result is the 'x' one"};
    // Any one of needs, unread or doubt being nonempty is enough to make a reading incomplete.
    for (const Reading& r : {needing, unplaced, doubted}) EXPECT_FALSE(r.complete());
    // A target or bindings do not matter.
    Reading bound = fresh;
    bound.target = "npv";
    bound.bindings.push_back({"rate", qor::coerce::InputValue::floating(0.1)});
    EXPECT_TRUE(bound.complete());
}

TEST(ReadingLine, DiagnosticFormat) {
    Reading npv = reading("npv", 3.14159f);
    npv.needs = {"cash_flows"};
    // The key is padded to 40 columns (3 + 37) and the score is written in 7 columns with three
    // decimals, so 3.14159 becomes "  3.142".
    EXPECT_EQ(qor::ask::reading_line(npv), "npv" + std::string(37, ' ') +
                                               " score   3.142 complete false needs [\"cash_flows\"] unread 0 doubt [] "
                                               "target None\n");

    Reading long_key = reading(std::string(45, 'k'), -0.5f);
    long_key.target = "rate";
    long_key.unread = 12;
    // A 45-character key is neither cut nor padded, and a set target is written as Some("...")
    // instead of None.
    EXPECT_EQ(qor::ask::reading_line(long_key), std::string(45, 'k') +
                                                    " score  -0.500 complete false needs [] unread 12 doubt [] "
                                                    "target Some(\"rate\")\n");

    // The key is padded by characters, not bytes; a score too wide for 7 columns is written whole.
    Reading wide = reading("caf\xc3\xa9", 12345.678f);
    // "café" is 5 bytes but 4 characters, so 36 spaces bring it to 40; 12345.678 needs 9 columns
    // and overflows the 7 without being cut.
    EXPECT_EQ(qor::ask::reading_line(wide), "caf\xc3\xa9" + std::string(36, ' ') +
                                                " score 12345.678 complete true needs [] unread 0 doubt [] target None\n");
}

TEST(ReadingLine, ListsQuoteAndEscapeTheirTexts) {
    EXPECT_EQ(qor::ask::quoted_text_list({}), "[]");
    EXPECT_EQ(qor::ask::quoted_text_list({"a", "b c"}), "[\"a\", \"b c\"]");
    EXPECT_EQ(qor::ask::quoted_text_list({"say \"x\"", "a\\b", "1\n2\t3", std::string("\x01", 1), "\xc3\xa9"}),
              "[\"say \\\"x\\\"\", \"a\\\\b\", \"1\\n2\\t3\", \"\\u{1}\", \"\xc3\xa9\"]");

    Reading doubted = reading("x", 1.0f);
    doubted.doubt = {"the word 'not' changes the meaning", "two \"quoted\""};
    // The target is escaped the same way as the list texts.
    doubted.target = "a\"b";
    EXPECT_EQ(qor::ask::reading_line(doubted),
              "x" + std::string(39, ' ') +
                  " score   1.000 complete false needs [] unread 0 doubt [\"the word 'not' changes the meaning\", "
                  "\"two \\\"quoted\\\"\"] target Some(\"a\\\"b\")\n");
}

}  // namespace

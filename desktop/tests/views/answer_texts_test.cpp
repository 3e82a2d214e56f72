/*
 * Tests the answer view's pure text helpers: the banner title for an outcome, the elapsed-time
 * sentence, the cut of a long value and the text a copy gives. No GUI is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "compute/compute_result.h"
#include "views/answer_view.h"

namespace torvik::views {
namespace {

TEST(AnswerTexts, TheBannerNamesTheOutcomeAndAnyOtherIsNotComputed) {
    const struct {
        std::string_view outcome;
        std::string_view title;
    } cases[] = {
        {"SOLVED", "Answer"},
        {"NO_SOLUTION", "No admissible answer"},
        {"UNRECOGNIZED_FORMAT", "Not understood"},
        {"AMBIGUOUS", "More than one reading"},
        {"OUT_OF_SCOPE", "Outside this model"},
        {"MISSING_INPUT", "A value is missing"},
        {"INVALID_INPUT", "An input cannot be used"},
        // What the engine reports for a missing value, and a stopped computation.
        {"NEEDS_INPUT", "Not computed"},
        {"INTERNAL_ERROR", "Not computed"},
        // Compared byte for byte.
        {"solved", "Not computed"},
        {"SOLVED ", "Not computed"},
        {"", "Not computed"},
    };
    // Only the seven exact upper-case names get their own titles. Anything else, including a
    // different case or a trailing space, gets "Not computed".
    for (const auto& c : cases) EXPECT_EQ(banner_title(c.outcome), c.title) << c.outcome;
}

TEST(AnswerTexts, TheTimeKeepsTwoDecimalsBelowOneAndOneBelowAHundred) {
    const struct {
        double elapsed_ms;
        std::string_view shown;
    } cases[] = {
        {0.0, "0.00 ms"},   {0.004, "0.00 ms"}, {0.25, "0.25 ms"},  {0.999, "1.00 ms"},
        {1.0, "1.0 ms"},    {12.34, "12.3 ms"}, {99.94, "99.9 ms"}, {100.0, "100 ms"},
        {250.4, "250 ms"},  {12345.6, "12346 ms"},
    };
    // The number of decimals is chosen from the raw value: below 1 ms keeps two, so 0.999 shows as
    // "1.00". Below 100 keeps one, so 99.94 gives "99.9". Above that none, so 12345.6 gives
    // "12346".
    for (const auto& c : cases) {
        EXPECT_EQ(elapsed_text(c.elapsed_ms), "Computed in " + std::string(c.shown) + " on this computer.")
            << c.elapsed_ms;
    }
}

std::string repeated(std::string_view piece, int times) {
    std::string text;
    // Appends the piece the given number of times; zero or fewer gives an empty string.
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(AnswerTexts, ALongValueIsCutAfterFifteenHundredCharactersNotBytes) {
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {"", ""},
        {repeated("7", 1500), repeated("7", 1500)},
        {repeated("7", 1501), repeated("7", 1500) + " …"},
        // Three bytes a character: 4500 bytes are still 1500 characters.
        {repeated("€", 1500), repeated("€", 1500)},
        {repeated("€", 1600), repeated("€", 1500) + " …"},
        // The 1500th character is two bytes long and stays whole.
        {repeated("7", 1499) + "é" + "é", repeated("7", 1499) + "é" + " …"},
        // A four-byte character just past the cut is left out whole.
        {repeated("7", 1500) + "𝜋", repeated("7", 1500) + " …"},
    };
    // The cut counts UTF-8 characters, keeps at most 1500 whole ones and appends " …". A value of
    // exactly 1500 characters is left as it is.
    for (const auto& c : cases) EXPECT_EQ(shown_value(c.value), c.shown) << c.value.size() << " bytes";
}

TEST(AnswerTexts, CopyGivesEveryDigitAndTheUnitWhenThereIsOne) {
    compute::ResultRow row{.symbol = "pv", .meaning = "", .shown = "12.50", .full = "12.5", .unit = "USD"};
    // Copy uses the full value rather than the shown rounding, with the unit after one space.
    EXPECT_EQ(copy_text(row), "12.5 USD");
    row.unit.clear();
    EXPECT_EQ(copy_text(row), "12.5");  // no trailing space
}

}  // namespace
}  // namespace torvik::views

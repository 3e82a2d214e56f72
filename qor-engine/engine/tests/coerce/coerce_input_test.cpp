/*
 * Tests coerce_input, which turns a bound input (typed text, an integer, a float or a parsed JSON
 * value) into the form its declared type asks for, or into a refusal whose message starts with the
 * input's symbol. Each test fills a declaration from declared(), adds bounds or choices, and runs
 * a table of cases through expect_cases, which compares describe() of the outcome with the
 * expected line. The last tests call the helpers on their own: the list splitter, the JSON list
 * reader, the display and repr forms, and input_number.
 */
#include "coerce/coerce_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "coerce_support.h"

namespace qor::coerce {
namespace {

using namespace qor::coerce::testing;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();

// Runs every case against one declaration. SCOPED_TRACE tags each failure with the type and the
// repr of the value, so a table can fail in several rows and each failure still names its row.
void expect_cases(const pack::ProcedureInput& input, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(input.type + " given " + input_value_repr(c.value));
        EXPECT_EQ(describe(coerce_input(input, c.value)), c.expected);
    }
}

// Lengths count characters, not bytes: "é" counts 1 though UTF-8 stores it in two bytes, and "日本語"
// counts 3, which is within 2..3. Values of any other kind are refused and shown in the runtime's
// repr (True, None, [1, 'a']).
TEST(CoerceInputText, CountsCharactersOfTypedTextOnlyAndRefusesOtherValues) {
    pack::ProcedureInput input = declared("text");
    input.min_length = 2;
    input.max_length = 3;
    expect_cases(input, {
                            {T("é"), "! x: needs at least 2 entries, got 1"},
                            {T(" é "), "' é '"},  // kept as typed, spaces counted
                            {T("  ab"), "! x: allows at most 3 entries, got 4"},
                            {T("日本語"), "'日本語'"},
                            {J("\"é\""), "'é'"},  // a JSON string is taken without the length bounds
                            {I(5), "! x: expected text, got 5"},
                            {F(2.5), "! x: expected text, got 2.5"},
                            {J("true"), "! x: expected text, got True"},
                            {J("[1, \"a\"]"), "! x: expected text, got [1, 'a']"},
                            {J("null"), "! x: expected text, got None"},
                        });
}

// Typed words are trimmed and matched in any case. The integers 1 and 0 and JSON 1 are read as
// booleans, but a float (even 1.0) and any other integer are refused.
TEST(CoerceInputBoolean, ReadsSixWordsInAnyCaseAndJsonBooleans) {
    expect_cases(declared("boolean"), {
                                          {T(" YES "), "True"},
                                          {T("True"), "True"},
                                          {T("1"), "True"},
                                          {T("0"), "False"},
                                          {T("nO"), "False"},
                                          {I(1), "True"},
                                          {I(0), "False"},
                                          {J("1"), "True"},
                                          {J("false"), "False"},
                                          {F(1.0), "! x: expected true or false, got 1.0"},
                                          {F(nan), "! x: expected true or false, got nan"},
                                          {T("y"), "! x: expected true or false, got 'y'"},
                                          {T(""), "! x: expected true or false, got ''"},
                                          {I(2), "! x: expected true or false, got 2"},
                                          // A JSON string is read by what it holds.
                                          {J("\"Yes\""), "True"},
                                          {J("\"maybe\""), "! x: expected true or false, got 'maybe'"},
                                      });
}

// The typed text is trimmed and both sides are lower-cased before matching, and the answer is the
// declared spelling, so "DUE" yields 'due'. The refusal lists the choices joined by ", ".
TEST(CoerceInputChoice, AnswersTheChoiceAsDeclaredWhateverTheCaseTyped) {
    pack::ProcedureInput timing = declared("choice");
    timing.choices = {"ordinary", "due"};
    expect_cases(timing, {
                             {T("DUE"), "'due'"},
                             {T(" Ordinary\t"), "'ordinary'"},
                             {T("monthly"), "! x: one of ordinary, due; got 'monthly'"},
                             {T("du e"), "! x: one of ordinary, due; got 'du e'"},
                             {I(1), "! x: one of ordinary, due; got 1"},
                             {J("\"Due\""), "'due'"},
                         });

    // With both "ÉTÉ" and "ete" declared, "été" picks the first and "ETE" the second, so the
    // folding changes case but keeps accents.
    pack::ProcedureInput method = declared("choice");
    method.choices = {"Straight-Line", "ÉTÉ", "ete"};
    expect_cases(method, {
                             {T("straight-line"), "'Straight-Line'"},
                             {T("été"), "'ÉTÉ'"},  // full Unicode lower-casing on both sides
                             {T("ETE"), "'ete'"},
                         });

    // With no choices declared every value is refused, and the list in the message is empty.
    expect_cases(declared("choice"), {{T(""), "! x: one of ; got ''"}});
}

// Whole-number texts are read digit by digit into int64, so "-9223372036854775808" fits but one
// past the int64 maximum is refused rather than rounded. The Unicode minus sign reads as '-'.
// Texts with a point or an exponent go through the float reader and must come out whole. A float
// of 9007199254740992 (2^53) is taken, but 18014398509481984 (2^54) is refused even though it is
// whole. JSON numbers beyond int64 already arrive as floats, hence the 1e+20 in the message.
TEST(CoerceInputInteger, ReadsWholeNumberTextsExactlyAndOtherNumbersOnlyWhenWhole) {
    expect_cases(
        declared("integer"),
        {
            // Texts written as whole numbers: commas and underscores anywhere after
            // the first digit are dropped.
            {T("1,000"), "1000"},
            {T("1_000"), "1000"},
            {T("1,00,0"), "1000"},
            {T("1_"), "1"},
            {T("−12"), "-12"},
            {T(" +7 "), "7"},
            {T("-0"), "0"},
            {T("-9223372036854775808"), "-9223372036854775808"},
            {T("9223372036854775808"), "! x: expected a whole number written exactly, got '9223372036854775808'"},
            {T("99999999999999999999"), "! x: expected a whole number written exactly, got '99999999999999999999'"},
            // Other texts are read as numbers, then must be whole.
            {T("3.0"), "3"},
            {T("1e3"), "1000"},
            {T("−1.5e1"), "-15"},
            {T("2.5"), "! x: expected a whole number written exactly, got '2.5'"},
            {T("abc"), "! x: 'abc' is not a number"},
            {T("_1"), "! x: '_1' is not a number"},
            {T("1 000"), "! x: '1 000' is not a number"},
            {T("inf"), "! x: 'inf' is not a finite number"},
            {T("-nan"), "! x: '-nan' is not a finite number"},
            {I(int64_max), "9223372036854775807"},
            {F(3.0), "3"},
            {F(-0.0), "0"},
            {F(9007199254740992.0), "9007199254740992"},
            {F(-9007199254740992.0), "-9007199254740992"},
            {F(18014398509481984.0), "! x: expected a whole number written exactly, got 1.8014398509481984e+16"},
            {F(2.5), "! x: expected a whole number written exactly, got 2.5"},
            {F(nan), "! x: nan is not a finite number"},
            {F(-inf), "! x: -inf is not a finite number"},
            {J("3.0"), "3"},
            {J("-9223372036854775808"), "-9223372036854775808"},
            {J("1e20"), "! x: expected a whole number written exactly, got 1e+20"},
            {J("99999999999999999999"), "! x: expected a whole number written exactly, got 1e+20"},
            {J("1e400"), "! x: nan is not a number"},
            {J("true"), "! x: expected a whole number, got True"},
            {J("null"), "! x: None is not a number"},
            {J("[1]"), "! x: [1] is not a number"},
            // A JSON string is read like typed text, its digits exactly.
            {J("\"9007199254740993\""), "9007199254740993"},
            {J("\"1,000\""), "1000"},
            {J("\"2.5\""), "! x: expected a whole number written exactly, got '2.5'"},
        });
}

// Both bounds are inclusive, and the limit is shown by its bound text. The value is printed to six
// significant digits, so 1234567 shows as 1.23457e+06 and 1,000,001 rounds to 1e+06 in the
// message.
TEST(CoerceInputInteger, BoundsAreInclusiveAndShowTheIntegerToSixDigits) {
    pack::ProcedureInput input = declared("integer");
    input.min = pack::InputBound{1.0, "1"};
    input.max = pack::InputBound{1e6, "1000000"};
    expect_cases(input, {
                            {I(0), "! x: must be at least 1, got 0"},
                            {T("-5"), "! x: must be at least 1, got -5"},
                            {I(1), "1"},
                            {T("1,000,000"), "1000000"},
                            {I(1234567), "! x: must be at most 1000000, got 1.23457e+06"},
                            {T("1,000,001"), "! x: must be at most 1000000, got 1e+06"},
                            // Reading fails before the bounds are looked at.
                            {T("0.5"), "! x: expected a whole number written exactly, got '0.5'"},
                        });

    // A fractional max on an integer input lets 2 through and refuses 3. With no min, even
    // -int64_max is accepted.
    pack::ProcedureInput only_max = declared("integer");
    only_max.max = pack::InputBound{2.5, "2.5"};
    expect_cases(only_max,
                 {{I(2), "2"}, {I(3), "! x: must be at most 2.5, got 3"}, {I(-int64_max), "-9223372036854775807"}});
}

// Typed text loses one outer bracket pair and is then split at commas, semicolons and any
// whitespace, Unicode spaces included. Each chunk is read as a float, so "1,000" gives two items
// and "1_0" gives 10. JSON arrays give their elements and JSON objects their keys. A bare number
// or any JSON scalar, a JSON string included, is wrong shape rather than a refusal with a message.
TEST(CoerceInputVector, ReadsTextListsAndJsonListsAlike) {
    expect_cases(declared("vector"),
                 {
                     {T("1, 2, 3"), "[1.0, 2.0, 3.0]"},
                     {T("[1 2 3]"), "[1.0, 2.0, 3.0]"},
                     {T("1;2;3"), "[1.0, 2.0, 3.0]"},
                     {T(" [1, 2; 3] "), "[1.0, 2.0, 3.0]"},
                     {T("1\u00a02\u20033"), "[1.0, 2.0, 3.0]"},  // Unicode spaces separate items
                     {J("[1, 2, 3]"), "[1.0, 2.0, 3.0]"},
                     {J("[\"1\", 2.5, -3]"), "[1.0, 2.5, -3.0]"},
                     {T(""), "[]"},
                     {J("[]"), "[]"},
                     {T("5"), "[5.0]"},
                     {T("1,000"), "[1.0, 0.0]"},  // the comma separates items
                     {T("−1,2"), "[-1.0, 2.0]"},
                     {T("1_0 .5 5."), "[10.0, 0.5, 5.0]"},
                     {T("[[1]]"), "! x: '[1]' is not a number"},  // only one pair of brackets is dropped
                     {T("1, x"), "! x: 'x' is not a number"},
                     {T("1 inf"), "! x: 'inf' is not a finite number"},
                     {J("{\"a\": 1}"), "! x: 'a' is not a number"},
                     {J("[1e400]"), "! x: nan is not a finite number"},
                     {J("[true]"), "! x: expected a number, got True"},
                     {J("[null]"), "! x: None is not a number"},
                     {J("[[1]]"), "! x: [1] is not a number"},
                     {I(5), "wrong shape"},
                     {F(1.0), "wrong shape"},
                     {J("5"), "wrong shape"},
                     {J("null"), "wrong shape"},
                     {J("\"1, 2\""), "wrong shape"},
                 });
}

// Every item is read before the length is checked, so "x" fails as not a number even though one
// item would also be too few. Empty text counts as 0 entries.
TEST(CoerceInputVector, ChecksTheLengthAfterEveryItemHasRead) {
    pack::ProcedureInput input = declared("vector");
    input.min_length = 2;
    input.max_length = 3;
    expect_cases(input, {
                            {T("1"), "! x: needs at least 2 entries, got 1"},
                            {T(""), "! x: needs at least 2 entries, got 0"},
                            {J("[1, 2, 3, 4]"), "! x: allows at most 3 entries, got 4"},
                            {T("x"), "! x: 'x' is not a number"},
                            {T("1 2 3"), "[1.0, 2.0, 3.0]"},
                        });
}

// Outside brackets, semicolons split typed text into rows and empty rows are skipped. Inside a
// bracketed matrix the rows come from the inner bracket pairs, so a ";" there does not end a row
// and "2]" is left as a bad item. Rows must be non-empty and equal in length, so "", "[[]]" and
// "[]" are all refused as not rectangular. In JSON, a string row splits into its characters, and
// object keys stand as rows.
TEST(CoerceInputMatrix, ReadsRowsFromBracketsSemicolonsAndJson) {
    const std::string two_by_two = "[[1.0, 2.0], [3.0, 4.0]]";
    const std::string rectangular = "! x: expected a rectangular matrix (rows of equal length)";
    expect_cases(declared("matrix"),
                 {
                     {T("[[1, 2], [3, 4]]"), two_by_two},
                     {T(" [[1,2],[3,4]] "), two_by_two},
                     {T("[[1, 2] [3, 4]]"), two_by_two},
                     {T("1 2; 3 4"), two_by_two},
                     {T("1 2;; 3 4; "), two_by_two},
                     {T("[1, 2]; [3, 4]"), two_by_two},
                     {J("[[1, 2], [3, 4]]"), two_by_two},
                     {J("[\"12\", \"34\"]"), two_by_two},  // text rows are taken as characters
                     {J("{\"12\": 0, \"34\": 1}"), two_by_two},
                     {T("[[1,2]]"), "[[1.0, 2.0]]"},
                     {T("5"), "[[5.0]]"},
                     {T("[[1, 2], [3]]"), rectangular},
                     {T(""), rectangular},
                     {T("[[]]"), rectangular},
                     {J("[]"), rectangular},
                     {J("[[]]"), rectangular},
                     {J("[[1], []]"), rectangular},
                     {T("[[1, 2]; [3, 4]]"), "! x: '2]' is not a number"},  // ";" does not end a bracketed row
                     {T("[1, 2], [3, 4]"), "! x: '2]' is not a number"},
                     {J("[[1], [2, \"x\"]]"), "! x: 'x' is not a number"},  // items are read before the shape
                     {J("[[1], [true]]"), "! x: expected a number, got True"},
                     {J("[[1], 2]"), "wrong shape"},
                     {J("[[\"x\"], null]"), "wrong shape"},  // every row is taken apart before any item is read
                     {I(1), "wrong shape"},
                     {J("\"1 2\""), "wrong shape"},
                 });
}

// Typed edges are separated by commas or semicolons, and empty segments are skipped. Each edge is
// two names joined by '-', '–' or spaces, with an optional weight after them, and either every
// edge has a weight or none does. JSON rows give (u, v) or (u, v, weight), and a string row splits
// into characters. A blank node name is refused, and a numeric node is named by its display text.
// Weight strings read like typed numbers, so "1,5" gives 15.
TEST(CoerceInputEdges, ReadsEdgeTextsAndJsonRows) {
    const std::string weighted = "[('A', 'B', 4.0), ('B', 'C', 2.0)]";
    expect_cases(declared("edges"),
                 {
                     {T("A-B 4, B-C 2"), weighted},
                     {T("A B 4; B C 2"), weighted},
                     {T("  A - B 4 ,B–C +2  "), weighted},
                     {J("[[\"A\", \"B\", 4], [\"B\", \"C\", 2]]"), weighted},
                     {T("A-B, B-C"), "[('A', 'B'), ('B', 'C')]"},
                     {T("A-B;;B-C"), "[('A', 'B'), ('B', 'C')]"},
                     {T("A - B 1e3"), "[('A', 'B', 1000.0)]"},
                     {T("A–B −2"), "[('A', 'B', -2.0)]"},
                     {T("Paris London 1.5"), "[('Paris', 'London', 1.5)]"},
                     {T(""), "[]"},
                     {J("[\"AB\"]"), "[('A', 'B')]"},
                     {J("[[1, 2.5]]"), "[('1', '2.5')]"},  // node names of numbers are their display texts
                     {J("{\"AB\": 1}"), "[('A', 'B')]"},
                     {T("A-B 4, B-C"), "! x: give a weight for every edge or for none"},
                     {T("A/B"), "! x: cannot read the edge 'A/B'; write 'A-B 4' or 'A B 4'"},
                     {T("A-B, A-B-C"), "! x: cannot read the edge 'A-B-C'; write 'A-B 4' or 'A B 4'"},
                     {T("A B C D"), "! x: cannot read the edge 'A B C D'; write 'A-B 4' or 'A B 4'"},
                     {T("A-B 1.2.3"), "! x: '1.2.3' is not a number"},
                     {J("[\"ABCD\"]"), "! x: each edge is (u, v) or (u, v, weight); got ['A', 'B', 'C', 'D']"},
                     {J("[[\"A\"]]"), "! x: each edge is (u, v) or (u, v, weight); got ['A']"},
                     {J("[[\" \", \"B\"]]"), "! x: an edge needs two node names; got [' ', 'B']"},
                     {J("[\"A \"]"), "! x: an edge needs two node names; got ['A', ' ']"},
                     {J("[[\"A\", \"B\", true]]"), "! x: expected a number, got True"},
                     {J("[[\"A\", \"B\", \"inf\"]]"), "! x: 'inf' is not a finite number"},
                     {J("[[\"A\", \"B\", \"1,5\"]]"), "[('A', 'B', 15.0)]"},
                     {J("[5]"), "wrong shape"},
                     {I(3), "wrong shape"},
                     {J("\"A-B\""), "wrong shape"},
                     {T("A-B\xff"), "wrong shape"},  // the pattern engine refuses text that is not UTF-8
                 });
}

// The length bounds count edges, so three edges exceed a max of 2. A two-edge list where only one
// edge has a weight is still refused by the weight rule.
TEST(CoerceInputEdges, CountsEdgesAgainstTheLengthBounds) {
    pack::ProcedureInput input = declared("edges");
    input.min_length = 2;
    input.max_length = 2;
    expect_cases(input, {
                            {T("A-B"), "! x: needs at least 2 entries, got 1"},
                            {T("A-B, B-C, C-A"), "! x: allows at most 2 entries, got 3"},
                            {T("A-B 1, B-C"), "! x: give a weight for every edge or for none"},
                            {T("A-B, B-C"), "[('A', 'B'), ('B', 'C')]"},
                        });
}

// The type must match a known name exactly: a different case, a trailing space or an empty name is
// refused. The refusal names the input's own symbol, here "rate".
TEST(CoerceInput, RefusesTypesOutsideTheSevenByName) {
    for (const std::string type : {"number", "Integer", "", "vector "}) {
        EXPECT_EQ(describe(coerce_input(declared(type), T("1"))), "! x: unknown input type " + py::str_repr(type));
    }
    pack::ProcedureInput input = declared("number");
    input.symbol = "rate";
    EXPECT_EQ(describe(coerce_input(input, F(0.05))), "! rate: unknown input type 'number'");
}

// One bracket pair is dropped only when it both opens and closes the text, so a lone "[" stays a
// chunk and "[[1]]" keeps its inner pair. Empty chunks between separators are dropped, and Unicode
// line and ideographic spaces split like commas. Multibyte characters are never cut, and a byte
// that is not UTF-8 stays inside its chunk.
TEST(CoerceInputHelpers, SplitsListTextsAtSeparatorsAndOneBracketPair) {
    struct SplitCase {
        std::string text;
        std::vector<std::string> chunks;
    };
    const SplitCase cases[] = {
        {"[1, 2; 3]", {"1", "2", "3"}},
        {"", {}},
        {"  ", {}},
        {"[]", {}},
        {"[", {"["}},
        {"[[1]]", {"[1]"}},
        {",,;a\u2028b\u3000", {"a", "b"}},
        {"é,ü", {"é", "ü"}},
        {"a\xff b", {"a\xff", "b"}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(split_vector_text(c.text), c.chunks) << c.text;
}

// Only JSON arrays and objects yield items: an array gives its elements in order, an object its
// keys in document order. Elements keep their number kinds: 9223372036854775808 turns into a
// float, 1e999 becomes nan and -0 the integer 0, while 1 stays an integer. Typed text (even
// "[1]"), bare numbers and JSON scalars give nothing.
TEST(CoerceInputHelpers, ListItemsComeFromJsonArraysAndObjectKeysOnly) {
    const auto items =
        input_list_items(J(R"([1, 9223372036854775808, "a", null, [1], {"k": 1}, 1.50, 1e999, -0, true])"));
    ASSERT_TRUE(items);
    EXPECT_EQ(input_list_repr(*items), "[1, 9.223372036854776e+18, 'a', None, [1], {'k': 1}, 1.5, nan, 0, True]");
    EXPECT_EQ((*items)[0].kind(), coerce::InputValue::Kind::integer);
    EXPECT_EQ((*items)[2].kind(), coerce::InputValue::Kind::text);

    const auto keys = input_list_items(J(R"({"b": 1, "a": [2]})"));
    ASSERT_TRUE(keys);
    EXPECT_EQ(input_list_repr(*keys), "['b', 'a']");

    for (const coerce::InputValue& value : {T("[1]"), I(1), F(1.0), J("\"s\""), J("1"), J("null"), J("false")})
        EXPECT_FALSE(input_list_items(value)) << input_value_repr(value);
}

TEST(CoerceInputHelpers, DisplayTextAndReprFollowTheRuntime) {
    struct FormCase {
        coerce::InputValue item;
        std::string display;
        std::string repr;
    };
    const FormCase cases[] = {
        {T("abc"), "abc", "'abc'"},
        {T("it's"), "it's", "\"it's\""},
        {T("a\nb"), "a\nb", "'a\\nb'"},
        {I(-5), "-5", "-5"},
        {F(2.0), "2.0", "2.0"},
        {F(1e-05), "1e-05", "1e-05"},
        {F(inf), "inf", "inf"},
        {J("\"a\""), "'a'", "'a'"},
        {J("[1, 2.50, true, null]"), "[1, 2.5, True, None]", "[1, 2.5, True, None]"},
    };
    for (const FormCase& c : cases) {
        EXPECT_EQ(input_display_text(c.item), c.display);
        EXPECT_EQ(input_value_repr(c.item), c.repr);
    }
    EXPECT_EQ(input_list_repr(std::vector<coerce::InputValue>{}), "[]");
    EXPECT_EQ(input_list_repr(std::vector<coerce::InputValue>{T("A"), T("B"), I(3)}), "['A', 'B', 3]");
}

// input_number trims the text, reads the Unicode minus and drops commas and underscores after a
// digit. JSON 1e-400 underflows to 0.0. JSON 1e400 arrives as nan and is refused as not a number,
// while a float nan is refused as not finite. Each refusal starts with the symbol passed in.
TEST(CoerceInputHelpers, InputNumberNamesTheSymbolInEveryRefusal) {
    const Case cases[] = {
        {T(" −1,234.5 "), "-1234.5"},
        {J("\"1_000\""), "1000.0"},
        {J("-0"), "-0.0"},
        {J("1e-400"), "0.0"},
        {I(-3), "-3.0"},
        {T("--5"), "! rate: '--5' is not a number"},
        {T("5%"), "! rate: '5%' is not a number"},
        {J("1e400"), "! rate: nan is not a number"},
        {J("{}"), "! rate: {} is not a number"},
        {J("false"), "! rate: expected a number, got False"},
        {T("Infinity"), "! rate: 'Infinity' is not a finite number"},
        {F(nan), "! rate: nan is not a finite number"},
    };
    for (const Case& c : cases) {
        const auto number = input_number(c.value, "rate");
        // The error text carries no leading "! ", so the test adds it to match the format used by
        // describe().
        EXPECT_EQ(number ? num::float_repr(*number) : "! " + number.error(), c.expected) << input_value_repr(c.value);
    }
}

}  // namespace
}  // namespace qor::coerce

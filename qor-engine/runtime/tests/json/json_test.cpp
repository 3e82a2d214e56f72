/*
 * Checks the JSON reader, the compact and pretty writers and the value type through their public
 * calls. Most tests read a text and write it back compactly through rewrite, so one string
 * comparison covers number spelling, member order, duplicate keys and escapes. Reader failures are
 * compared by byte offset and by message. The message puts "invalid JSON at byte N: " before the
 * reason, except for nesting-depth refusals, whose message is the reason alone. The ParseOptions
 * tests cover a lower depth limit, keeping repeated keys, and recording where each value ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json.h"

namespace {

using qor::json::JsonValue;
using qor::json::Kind;
using qor::json::parse_json;
using qor::json::write_json;
using qor::json::write_json_pretty;

using namespace std::string_literals;

// Returns n back-to-back copies of s, or an empty string for n = 0. The reserve makes the long
// inputs of the size tests a single allocation.
std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Reads `text` and writes it back compactly; a failure comes back as its message.
std::string rewrite(std::string_view text) {
    const auto parsed = parse_json(text);
    // The "error: " prefix cannot begin a compact JSON text, so a failed read can never equal an
    // expected output by chance.
    if (!parsed) return "error: " + parsed.error().message;
    return write_json(*parsed);
}

TEST(JsonRoundTrip, CompactTextComesBackByteForByte) {
    // A number too large for a double, in a document whose strings hold number-like text and
    // escaped quotes, so that the strings must be left alone while the numbers are read.
    const std::string huge_numbers = R"(["1e999 \" -5 \\",1e999,{"k":-1E-999999,"1e400":"\"1e400"},)" +
                                     ("1" + std::string(400, '0')) + "]";
    const std::vector<std::string> cases = {
        R"({"b":1.10,"a":-0,"c":1e400,"d":1180591620717411303424})",
        "0.1e-5",
        "-0.0",
        "1E+2",
        "[1e-400,-2.50e-0]",
        "123456789012345678901234567890.000000000000000000001",
        huge_numbers,
        "[[[]],{},[{}],[[],{\"\":{}}]]",
        "{}",
        "[]",
        R"("")",
        "true",
        "false",
        "null",
        R"({"z":{"y":[1,{"x":null}]},"a":true,"m":"x"})",
        "\"é€😀 \xF4\x8F\xBF\xBF\"",
        R"("a\u0000b")",
        R"("quote\" backslash\\ \b\f\n\r\t \u0001\u001f")",
        R"({"k\nx":"v\"","\u0000":0})",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(rewrite(text), text);
    }
}

TEST(JsonRoundTrip, WhitespaceDropsAndEscapesDecode) {
    struct Case {
        std::string text;
        std::string written;
    };
    const std::vector<Case> cases = {
        {" \t\n{ \"a\" : [ 1 , true , null ] , \"b\" : { } }\r\n", R"({"a":[1,true,null],"b":{}})"},
        {R"("\u00e9\ud83d\ude00\/\u0041")", "\"é😀/A\""},
        {R"("\u001F\u007f\u2028")", "\"\\u001f\x7f\xE2\x80\xA8\""},
        {R"(["\"",  "\\"])", R"(["\"","\\"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rewrite(c.text), c.written);
    }
}

TEST(JsonReader, BuildsValuesOfEachKind) {
    const auto parsed = parse_json(R"({"n":1.10,"s":"a\u0000b","t":true,"f":false,"z":null,"a":[-0,{}]})");
    ASSERT_TRUE(parsed) << parsed.error().message;
    const JsonValue& doc = *parsed;
    ASSERT_TRUE(doc.is_object());
    ASSERT_EQ(doc.members().size(), 6u);
    EXPECT_EQ(doc.members()[0].first, "n");
    EXPECT_EQ(doc.find("n")->number_text(), "1.10");
    // The s suffix keeps the NUL in the expected string; a plain literal would end at it and
    // compare against "a".
    EXPECT_EQ(doc.find("s")->as_string(), "a\0b"s);
    EXPECT_TRUE(doc.find("t")->as_bool());
    EXPECT_FALSE(doc.find("f")->as_bool());
    EXPECT_TRUE(doc.find("z")->is_null());
    EXPECT_EQ(doc.find("missing"), nullptr);
    const auto& items = doc.find("a")->items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].number_text(), "-0");
    EXPECT_EQ(items[1].kind(), Kind::object);

    // A NUL inside a key is part of the key, not its end.
    const auto keyed = parse_json(R"({"k\u0000x":1,"k":2})");
    ASSERT_TRUE(keyed);
    // Without the s suffix the key would be just "k", and find would return the member holding 2.
    EXPECT_EQ(keyed->find("k\0x"s)->number_text(), "1");
    EXPECT_EQ(keyed->find("k")->number_text(), "2");
}

TEST(JsonReader, LaterDuplicateKeyReplacesTheEarlierInPlace) {
    // Objects past a handful of members take a different path to find repeats.
    std::string many_in;
    std::string many_out;
    for (int i = 0; i < 40; ++i) {
        const std::string key = "\"k" + std::to_string(i) + "\":";
        many_in += key + std::to_string(i) + ",";
        // The expected output keeps all 40 keys in their first positions: k0 takes "z", k5 takes
        // the later of its two repeats, "x", and k39 takes "y".
        many_out += key + (i == 0 ? "\"z\"" : i == 5 ? "\"x\"" : i == 39 ? "\"y\"" : std::to_string(i)) + ",";
    }
    many_in = "{" + many_in + R"("k5":"w","k39":"y","k5":"x","k0":"z"})";
    // Each key in the loop ends in a comma, so the last comma becomes the closing brace.
    many_out.back() = '}';
    many_out = "{" + many_out;

    struct Case {
        std::string text;
        std::string written;
    };
    // The last value for a key wins, at the position of the key's first appearance. A replaced
    // value is dropped whole, repeats inside it included, and each nested object merges its own
    // repeats.
    const std::vector<Case> cases = {
        {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {R"({"a":1,"a":2,"a":3})", R"({"a":3})"},
        {R"({"a":1,"b":2,"b":3,"a":4,"c":5})", R"({"a":4,"b":3,"c":5})"},
        {R"({"a":{"x":1,"x":2},"a":[3]})", R"({"a":[3]})"},
        {R"([{"a":1,"a":{"a":2,"a":3}},{"a":4}])", R"([{"a":{"a":3}},{"a":4}])"},
        {many_in, many_out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rewrite(c.text), c.written);
    }
}

TEST(JsonReader, RejectsMalformedTextWithPlaceAndReason) {
    struct Case {
        std::string text;
        std::size_t offset;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"", 0, "the text holds no JSON value"},
        {" \n ", 3, "the text holds no JSON value"},
        {"[1,2] x", 6, "unexpected text after the JSON value"},
        {"[1]\0"s, 3, "unexpected text after the JSON value"},
        {"{} {}", 3, "unexpected text after the JSON value"},
        {"01", 1, "unexpected text after the JSON value"},
        {"-01", 2, "unexpected text after the JSON value"},
        {"[1,]", 3, "expected a JSON value"},
        {"[", 1, "expected a JSON value"},
        {"NaN", 0, "expected a JSON value"},
        {"[Infinity]", 1, "expected a JSON value"},
        {".5", 0, "expected a JSON value"},
        {"+1", 0, "expected a JSON value"},
        {"-", 1, "expected a JSON value"},
        {"'a'", 0, "expected a JSON value"},
        {"\xff", 0, "expected a JSON value"},
        {"1.", 2, "expected a digit after the decimal point"},
        {"1e+", 3, "expected a digit in the exponent"},
        {R"({"a":1,})", 7, "expected a quoted member name in an object"},
        {"{", 1, "expected a quoted member name in an object"},
        {R"({"a" 1})", 5, "missing a colon after an object member's name"},
        {R"({"a":1 "b":2})", 7, "missing a comma or '}' after an object member"},
        {"[1 2]", 3, "missing a comma or ']' after an array element"},
        {R"("abc)", 4, "a string is missing its closing quotation mark"},
        {"\"\xff\"", 1, "invalid UTF-8 in a string"},
        {"\"\xc0\x80\"", 1, "invalid UTF-8 in a string"},           // overlong NUL
        {"\"\xed\xa0\x80\"", 1, "invalid UTF-8 in a string"},       // encoded surrogate
        {"[\"ab\xe2\x82\"]", 4, "invalid UTF-8 in a string"},       // cut-off sequence
        {R"("\ud800")", 1, "unpaired UTF-16 surrogate in a \\u escape"},
        {R"("\ud800\u0041")", 1, "unpaired UTF-16 surrogate in a \\u escape"},
        {R"(["x","a\\\"b\udc00"])", 12, "unpaired UTF-16 surrogate in a \\u escape"},
        {R"({"\ud83d\ude00\udfff":1})", 14, "unpaired UTF-16 surrogate in a \\u escape"},
        {R"("\u12G4")", 1, "a \\u escape needs four hexadecimal digits"},
        {R"("\x")", 1, "invalid escape sequence in a string"},
        {"\"a\tb\"", 2, "unescaped control character in a string"},
        {"\"a\0b\""s, 2, "unescaped control character in a string"},
        // Numbers too large for a double take a second pass; errors must survive it.
        {"[1e400", 6, "missing a comma or ']' after an array element"},
        {"[1e400,]", 7, "expected a JSON value"},
        {"[1e400,\"\xff\"]", 8, "invalid UTF-8 in a string"},
        {"[1e400,-0.0e-0e-0]", 14, "missing a comma or ']' after an array element"},
    };
    for (const Case& c : cases) {
        // PrintToString shows NUL, control and non-UTF-8 bytes in the trace as escapes instead of
        // raw bytes.
        SCOPED_TRACE(testing::PrintToString(c.text));
        const auto parsed = parse_json(c.text);
        // gtest builds the streamed text only when the assertion fails, that is when parsing
        // succeeded, so *parsed then holds a value.
        ASSERT_FALSE(parsed) << write_json(*parsed);
        EXPECT_EQ(parsed.error().offset, c.offset);
        EXPECT_EQ(parsed.error().message,
                  "invalid JSON at byte " + std::to_string(c.offset) + ": " + c.reason);
    }
}

TEST(JsonReader, NestingStopsAt256Levels) {
    struct Shape {
        std::string open;
        std::string close;
        std::size_t levels;  // nesting levels each `open` adds
    };
    const std::vector<Shape> shapes = {{"[", "]", 1}, {R"({"a":)", "}", 1}, {R"([{"":)", "}]", 2}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.open);
        // Each shape reaches exactly 256 levels: 256 repeats of "[" or of {"a":, but 128 of [{"":
        // because each adds an array and an object.
        const std::size_t reps = 256 / shape.levels;
        const std::string outer = repeat(shape.open, reps);
        const std::string deepest = outer + "0" + repeat(shape.close, reps);
        const auto ok = parse_json(deepest);
        ASSERT_TRUE(ok) << ok.error().message;
        EXPECT_EQ(write_json(*ok), deepest);

        // One level more, closed properly, is refused at the bracket opening level 257.
        const auto refused = parse_json(outer + "[0]" + repeat(shape.close, reps));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "JSON nesting is deeper than 256 levels");
        // outer.size() is the offset of the added bracket; for the "[" shape that is 256.
        EXPECT_EQ(refused.error().offset, outer.size());
    }
}

TEST(JsonReader, RefusesHugeNestingQuickly) {
    // Neither text is ever closed, yet the refusal must be the depth one, found before the end
    // within two seconds.
    for (const std::string& text : {std::string(1'000'000, '['), repeat(R"({"a":)", 200'000)}) {
        const auto start = std::chrono::steady_clock::now();
        const auto refused = parse_json(text);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "JSON nesting is deeper than 256 levels");
        EXPECT_LT(elapsed, std::chrono::seconds(2));
    }
}

TEST(JsonReader, DepthLimitCanBeLowered) {
    using qor::json::ParseOptions;
    struct Case {
        std::size_t max_depth;
        std::string text;
        bool accepted;
        std::size_t offset;  // of the refused bracket
    };
    const std::vector<Case> cases = {
        {127, repeat("[", 127) + repeat("]", 127), true, 0},
        {127, repeat("[", 128) + repeat("]", 128), false, 127},
        {127, "[" + repeat(R"({"a":)", 126) + "0" + repeat("}", 126) + "]", true, 0},
        {127, "[" + repeat(R"({"a":)", 126) + "[]" + repeat("}", 126) + "]", false, 5 * 126 + 1},
        {1, "[1,2]", true, 0},
        {1, R"([{}])", false, 1},
        {1, "7", true, 0},
        {0, "\"scalars need no depth\"", true, 0},
        {0, "{}", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20) + " at depth " + std::to_string(c.max_depth));
        const auto parsed = parse_json(c.text, ParseOptions{.max_depth = c.max_depth});
        ASSERT_EQ(parsed.has_value(), c.accepted);
        if (c.accepted) continue;
        const std::string reason = "JSON nesting is deeper than " + std::to_string(c.max_depth) + " levels";
        EXPECT_EQ(parsed.error().message, reason);
        // For a depth refusal, description and message are the same text, without the byte prefix.
        EXPECT_EQ(parsed.error().description, reason);
        EXPECT_EQ(parsed.error().offset, c.offset);
    }
}

TEST(JsonReader, RepeatedKeysCanBeKeptAsWritten) {
    const qor::json::ParseOptions keep{.keep_repeated_keys = true};
    struct Case {
        std::string text;
        std::string written;
    };
    const std::vector<Case> cases = {
        {R"({"a":1,"b":2,"a":3})", R"({"a":1,"b":2,"a":3})"},
        {R"({"a":1,"a":1})", R"({"a":1,"a":1})"},
        {R"([{"x":{"y":1,"y":[2]},"x":null}])", R"([{"x":{"y":1,"y":[2]},"x":null}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parse_json(c.text, keep);
        ASSERT_TRUE(parsed) << parsed.error().message;
        EXPECT_EQ(write_json(*parsed), c.written);
    }
    // Without the option the same reader still merges them.
    EXPECT_EQ(write_json(*parse_json(cases[0].text, qor::json::ParseOptions{})), R"({"a":3,"b":2})");
}

TEST(JsonReader, ValueEndsFollowTheOrderInWhichValuesStart) {
    // Offsets:           0         1         2         3
    //                    0123456789012345678901234567890123456
    const std::string text = R"( {"a": [1, "x\"y", {}], "b" :null}  )";
    std::vector<std::size_t> ends = {99};  // stale content is dropped
    const auto parsed = parse_json(text, qor::json::ParseOptions{.value_ends = &ends});
    ASSERT_TRUE(parsed) << parsed.error().message;
    // The object, the array, 1, "x\"y", {}, null.
    EXPECT_EQ(ends, (std::vector<std::size_t>{34, 22, 9, 17, 21, 33}));

    // Numbers too large for a double take a second pass, which must not add a second set.
    const auto huge = parse_json("[1e400, [true]]", qor::json::ParseOptions{.value_ends = &ends});
    ASSERT_TRUE(huge);
    // [0, 1e400 ends at 6, [true] ends at 14 and true at 13, so exactly four entries, with the
    // first list and the initial 99 replaced.
    EXPECT_EQ(ends, (std::vector<std::size_t>{15, 6, 14, 13}));
}

TEST(JsonReader, ErrorsCarryTheReasonAlone) {
    const auto parsed = parse_json("[1 2]");
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().description, "missing a comma or ']' after an array element");
    EXPECT_EQ(parsed.error().message, "invalid JSON at byte 3: " + parsed.error().description);
}

// A text past a megabyte is read with its containers sized first: the same values, the same
// repeats dropped, the same faults at the same bytes, and nesting still refused past the limit.
TEST(JsonReader, LongTextsReadAsShortOnes) {
    // 200000 six-byte items make 1,200,000 bytes, above 1 << 20 = 1,048,576.
    const std::string items = repeat("1.25, ", 200000);
    const std::string text = "{\"a\": [" + items + "{\"k\": [[], [2]], \"k\": 3}], \"b\": {\"c\": [true, null]}}";
    ASSERT_GE(text.size(), std::size_t{1} << 20);
    const auto parsed = parse_json(text);
    ASSERT_TRUE(parsed) << parsed.error().message;
    // The 200000 numbers plus the closing object give 200001 items, and that object keeps only the
    // last "k".
    ASSERT_EQ(parsed->find("a")->items().size(), 200001u);
    EXPECT_EQ(write_json(parsed->find("a")->items().back()), R"({"k":3})");
    EXPECT_EQ(write_json(*parsed->find("b")), R"({"c":[true,null]})");
    EXPECT_EQ(write_json(*parsed), "{\"a\":[" + repeat("1.25,", 200000) + R"({"k":3}],"b":{"c":[true,null]}})");

    const std::string broken = "[" + items + "1 2]";
    const auto refused = parse_json(broken);
    ASSERT_FALSE(refused);
    // The stray "2" is the second-to-last byte of the broken text.
    EXPECT_EQ(refused.error().offset, broken.size() - 2);
    EXPECT_EQ(refused.error().description, "missing a comma or ']' after an array element");

    // The first pass only counts items; the encoding is still checked, and placed, in the second.
    const std::string bad_byte = "[" + items + "\"caf\xC3\"]";
    const auto bad_encoding = parse_json(bad_byte);
    ASSERT_FALSE(bad_encoding);
    EXPECT_EQ(bad_encoding.error().description, parse_json("[\"caf\xC3\"]").error().description);
    // The long text has items inserted right after "[", so its fault must sit exactly items.size()
    // bytes later than in the short text.
    EXPECT_EQ(bad_encoding.error().offset, items.size() + parse_json("[\"caf\xC3\"]").error().offset);

    // 300 brackets inside the outer "[" pass the 256-level limit even after a megabyte of flat
    // items.
    const std::string deep = items + repeat("[", 300) + repeat("]", 300);
    const auto too_deep = parse_json("[" + deep + "]");
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error().message, "JSON nesting is deeper than 256 levels");
}

TEST(JsonValue, SetReplacesInPlaceAndAppendsNewKeys) {
    JsonValue obj = JsonValue::object();
    obj.set("b", JsonValue::from_int(1));
    obj.set("a", JsonValue::from_string("x"));
    obj.set("c", JsonValue());
    obj.set("a", JsonValue::array({JsonValue::from_bool(true)}));
    // Setting "a" again replaces its value but keeps it second. A default JsonValue is written as
    // null.
    EXPECT_EQ(write_json(obj), R"({"b":1,"a":[true],"c":null})");

    obj.find("a")->push_back(JsonValue::number_text("2.50"));
    // find returns a mutable pointer, and items() a mutable array that can grow directly.
    obj.find("a")->items().push_back(JsonValue::object());
    EXPECT_EQ(write_json(obj), R"({"b":1,"a":[true,2.50,{}],"c":null})");
}

TEST(JsonValue, NumberTextMustBeAJsonNumber) {
    // Texts of 15 characters and fewer are kept inside the value, longer ones apart: both whole.
    for (const char* good : {"0", "-0", "1.10", "1e400", "-1E+2", "0.1e-5", "1180591620717411303424",
                             "-1234.567890123", "-1234.5678901234", "123456789012345", "1234567890123456"}) {
        SCOPED_TRACE(good);
        EXPECT_EQ(JsonValue::number_text(good).number_text(), good);
    }
    // Rejected texts break the JSON number grammar: leading zeros, a lone "-", no digit after "."
    // or "e", a leading "+" or ".", surrounding spaces, hex, and names such as nan.
    for (const char* bad : {"", "-", "01", "1.", ".5", "+1", "1e", "1e+", "nan", "inf", " 1", "1 ", "0x10", "1.0.0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(qor::json::is_json_number_text(bad));
        EXPECT_THROW(JsonValue::number_text(bad), std::invalid_argument);
    }
}

TEST(JsonValue, FromIntWritesPlainDecimal) {
    EXPECT_EQ(JsonValue::from_int(0).number_text(), "0");
    EXPECT_EQ(JsonValue::from_int(-42).number_text(), "-42");
    // The int64 minimum has no positive counterpart, so it must be written without negating it.
    EXPECT_EQ(JsonValue::from_int(std::numeric_limits<std::int64_t>::min()).number_text(),
              "-9223372036854775808");
    EXPECT_EQ(JsonValue::from_int(std::numeric_limits<std::int64_t>::max()).number_text(),
              "9223372036854775807");
}

TEST(JsonValue, EqualityIsStructuralAndComparesNumbersByText) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // Numbers compare by text, so 1 and 1.0, 0 and -0, and 1e2 and 1E2 all differ. Repeats are
    // merged before comparing, and member order counts. Texts of 15 and 16 bytes, numbers and
    // strings both, test equality on each side of the inline boundary.
    const Case cases[] = {
        {R"({"a":[1,"x",null],"b":{}})", R"( { "a" : [ 1 , "x" , null ] , "b" : { } } )", true},
        {R"({"a":1,"a":2})", R"({"a":2})", true},
        {"1", "1.0", false},
        {"0", "-0", false},
        {"1e2", "1E2", false},
        {R"("1")", "1", false},
        {"[]", "{}", false},
        {"null", "false", false},
        {"[1,2]", "[2,1]", false},
        {R"({"a":1,"b":2})", R"({"b":2,"a":1})", false},  // member order is part of the value
        {R"({"a":[{}]})", R"({"a":[[]]})", false},
        {"[0.1234567890123,0.12345678901234]", "[0.1234567890123,0.12345678901234]", true},
        {"0.12345678901234", "0.123456789012345", false},
        {"0.1234567890123456", "0.1234567890123457", false},
        {R"(["fifteen bytes..","sixteen bytes..."])", R"(["fifteen bytes..","sixteen bytes..."])", true},
        {R"("fifteen bytes..")", R"("fifteen bytes.!")", false},
        {R"("sixteen bytes...")", R"("sixteen bytes..!")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const auto a = parse_json(c.a);
        const auto b = parse_json(c.b);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(*a == *b, c.equal);
    }
}

TEST(JsonValue, CopiesAreIndependentAndMovesLeaveTheSourceNull) {
    JsonValue original = *parse_json(R"({"a":[1,2]})");
    JsonValue copy = original;
    copy.find("a")->push_back(JsonValue::from_int(3));
    // Growing the copy leaves the original unchanged, so the copy shares no array with it.
    EXPECT_EQ(write_json(original), R"({"a":[1,2]})");
    EXPECT_EQ(write_json(copy), R"({"a":[1,2,3]})");

    JsonValue moved = std::move(copy);
    EXPECT_EQ(write_json(moved), R"({"a":[1,2,3]})");
    EXPECT_TRUE(copy.is_null());  // NOLINT(bugprone-use-after-move): a moved-from value is null, never half a holder

    const JsonValue long_number = JsonValue::number_text("-0.000123456789012345678");
    JsonValue long_copy = long_number;
    long_copy = JsonValue::number_text("1");
    // Replacing the copy of a long number leaves the original's text intact.
    EXPECT_EQ(long_number.number_text(), "-0.000123456789012345678");

    // Taking a text leaves the empty string, held as any empty string is.
    for (const std::string text : {"short", "a text longer than fifteen bytes"}) {
        JsonValue held = JsonValue::from_string(text);
        EXPECT_EQ(held.take_string(), text);
        EXPECT_EQ(held, JsonValue::from_string(""));
    }
    // take_string works only on strings; on a number it throws std::logic_error.
    EXPECT_THROW((void)JsonValue::from_int(1).take_string(), std::logic_error);
}

// One value of each way a value is kept: inline (null, bool, short number, short string) and
// held apart (long number, long string, array, object).
std::vector<JsonValue> one_of_each_kind() {
    JsonValue object = JsonValue::object();
    object.set("k", JsonValue::from_string("a member string longer than fifteen bytes"));
    // The list gives one value of each kind shown in the comment above: null, bool, short number,
    // long number, short string, long string, array and object. Long strings and numbers exceed 15
    // bytes.
    return {JsonValue(),
            JsonValue::from_bool(true),
            JsonValue::number_text("12345"),
            JsonValue::number_text("-0.000123456789012345678"),
            JsonValue::from_string("short"),
            JsonValue::from_string("a text longer than fifteen bytes"),
            JsonValue::array({JsonValue::number_text("1"), JsonValue::from_string("two")}),
            std::move(object)};
}

TEST(JsonValue, AssignmentKeepsWhatWasAssignedWhereverItCameFrom) {
    const std::vector<JsonValue> samples = one_of_each_kind();
    // Every sample is assigned over every sample, 8 by 8 pairs, once by copy and once by move.
    for (const JsonValue& assigned : samples) {
        SCOPED_TRACE(write_json(assigned));
        for (const JsonValue& target : samples) {
            SCOPED_TRACE("over " + write_json(target));
            JsonValue copied = target;
            copied = assigned;
            EXPECT_EQ(copied, assigned);
            JsonValue moved = target;
            JsonValue source = assigned;
            moved = std::move(source);
            EXPECT_EQ(moved, assigned);
        }

        // A child over the array or object that holds it, copied and moved, as the first and
        // as the last of several.
        const auto holders = [&assigned] {
            JsonValue array = JsonValue::array({assigned, JsonValue::from_int(7)});
            JsonValue last = JsonValue::array({JsonValue::from_string("a text longer than fifteen bytes"), assigned});
            JsonValue object = JsonValue::object();
            object.set("a", assigned);
            object.set("b", JsonValue::from_bool(false));
            return std::vector<std::pair<JsonValue, JsonValue* (*)(JsonValue&)>>{
                {std::move(array), [](JsonValue& v) { return &v.items().front(); }},
                {std::move(last), [](JsonValue& v) { return &v.items().back(); }},
                {std::move(object), [](JsonValue& v) { return v.find("a"); }}};
        };
        for (auto& [holder, child_of] : holders()) {
            // The source lives inside the target, so the test demands that the result equal the
            // child even though the target's old contents, the child with them, are replaced.
            holder = *child_of(holder);
            EXPECT_EQ(holder, assigned);
        }
        for (auto& [holder, child_of] : holders()) {
            holder = std::move(*child_of(holder));
            EXPECT_EQ(holder, assigned);
        }

        // Self-assignment, through another name so that no compiler questions it.
        JsonValue self = assigned;
        JsonValue& same = self;
        self = same;
        EXPECT_EQ(self, assigned);
        self = std::move(same);
        EXPECT_EQ(self, assigned);
    }
}

TEST(JsonValue, AccessorsRefuseOtherKinds) {
    const JsonValue number = JsonValue::from_int(1);
    const JsonValue text = JsonValue::from_string("1");
    JsonValue array = JsonValue::array();
    EXPECT_THROW((void)number.as_string(), std::logic_error);
    EXPECT_THROW((void)number.as_bool(), std::logic_error);
    EXPECT_THROW((void)text.number_text(), std::logic_error);
    EXPECT_THROW((void)text.items(), std::logic_error);
    EXPECT_THROW((void)array.members(), std::logic_error);
    EXPECT_THROW((void)array.find("a"), std::logic_error);
    EXPECT_THROW(array.set("a", JsonValue()), std::logic_error);
    EXPECT_THROW(JsonValue::object().push_back(JsonValue()), std::logic_error);
    // If the call did not throw, EXPECT_THROW above already failed; here the message must name the
    // actual kind and the requested one.
    try {
        (void)number.as_string();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "JSON value is a number, not a string");
    }
}

TEST(JsonWriter, EscapesQuotesBackslashesAndControlCharactersOnly) {
    struct Case {
        std::string text;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"plain", R"("plain")"},
        {"\"\\", R"("\"\\")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"\x01\x1f\x0b"s + '\0', R"("\u0001\u001f\u000b\u0000")"},
        {"/ \x7f é 😀 \xE2\x80\xA8", "\"/ \x7f é 😀 \xE2\x80\xA8\""},
        {"", R"("")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(write_json(JsonValue::from_string(c.text)), c.written);
        // Keys are escaped the same way.
        JsonValue obj = JsonValue::object();
        obj.set(c.text, JsonValue());
        EXPECT_EQ(write_json(obj), "{" + c.written + ":null}");
        // And what is written reads back as the same text.
        const auto back = parse_json(c.written);
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_EQ(back->as_string(), c.text);
    }
}

TEST(JsonWriter, PrettyFormIndentsByTwoSpaces) {
    const auto doc = parse_json(R"({"a":[1,{"b":null,"c":[]}],"d":{},"e":"x"})");
    ASSERT_TRUE(doc);
    // Each level indents by two more spaces, and a member name is followed by ": ". Empty
    // containers stay "[]" and "{}" on one line, and the text has no trailing newline.
    EXPECT_EQ(write_json_pretty(*doc),
              "{\n"
              "  \"a\": [\n"
              "    1,\n"
              "    {\n"
              "      \"b\": null,\n"
              "      \"c\": []\n"
              "    }\n"
              "  ],\n"
              "  \"d\": {},\n"
              "  \"e\": \"x\"\n"
              "}");
    EXPECT_EQ(write_json_pretty(JsonValue::from_int(7)), "7");
    // The pretty text reads back as a value equal to the original.
    EXPECT_EQ(*parse_json(write_json_pretty(*doc)), *doc);
}

}  // namespace

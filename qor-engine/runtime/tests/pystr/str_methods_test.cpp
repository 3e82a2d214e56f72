/*
 * Exercises call_str_method, which dispatches a str method by exact name on a receiver and an
 * argument vector. Most tests are tables of Call rows run through check_calls. check_calls
 * compares the outcome text, a repr or an error kind with its message, and on failure prints the
 * call in source form. The tables cover name matching, argument order, code-point indexing, white
 * space and case rules, the length limit, and agreement between str_replace and the named replace.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "py/limits.h"
#include "py/objects.h"
#include "pystr/str_methods.h"
#include "support/values.h"

namespace qor::py {
namespace {

using testing::big;
using testing::boolean;
using testing::f;
using testing::i;
using testing::list;
using testing::outcome;
using testing::s;

// name is a string_view, so it must refer to storage that outlives the row, as string literals do.
struct Call {
    PyValue receiver;
    std::string_view name;
    std::vector<PyValue> arguments;
    std::string expected;  // the repr of the result, or the error's diagnostic form
};

// Renders a call as Python source, e.g. 'abc'.find('a', 1), so that a failing row reads as the
// expression that produced it.
std::string describe(const Call& call) {
    std::string text = value_repr(call.receiver) + "." + std::string(call.name) + "(";
    for (std::size_t k = 0; k < call.arguments.size(); ++k) text += (k ? ", " : "") + value_repr(call.arguments[k]);
    return text + ")";
}

void check_calls(std::initializer_list<Call> calls) {
    for (const Call& call : calls) {
        EXPECT_EQ(outcome(call_str_method(call.receiver, call.name, call.arguments)), call.expected) << describe(call);
    }
}

// Names match byte for byte. A different case, a trailing space, a prefix, an embedded NUL and the
// empty name are all unknown, and the error quotes "str." plus the name as given. startswith,
// isalnum and swapcase are also unknown here.
TEST(StrMethods, NamesMatchExactlyAndUnknownNamesNameThemselves) {
    check_calls({
        {s("abc"), "startswith", {s("a")}, R"(Unsupported("str.startswith"))"},
        {s("abc"), "Upper", {}, R"(Unsupported("str.Upper"))"},
        {s("abc"), "upper ", {}, R"(Unsupported("str.upper "))"},
        {s("abc"), "uppe", {}, R"(Unsupported("str.uppe"))"},
        {s("abc"), "isalnum", {}, R"(Unsupported("str.isalnum"))"},
        {s("abc"), "isdigits", {}, R"(Unsupported("str.isdigits"))"},
        {s("abc"), "swapcase", {}, R"(Unsupported("str.swapcase"))"},
        {s("abc"), "", {}, R"(Unsupported("str."))"},
        {s("abc"), std::string_view("find\0", 5), {s("a")}, R"(Unsupported("str.find\0"))"},
        {s("abc"), "upper", {}, "'ABC'"},
        {i(1), "upper", {}, R"(Type("a str is required"))"},
    });
}

// Arguments are read left to right, and the first bad one decides the error, so find(1, 2**70)
// reports the str type and not the overflow. Arguments beyond those a method reads are ignored.
// None and bool work as positions, with True as 1. A missing width reports "width", while zfill
// and join report their own names.
TEST(StrMethods, ArgumentsAreReadInOrderAndExtrasIgnored) {
    const PyValue huge = big("1180591620717411303424");  // 2**70
    check_calls({
        {s("abc"), "find", {}, R"(Type("missing argument"))"},
        {s("abc"), "find", {i(1)}, R"(Type("a str is required"))"},
        {s("abc"), "find", {i(1), huge}, R"(Type("a str is required"))"},
        {s("abc"), "find", {s("c"), s("1")}, R"(Type("an integer is required"))"},
        {s("abc"), "count", {s("c"), f(1.0)}, R"(Type("an integer is required"))"},
        {s("abc"), "index", {s("c"), huge}, R"(Unsupported("an integer beyond 64 bits"))"},
        {s("abc"), "find", {s("b"), boolean(true)}, "1"},
        {s("abc"), "find", {s("a"), PyValue::none()}, "0"},
        {s("aXa"), "find", {s("a"), i(1), i(2)}, "2"},
        {s("abc"), "replace", {s("a")}, R"(Type("missing argument"))"},
        {s("abc"), "replace", {s("a"), PyValue::none()}, R"(Type("a str is required"))"},
        {s("abc"), "replace", {s("a"), s("x"), i(0)}, "'xbc'"},
        {s("a b"), "split", {s(" "), i(0)}, "['a', 'b']"},
        {s("a b"), "split", {PyValue::none()}, R"(Type("a str is required"))"},
        {s(" a "), "strip", {PyValue::none()}, R"(Type("a str is required"))"},
        {s(" a "), "rstrip", {i(1)}, R"(Type("a str is required"))"},
        {s("abc"), "upper", {i(1), i(2)}, "'ABC'"},
        {s("12"), "isdigit", {s("x")}, "True"},
        {s("x"), "center", {}, R"(Type("width"))"},
        {s("x"), "ljust", {}, R"(Type("width"))"},
        {s("x"), "rjust", {}, R"(Type("width"))"},
        {s("x"), "center", {PyValue::none()}, R"(Type("an integer is required"))"},
        {s("x"), "ljust", {f(3.0)}, R"(Type("an integer is required"))"},
        {s("x"), "rjust", {huge}, R"(Unsupported("an integer beyond 64 bits"))"},
        {s("x"), "center", {i(3), i(0)}, R"(Type("a str is required"))"},
        {s("x"), "center", {i(3), s("*"), s("ignored")}, "'*x*'"},
        {s(""), "rjust", {boolean(true)}, "' '"},
        {s("7"), "zfill", {}, R"(Type("zfill"))"},
        {s("7"), "zfill", {s("3")}, R"(Type("an integer is required"))"},
        {s("7"), "zfill", {huge}, R"(Unsupported("an integer beyond 64 bits"))"},
        {s("7"), "zfill", {i(3), s("x")}, "'007'"},
        {s(","), "join", {}, R"(Type("join"))"},
        {s(","), "join", {i(5)}, R"(Type("object is not iterable"))"},
    });
}

// Positions count code points, and a negative start counts from the end, clamped at 0. In
// "abcabc", find('c', -2) starts at 4 and finds 5. An empty needle matches at the end, so start 3
// on "abc" gives 3, but start 4 gives -1. count does not overlap, so "aaaa".count("aa") is 2.
TEST(StrMethods, SearchCountsCodePoints) {
    check_calls({
        {s("abc"), "find", {s(""), i(3)}, "3"},
        {s("abc"), "find", {s(""), i(4)}, "-1"},
        {s("abc"), "count", {s(""), i(3)}, "1"},
        {s("abc"), "count", {s(""), i(4)}, "0"},
        {s("abc"), "index", {s(""), i(4)}, R"(Value("substring not found"))"},
        {s("abc"), "index", {s("d")}, R"(Value("substring not found"))"},
        {s("abc"), "find", {s(""), i(-1)}, "2"},
        {s("abcabc"), "find", {s("c"), i(-2)}, "5"},
        {s("abcabc"), "count", {s("abc"), i(-100)}, "2"},
        {s("abcabc"), "index", {s("c"), i(3)}, "5"},
        {s("abcabc"), "find", {s("c"), i(6)}, "-1"},
        {s("éa"), "find", {s("a")}, "1"},
        {s("😀x😀y"), "index", {s("y"), i(-1)}, "3"},
        {s("😀😀"), "find", {s("😀"), i(1)}, "1"},
        {s("ééé"), "count", {s("é"), i(1)}, "2"},
        {s("ééé"), "count", {s("")}, "4"},
        {s(""), "count", {s("")}, "1"},
        {s("aaaa"), "count", {s("aa")}, "2"},
        {s("aaaaa"), "count", {s("aa"), i(1)}, "2"},
    });
}

// An empty old text is inserted before each code point and once at the end. Splitting on "" puts
// an empty field at both ends. Splitting with no separator uses Unicode white space, including
// U+3000 and U+2028, and drops empty fields. join takes any iterable of str, using a dict's keys
// in order.
TEST(StrMethods, ReplaceSplitAndJoin) {
    check_calls({
        {s("ab"), "replace", {s(""), s("-")}, "'-a-b-'"},
        {s(""), "replace", {s(""), s("-")}, "'-'"},
        {s("é😀"), "replace", {s(""), s("|")}, "'|é|😀|'"},
        {s("aaa"), "replace", {s("aa"), s("b")}, "'ba'"},
        {s("abab"), "replace", {s("ab"), s("")}, "''"},
        {s("abc"), "replace", {s("x"), s("y")}, "'abc'"},
        {s(" a  b "), "split", {}, "['a', 'b']"},
        {s(" a  b "), "split", {s(" ")}, "['', 'a', '', 'b', '']"},
        {s("a,b,"), "split", {s(",")}, "['a', 'b', '']"},
        {s("aaa"), "split", {s("aa")}, "['', 'a']"},
        {s(""), "split", {s(",")}, "['']"},
        {s(""), "split", {}, "[]"},
        {s(" \t\u3000\u0085"), "split", {}, "[]"},
        {s("a\u3000b\u2028c\u00a0d"), "split", {}, "['a', 'b', 'c', 'd']"},
        {s("ab"), "split", {s("")}, "['', 'a', 'b', '']"},
        {s("é😀"), "split", {s("")}, "['', 'é', '😀', '']"},
        {s(""), "split", {s("")}, "['', '']"},
        {s(" "), "join", {list({s("x")})}, "'x'"},
        {s(","), "join", {s("ab")}, "'a,b'"},
        {s(","), "join", {list({i(1)})}, R"(Type("a str is required"))"},
        {s(","), "join", {list({s("a"), PyValue::none(), i(1)})}, R"(Type("a str is required"))"},
        {s(","), "join", {list({})}, "''"},
        {s("é"), "join", {make_tuple({s("😀"), s(""), s("中")})}, "'😀éé中'"},
        {s("-"), "join", {make_dict({{s("k1"), i(1)}, {s("k2"), i(2)}})}, "'k1-k2'"},
    });
}

// With no argument, strip removes Unicode white space. With a text, it removes any of that text's
// code points from the ends in any order, so "abcba" stripped of "ba" leaves "c". An empty set
// removes nothing.
TEST(StrMethods, StripRemovesWhiteSpaceOrACharacterSet) {
    check_calls({
        {s("  x  "), "strip", {}, "'x'"},
        {s("  x  "), "lstrip", {}, "'x  '"},
        {s("  x  "), "rstrip", {}, "'  x'"},
        {s("\u3000\u00a0x y\u2029\u0085"), "strip", {}, "'x y'"},
        {s(" \t "), "rstrip", {}, "''"},
        {s("xxyxx"), "strip", {s("x")}, "'y'"},
        {s("abcba"), "strip", {s("ba")}, "'c'"},
        {s("aaa"), "lstrip", {s("a")}, "''"},
        {s("  x "), "strip", {s("")}, "'  x '"},
        {s("é😀xé"), "strip", {s("😀é")}, "'x'"},
        {s("é😀xé"), "lstrip", {s("😀é")}, "'xé'"},
        {s("é😀xé"), "rstrip", {s("😀é")}, "'é😀x'"},
    });
}

// Widths at or below the length leave the text unchanged. center splits an odd padding unevenly:
// "ab" to 5 gets two cells on the left and one on the right, while "abc" to 6 gets one and two. An
// empty fill pads with spaces, and "*-" uses only '*'. zfill keeps one leading sign in front of
// the zeros, so "--1" to 5 gives "-00-1".
TEST(StrMethods, PaddingCountsCodePoints) {
    check_calls({
        {s("x"), "center", {i(-5)}, "'x'"},
        {s("x"), "ljust", {i(-5)}, "'x'"},
        {s("x"), "rjust", {i(-5)}, "'x'"},
        {s("x"), "zfill", {i(-3)}, "'x'"},
        {s("abc"), "center", {i(3)}, "'abc'"},
        {s("ab"), "center", {i(5)}, "'  ab '"},
        {s("abc"), "center", {i(6)}, "' abc  '"},
        {s("ab"), "center", {i(5), s("*")}, "'**ab*'"},
        {s("abc"), "center", {i(6), s("*")}, "'*abc**'"},
        {s("ab"), "center", {i(6), s("")}, "'  ab  '"},
        {s("ab"), "center", {i(6), s("*-")}, "'**ab**'"},
        {s("ab"), "ljust", {i(4), s("中")}, "'ab中中'"},
        {s("é"), "rjust", {i(3), s("😀")}, "'😀😀é'"},
        {s("+7"), "zfill", {i(4)}, "'+007'"},
        {s(""), "zfill", {i(3)}, "'000'"},
        {s("-42"), "zfill", {i(6)}, "'-00042'"},
        {s("abc"), "zfill", {i(5)}, "'00abc'"},
        {s("-"), "zfill", {i(3)}, "'-00'"},
        {s("--1"), "zfill", {i(5)}, "'-00-1'"},
        {s("é"), "zfill", {i(3)}, "'00é'"},
    });
}

// The character classes, one letter per predicate in the order isdigit, isascii, isalpha,
// isupper, islower, isspace.
TEST(StrMethods, PredicatesFollowTheUnicodeProperties) {
    struct Case {
        const char* text;
        const char* classes;
    } cases[] = {
        {"", "-A----"},
        {"0123456789", "DA----"},
        {"\u00b2", "------"},        // superscript two: not an ASCII digit
        {"\u0663", "------"},        // Arabic-Indic three
        {"abc", "-AA-L-"},
        {"ABC", "-AAU--"},
        {"Ab", "-AA---"},
        {"1A", "-A-U--"},
        {"12", "DA----"},
        {"a1 ", "-A--L-"},
        {"中文", "--AUL-"},           // uncased letters are both upper and lower case
        {"\u01c5", "--AUL-"},        // the title-case letter Dž has neither case property
        {"\u216b", "--AU--"},        // Roman numeral twelve: Alphabetic and Uppercase
        {"éß", "--A-L-"},
        {"\u00aa", "--A-L-"},        // feminine ordinal: Other_Lowercase
        {" \t\n\r\x0b\x0c", "-A---S"},
        {"\u3000\u0085\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f", "-----S"},
        {"\x1c", "-A----"},          // the information separators are not white space
        {"\x1f ", "-A----"},
        {"\u200b", "------"},        // zero width space is not White_Space
        {"😀", "------"},
    };
    const char* names[] = {"isdigit", "isascii", "isalpha", "isupper", "islower", "isspace"};
    // The letter A appears twice, so position tells isascii (second) from isalpha (third).
    const char letters[] = "DAAULS";
    for (const Case& c : cases) {
        std::string classes;
        for (int k = 0; k < 6; ++k) {
            const auto result = call_str_method(s(c.text), names[k], {});
            // Stops at the first non-bool answer, so as_bool below is only read from a Bool.
            ASSERT_TRUE(result && result->is(Kind::Bool)) << c.text << " " << names[k];
            classes += result->as_bool() ? letters[k] : '-';
        }
        EXPECT_EQ(classes, c.classes) << c.text;
    }
}

// Mappings are full and can change length, as ß becomes SS, and Σ lowers to ς at a word end. title
// starts a word only after white space, so "x-ray" gives "X-ray". It gives each word's first code
// point its full uppercase, as "ﬁne" becomes "FIne", and lowers the rest.
TEST(StrMethods, CaseMappingIsFullAndTitleCutsAtSpacesOnly) {
    check_calls({
        {s("ΑΣ"), "lower", {}, "'ας'"},
        {s("ΣΑΣ Σ"), "lower", {}, "'σας σ'"},
        {s("ß"), "upper", {}, "'SS'"},
        {s("ﬁne ŉ"), "upper", {}, "'FINE ʼN'"},
        {s("İı"), "lower", {}, "'i̇ı'"},
        {s("ıi"), "upper", {}, "'II'"},
        {s("hello  wORLD x-ray"), "title", {}, "'Hello  World X-ray'"},
        {s("ßx"), "title", {}, "'SSx'"},
        {s("it's a\tb"), "title", {}, "\"It's A\\tb\""},
        {s("1abc"), "title", {}, "'1abc'"},
        {s("  lead"), "title", {}, "'  Lead'"},
        {s(" "), "title", {}, "' '"},
        {s(""), "title", {}, "''"},
        {s("ΑΣ ΣΑΣ"), "title", {}, "'Ας Σας'"},
        {s("ǆemal ﬁne"), "title", {}, "'Ǆemal FIne'"},
    });
}

// Each row overshoots the limit in the message, 4096 * 4096, by a small margin. For example, 4097
// joined 4096-byte blocks make 4096 * 4097 bytes. The rjust row exceeds it only in bytes, because
// its fill is four UTF-8 bytes per cell.
TEST(StrMethods, TextsLongerThanTheSequenceLimitAreRefused) {
    const std::string too_long = R"(Unsupported("a sequence longer than 16777216 items"))";
    const auto limit = static_cast<std::int64_t>(max_sequence_length);
    const PyValue block = make_str(std::string(4096, 'x'));
    check_calls({
        {s("x"), "center", {i(limit + 1)}, too_long},
        {s("x"), "ljust", {i(std::numeric_limits<std::int64_t>::max())}, too_long},
        {s("x"), "rjust", {i(limit / 4 + 1), s("😀")}, too_long},
        {s("7"), "zfill", {i(limit + 1)}, too_long},
        {block, "replace", {s(""), block}, too_long},
        {block, "replace", {s("x"), make_str(std::string(4097, 'y'))}, too_long},
        {s(""), "join", {list(std::vector<PyValue>(4097, block))}, too_long},
        {block, "join", {list(std::vector<PyValue>(4098, s("")))}, too_long},
    });
    // At the limit itself the text is built.
    const auto widest = call_str_method(s("x"), "center", std::vector{i(limit)});
    // Exactly at the limit the call succeeds. size() counts bytes, which for the one-byte 'x'
    // equals the width.
    ASSERT_TRUE(widest.has_value());
    EXPECT_EQ(widest->as_str().size(), max_sequence_length);
}

// replace called directly answers exactly as by name, errors included.
TEST(StrMethods, DirectReplaceAgreesWithTheNamedOne) {
    // Every text is crossed with every pair, including non-str ones, so both paths must also agree
    // on which type error comes first.
    const PyValue texts[] = {s("a_b_c"), s(""), s("😀_😀"), i(1)};
    const std::pair<PyValue, PyValue> replacements[] = {
        {s("_"), s(" ")}, {s(""), s("-")}, {s("😀"), s("")}, {s("_"), PyValue::none()}, {i(0), s("x")},
    };
    for (const PyValue& text : texts) {
        for (const auto& [old_text, new_text] : replacements) {
            const PyValue arguments[] = {old_text, new_text};
            EXPECT_EQ(outcome(str_replace(text, old_text, new_text)), outcome(call_str_method(text, "replace", arguments)))
                << value_repr(text) << " " << value_repr(old_text) << " " << value_repr(new_text);
        }
    }
}

}  // namespace
}  // namespace qor::py

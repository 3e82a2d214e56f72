/*
 * Tests the regular-expression layer against texts produced by re_outcome. It covers re_match with
 * its search, match and fullmatch methods and a start position, collect_captures, re_findall,
 * re_split, re_sub with templates and functions, and the Match methods. Positions and spans seen
 * by Python code count characters, while collect_captures reports bytes, so several subjects mix
 * one-, two- and three-byte UTF-8 characters to tell the two apart. The last tests check three
 * things: a match keeps its subject alive, pathological patterns fail promptly with the same error
 * from every operation, and threads matching at the same time each get their own results.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "num/big_integer.h"
#include "py/function.h"
#include "py/subscript.h"
#include "pyre/match.h"
#include "pyre/pattern.h"
#include "re_support.h"
#include "support/values.h"

namespace qor::py {
namespace {

using testing::compiled;
using testing::f;
using testing::i;
using testing::re_outcome;
using testing::s;

// é is two bytes, 中 three: offsets reported in characters must not count them as more.
constexpr const char* e_acute = "\xc3\xa9";

// Concatenates the parts in order, which lets multibyte characters sit beside ASCII text. Inside
// one literal, a hex escape would run on into a following hex digit such as a.
std::string join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

TEST(ReMatch, AnchorsByMethodAndPosition) {
    const std::string accented = join({e_acute, "a"});
    // mixed is b, é, b, 中, b: five characters in eight bytes. Searching from character 1 finds the
    // b at character 2, and from character 3 the b at character 4, so pos and spans count
    // characters.
    const std::string mixed = join({"b", e_acute, "b\xe4\xb8\xad", "b"});
    const struct {
        const char* pattern;
        const char* method;
        std::string subject;
        std::int64_t pos;
        const char* expected;
    } cases[] = {
        {"b", "search", "abc", 0, "<re.Match object; span=(1, 2), match='b'>"},
        {"b", "match", "abc", 0, "None"},
        {"b", "match", "abc", 1, "<re.Match object; span=(1, 2), match='b'>"},
        {"b", "match", "aab", 1, "None"},  // a later match does not count for match
        {"a", "search", accented, 0, "<re.Match object; span=(1, 2), match='a'>"},
        {"b", "search", mixed, 1, "<re.Match object; span=(2, 3), match='b'>"},
        {"b", "search", mixed, 3, "<re.Match object; span=(4, 5), match='b'>"},
        {"a|ab", "fullmatch", "ab", 0, "<re.Match object; span=(0, 2), match='ab'>"},
        {"a|ab", "match", "ab", 0, "<re.Match object; span=(0, 1), match='a'>"},
        {"a|ab", "fullmatch", "xab", 1, "<re.Match object; span=(1, 3), match='ab'>"},
        {"b+", "fullmatch", "abb", 1, "<re.Match object; span=(1, 3), match='bb'>"},
        {"b", "fullmatch", "abb", 1, "None"},
        {"b", "fullmatch", "abb", 2, "<re.Match object; span=(2, 3), match='b'>"},
        {"b", "fullmatch", "abcb", 1, "None"},  // a match that ends the text later does not count
        {"a", "match", "ab", -5, "<re.Match object; span=(0, 1), match='a'>"},
        {"$", "match", "ab", 10, "<re.Match object; span=(2, 2), match=''>"},
        {"", "fullmatch", "ab", 2, "<re.Match object; span=(2, 2), match=''>"},
        {"b", "search", "ab", 5, "None"},
        // The text before the position stays visible, but ^ and \A mean its very start.
        {"(?<=a)b", "match", "ab", 1, "<re.Match object; span=(1, 2), match='b'>"},
        {"\\bb", "search", "ab b", 1, "<re.Match object; span=(3, 4), match='b'>"},
        {"^b", "match", "ab", 1, "None"},
        {"\\Ab", "search", "ab", 1, "None"},
        {"x*", "search", "", 0, "<re.Match object; span=(0, 0), match=''>"},
    };
    // match anchors at pos, fullmatch must also end at the text's end, and search may start
    // anywhere from pos. As the -5 and 10 cases show, a negative pos acts as 0 and a pos past the
    // end acts as the end.
    for (const auto& c : cases) {
        const Rc<CompiledPattern> pattern = compiled(c.pattern);
        EXPECT_EQ(re_outcome(re_match(*pattern, c.method, make_str(c.subject), c.pos)), c.expected)
            << c.pattern << " " << c.method << " '" << c.subject << "' pos " << c.pos;
    }
}

TEST(ReMatch, RefusesOtherMethodsAndSubjects) {
    const Rc<CompiledPattern> pattern = compiled("a");
    // Methods other than search, match and fullmatch are refused as Unsupported under their re
    // name.
    EXPECT_EQ(re_outcome(re_match(*pattern, "finditer", s("a"), 0)), "Unsupported: re.finditer");
    EXPECT_EQ(re_outcome(re_match(*pattern, "search", i(1), 0)), "Type: a str is required");
    // A subject that is not UTF-8 is the engine's error, not a crash.
    EXPECT_TRUE(re_outcome(re_match(*pattern, "search", s("a\xff"), 0)).starts_with("Other: re.error: "));
}

TEST(CollectCaptures, StepsPastEmptyMatchesAndSkipsOneTouchingThePreviousMatch) {
    const Rc<CompiledPattern> pattern = compiled("(x)*");
    // (x)* on axb matches empty at 0, x at 1 to 2, and empty at 3. The empty match at 2 is dropped
    // because it touches the end of the x match.
    const CaptureList matches = *collect_captures(pattern->search, "axb");
    ASSERT_EQ(matches.size(), 3u);
    const std::size_t expected[3][2] = {{0, 0}, {1, 2}, {3, 3}};
    for (std::size_t k = 0; k < 3; ++k) {
        // Index 0 of each match is the whole match and index 1 is group 1. A group that matched
        // nothing, such as group 1 in the first empty match, has took_part false.
        EXPECT_TRUE(matches[k][0].took_part);
        EXPECT_EQ(matches[k][0].start, expected[k][0]);
        EXPECT_EQ(matches[k][0].end, expected[k][1]);
    }
    EXPECT_FALSE(matches[0][1].took_part);
    EXPECT_TRUE(matches[1][1].took_part);
    // Byte offsets, stepping a whole character after an empty match.
    const CaptureList empties = *collect_captures(compiled("")->search, join({e_acute, "\xe4\xb8\xad"}));
    ASSERT_EQ(empties.size(), 3u);
    EXPECT_EQ(empties[1][0].start, 2u);
    EXPECT_EQ(empties[2][0].start, 5u);
}

TEST(ReFindall, ItemsFollowTheGroupCount) {
    const struct {
        const char* pattern;
        std::string subject;
        std::int64_t pos;
        const char* expected;
    } cases[] = {
        {"x*", "axb", 0, "['', 'x', '']"},
        {"x*", "axb", 1, "['x', '', '']"},
        {"(a)(b)?", "a", 0, "[('a', '')]"},
        {"(a)", "aa", 0, "['a', 'a']"},
        {"a", "aa", 0, "['a', 'a']"},
        {"(a)|b", "ab", 0, "['a', '']"},
        {"\\d+", "a1b22", -3, "['1', '22']"},
        {"\\d+", "a1b22", 2, "['22']"},
        {"\\d+", "a1b22", 99, "[]"},
        {"", join({e_acute, "a"}), 0, "['', '', '']"},
        {"", join({e_acute, "a"}), 1, "['', '']"},
        {"(?<=a)b", "ab", 1, "['b']"},
        {"[^,]+", join({e_acute, "y,x"}), 1, "['y', 'x']"},
    };
    // A pattern with no group yields whole matches, one with a single group yields that group's
    // text, and one with more groups yields tuples. A group that did not take part gives ''. pos
    // counts characters and is clamped: -3 acts as 0, and 99 leaves nothing to find.
    for (const auto& c : cases) {
        const Rc<CompiledPattern> pattern = compiled(c.pattern);
        EXPECT_EQ(re_outcome(re_findall(*pattern, c.subject, c.pos)), c.expected)
            << c.pattern << " '" << c.subject << "' pos " << c.pos;
    }
}

TEST(ReSplit, SplitsAtMatchesWithGroupsAndMaxsplit) {
    const struct {
        const char* pattern;
        const char* subject;
        std::int64_t maxsplit;
        const char* expected;
    } cases[] = {
        {",", "a,b,,c", 0, "['a', 'b', '', 'c']"},
        {"(,)", "a,b", 0, "['a', ',', 'b']"},
        {"(x)?,", "a,b", 0, "['a', None, 'b']"},
        {",", "a,b,c", 1, "['a', 'b,c']"},
        {",", "a,b,c", 2, "['a', 'b', 'c']"},
        {",", "a,b,c", -1, "['a', 'b', 'c']"},
        {",", "", 0, "['']"},
        {",", ",", 0, "['', '']"},
        {"x*", "axb", 0, "['', 'a', 'b', '']"},
        {"[;,]\\s*", "A-B 4; B-C,C-D 2", 0, "['A-B 4', 'B-C', 'C-D 2']"},
        {"(a)|(b)", "1a2b3", 0, "['1', 'a', None, '2', None, 'b', '3']"},
    };
    // Groups put their text between the pieces, or None when they did not take part. maxsplit 0 or
    // -1 splits at every match, while a positive value stops after that many splits and leaves the
    // rest whole. An empty subject still gives one empty piece.
    for (const auto& c : cases) {
        const Rc<CompiledPattern> pattern = compiled(c.pattern);
        EXPECT_EQ(re_outcome(re_split(*pattern, c.subject, c.maxsplit)), c.expected)
            << c.pattern << " '" << c.subject << "' " << c.maxsplit;
    }
}

TEST(ReSub, ExpandsTemplates) {
    const char* twelve_groups = "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)";
    const struct {
        const char* pattern;
        std::string repl;
        std::string subject;
        const char* expected;
    } cases[] = {
        {"(\\d)", "<\\1>", "a1b2", "'a<1>b<2>'"},
        {"(\\d)", "<\\g<1>>", "a1b2", "'a<1>b<2>'"},
        {"(\\d)x", "<\\0>", "1x2", "'<1x>2'"},
        {"(\\d)x", "<\\g<0>>", "1x2", "'<1x>2'"},
        {"(a)(b)", "\\g<+2>\\g<01>", "ab", "'ba'"},
        {"(?P<n>\\d)", "[\\g<n>]", "a1", "'a[1]'"},
        {"(?P<n>\\d)", "<\\g[n>>", "a1", "'a<1>'"},  // the character after g stands for "<" unread
        {"x", "\\.", "axb", "'a\\\\.b'"},
        {"x", "\\\\", "axb", "'a\\\\b'"},
        {"x", "end\\", "axb", "'aend\\\\b'"},
        {"x", "\\a\\f\\n\\r\\t\\v", "x", "'\\x07\\x0c\\n\\r\\t\\x0b'"},
        {"x", join({"\\", e_acute}), "x", "'\\\\\xc3\xa9'"},
        {"x", "\\-\\", "x", "'\\\\-\\\\'"},
        {twelve_groups, "\\12", "abcdefghijkl", "'l'"},
        {twelve_groups, "\\123", "abcdefghijkl", "'l3'"},
        {twelve_groups, "\\1\\10", "abcdefghijkl", "'aj'"},
        {"(a)|b", "[\\1]", "ab", "'[a][]'"},
        {"x*", "-", "axb", "'-a-b-'"},
        {"b", "B", "abcb", "'aBcB'"},
        {e_acute, "E", join({e_acute, "a", e_acute}), "'EaE'"},
        {"z", "\\q\\g<", "abc", "'abc'"},  // no match: the template is never read
    };
    // \N and \g<N> insert a group, with 0 meaning the whole match, and a group that did not take
    // part inserts ''. A backslash takes at most two digits, so \123 is group 12 followed by 3. A
    // backslash before punctuation, before a non-ASCII character or at the end stays as text. The
    // template is only read once a match needs it.
    for (const auto& c : cases) {
        const Rc<CompiledPattern> pattern = compiled(c.pattern);
        EXPECT_EQ(re_outcome(re_sub(*pattern, make_str(c.repl), make_str(c.subject))), c.expected)
            << c.pattern << " " << c.repl << " " << c.subject;
    }
}

TEST(ReSub, TemplateErrorsAppearWhenTheSubjectHasAMatch) {
    const struct {
        const char* pattern;
        const char* repl;
        const char* expected;
    } cases[] = {
        {"(a)", "\\12", "Other: re.error: invalid group reference 12"},
        {"(a)", "\\2", "Other: re.error: invalid group reference 2"},
        {"(a)", "\\g<2>", "Other: re.error: invalid group reference 2"},
        {"(a)", "\\g<+02>", "Other: re.error: invalid group reference 2"},
        {"(a)", "\\q", "Other: re.error: bad escape \\q"},
        {"(a)", "\\Z", "Other: re.error: bad escape \\Z"},
        {"(a)", "\\g<1", "Other: re.error: missing >"},
        {"(a)", "\\g", "Other: re.error: missing >"},
        {"(a)", "\\g>", "Other: re.error: missing >"},
        {"(a)", "\\g<x>", "Other: re.error: unknown group name 'x'"},
        {"(a)", "\\g<>", "Other: re.error: unknown group name ''"},
        {"(a)", "\\g<-1>", "Other: re.error: unknown group name '-1'"},
        {"(a)", "\\g<+>", "Other: re.error: unknown group name '+'"},
        {"(a)", "\\g<99999999999999999999>", "Other: re.error: unknown group name '99999999999999999999'"},
        {"(a)", "\\g<18446744073709551615>", "Other: re.error: invalid group reference 18446744073709551615"},
        {"(?P<N>a)", "\\g<n>", "Other: re.error: unknown group name 'n'"},
    };
    // Inside \g<...> a number may have a leading + or zeros, so +02 reads as 2. A minus sign, a
    // lone + or an empty name is treated as an unknown name, and a group name must match in case.
    for (const auto& c : cases) {
        const Rc<CompiledPattern> pattern = compiled(c.pattern);
        // A template error surfaces only when a match needs the template; with a subject that has
        // no a, the same template returns the subject unchanged.
        EXPECT_EQ(re_outcome(re_sub(*pattern, s(c.repl), s("xa"))), c.expected) << c.repl;
        EXPECT_EQ(re_outcome(re_sub(*pattern, s(c.repl), s("xyz"))), "'xyz'") << c.repl;
    }
}

TEST(ReSub, ReplacementKinds) {
    const Rc<CompiledPattern> digit = compiled("(\\d)");
    // Anything but a str or a function is refused only once a match needs it.
    EXPECT_EQ(re_outcome(re_sub(*digit, i(5), s("abc"))), "'abc'");
    EXPECT_EQ(re_outcome(re_sub(*digit, i(5), s("a1"))), "Type: repl must be a str or a function");
    EXPECT_EQ(re_outcome(re_sub(*digit, PyValue::none(), s("a1"))), "Type: repl must be a str or a function");
    // The subject, unlike repl, must be a str whether or not anything could match.
    EXPECT_EQ(re_outcome(re_sub(*digit, s("x"), i(5))), "Type: a str is required");

    // A function gets a re.Match of each match and its result is inserted as str() gives it.
    const PyValue seven = make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return i(7); });
    EXPECT_EQ(re_outcome(re_sub(*digit, seven, s("a1b2"))), "'a7b7'");
    // Spans seen through the Match count characters: after é, the 1 is at (1, 2) and the 2 at (3,
    // 4).
    const PyValue describe = make_function([](std::span<const PyValue> args) -> PyResult<PyValue> {
        const PyMatch& m = args[0].as_match();
        const PyValue span = TRY(match_method(m, "span", {}));
        const PyValue group = TRY(match_group(m, i(1)));
        return make_str(value_str(group) + value_repr(span));
    });
    EXPECT_EQ(re_outcome(re_sub(*digit, describe, s(join({e_acute, "1-2"}).c_str()))), "'\xc3\xa9" "1(1, 2)-2(3, 4)'");
    const PyValue halve = make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return f(0.5); });
    // The function's result goes through str(), so the float 0.5 is inserted as its text.
    EXPECT_EQ(re_outcome(re_sub(*digit, halve, s("1"))), "'0.5'");
    const PyValue failing = make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return index_error(); });
    // An error from the function ends the substitution and is passed on unchanged as the result.
    EXPECT_EQ(re_outcome(re_sub(*digit, failing, s("a1"))), "Index");
    // A function may use regular expressions itself.
    const PyValue nested = make_function([](std::span<const PyValue> args) -> PyResult<PyValue> {
        const PyValue text = TRY(match_group(args[0].as_match(), i(0)));
        // The inner re_sub doubles each digit while the outer substitution is still running.
        return re_sub(*compiled("\\d"), s("<\\0\\0>"), text);
    });
    EXPECT_EQ(re_outcome(re_sub(*compiled("\\d+"), nested, s("a12b3"))), "'a<11><22>b<33>'");
    // No match: a copy of the subject, not the subject itself.
    const PyValue subject = s("abc");
    const PyResult<PyValue> unchanged = re_sub(*digit, s("x"), subject);
    EXPECT_EQ(re_outcome(unchanged), "'abc'");
    // The result must own a separate payload even when nothing was replaced.
    EXPECT_NE(unchanged->shared_payload(), subject.shared_payload());
}

TEST(MatchMethods, GroupsOffsetsAndKeys) {
    // Group 2 does not take part; the subject starts with a two-byte character.
    const Rc<CompiledPattern> pattern = compiled("(?P<x>a)(b)?(?P<z>c)");
    // The subject é a c makes the match start at character 1, so spans read (1, 3) although the a
    // sits at byte 2.
    const PyValue m = *re_match(*pattern, "search", s(join({e_acute, "ac"}).c_str()), 0);
    ASSERT_TRUE(m.is(Kind::Match));
    const PyValue big = testing::big("18446744073709551616");
    const struct {
        const char* method;
        std::vector<PyValue> arguments;
        const char* expected;
    } cases[] = {
        {"group", {}, "'ac'"},
        {"group", {i(0)}, "'ac'"},
        {"group", {i(1)}, "'a'"},
        {"group", {s("x")}, "'a'"},
        {"group", {i(2)}, "None"},
        {"group", {s("z")}, "'c'"},
        {"group", {i(1), s("z"), i(2)}, "('a', 'c', None)"},
        {"group", {i(1), i(9), s("nope")}, "Index"},
        {"group", {s("nope")}, "Index"},
        {"group", {s("X")}, "Index"},
        {"group", {i(4)}, "Index"},
        {"group", {i(-1)}, "Index"},
        {"group", {testing::boolean(true)}, "Index"},
        {"group", {f(1.0)}, "Index"},
        {"group", {big}, "Index"},
        {"groups", {}, "('a', None, 'c')"},
        {"groups", {s("-")}, "('a', '-', 'c')"},
        {"groups", {i(0), i(1)}, "('a', 0, 'c')"},
        {"start", {}, "1"},
        {"end", {}, "3"},
        {"span", {}, "(1, 3)"},
        {"start", {i(1)}, "1"},
        {"end", {s("z")}, "3"},
        {"span", {s("x"), i(9)}, "(1, 2)"},
        {"start", {i(2)}, "-1"},
        {"end", {i(2)}, "-1"},
        {"span", {i(2)}, "(-1, -1)"},
        {"start", {testing::boolean(true)}, "Index"},
        {"end", {i(4)}, "Index"},
        {"span", {s("nope")}, "Index"},
        {"expand", {}, "Unsupported: Match.expand"},
        {"lastindex", {}, "Unsupported: Match.lastindex"},
    };
    // group accepts ints and names, and several arguments give a tuple. A bool, a float, a big
    // int, a negative or too large index, or an unknown or differently cased name is an Index
    // error. groups fills groups that did not take part with its argument, or None by default.
    // start, end and span give -1 for such a group. span uses its first argument here, so the 9
    // goes unchecked.
    for (const auto& c : cases)
        EXPECT_EQ(re_outcome(match_method(m.as_match(), c.method, c.arguments)), c.expected) << c.method;

    // m[k] is match_group.
    EXPECT_EQ(re_outcome(get_item(m, i(1))), "'a'");
    EXPECT_EQ(re_outcome(get_item(m, s("z"))), "'c'");
    EXPECT_EQ(re_outcome(get_item(m, i(2))), "None");
    EXPECT_EQ(re_outcome(get_item(m, i(5))), "Index");
}

TEST(MatchMethods, PatternsWithoutGroups) {
    const PyValue m = *re_match(*compiled("b"), "search", s("abc"), 0);
    // Without groups, groups() is an empty tuple and only group 0 can be asked for.
    EXPECT_EQ(re_outcome(match_method(m.as_match(), "groups", {})), "()");
    EXPECT_EQ(re_outcome(match_method(m.as_match(), "group", std::vector<PyValue>{i(1)})), "Index");
    EXPECT_EQ(re_outcome(match_method(m.as_match(), "group", std::vector<PyValue>{i(0)})), "'b'");
}

TEST(MatchValue, KeepsItsSubjectAlive) {
    PyValue m;
    {
        const PyValue subject = s("xyzzy");
        // The match is made from a subject that goes out of scope before the match is read.
        m = *re_match(*compiled("z+"), "search", subject, 0);
    }
    EXPECT_EQ(re_outcome(m), "<re.Match object; span=(2, 4), match='zz'>");
    // The Match holds the subject value itself, so its text and the span stay readable after the
    // original name is gone.
    EXPECT_EQ(m.as_match().subject.as_str(), "xyzzy");
}

// The engine's backtracking limit turns pathological patterns into a prompt error; every
// operation passes the error on and returns nothing partial.
TEST(MatchLimit, CatastrophicPatternsEndQuickly) {
    const auto started = std::chrono::steady_clock::now();
    // Thirty a's and then b: (a+)+$ can divide the run of a's in exponentially many ways, and
    // every division fails at the b.
    const std::string thirty = std::string(30, 'a') + "b";
    const Rc<CompiledPattern> nested = compiled("(a+)+$");
    const std::string limit_error = "Other: re.error: match limit exceeded";
    // Every operation reports the same limit error and returns no partial list or string,
    // including findall from position 1.
    EXPECT_EQ(re_outcome(re_match(*nested, "search", s(thirty.c_str()), 0)), limit_error);
    EXPECT_EQ(re_outcome(re_match(*nested, "fullmatch", s(thirty.c_str()), 0)), limit_error);
    EXPECT_EQ(re_outcome(re_findall(*nested, thirty, 0)), limit_error);
    EXPECT_EQ(re_outcome(re_findall(*nested, thirty, 1)), limit_error);
    EXPECT_EQ(re_outcome(re_split(*nested, "xx," + thirty, 0)), limit_error);
    EXPECT_EQ(re_outcome(re_sub(*nested, s("-"), s(thirty.c_str()))), limit_error);
    // Under the limit, collect_captures gives an empty result rather than the matches found so
    // far.
    EXPECT_FALSE(collect_captures(nested->search, thirty));

    // With five thousand x's, either the engine rules out a match at once (None) or the limit
    // stops it. Both outcomes are accepted, and a hang is caught by the time check at the end.
    const std::string xs(5000, 'x');
    const Rc<CompiledPattern> doubled = compiled("(x+x+)+y");
    for (const char* method : {"search", "match", "fullmatch"}) {
        const std::string outcome = re_outcome(re_match(*doubled, method, s(xs.c_str()), 0));
        EXPECT_TRUE(outcome == "None" || outcome == limit_error) << method << ": " << outcome;
    }
    // Without the engine's required-character shortcut the limit must do the work.
    const std::string outcome = re_outcome(re_match(*compiled("(x+x+)+(y|$z)"), "search", s(xs.c_str()), 0));
    EXPECT_TRUE(outcome == "None" || outcome == limit_error) << outcome;

    // All the patterns together must finish within ten seconds.
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST(Threads, EachThreadMatchesWithItsOwnState) {
    auto subject_for = [](std::size_t t) {
        std::string subject;
        // Thread t's subject is 200 items of the form t,k; so no two threads work on the same
        // text.
        for (std::size_t k = 0; k < 200; ++k) subject += std::to_string(t) + "," + std::to_string(k) + ";";
        return subject;
    };
    std::vector<std::string> results(4);
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < results.size(); ++t) {
        workers.emplace_back([t, &results, &subject_for] {
            const std::string subject = subject_for(t);
            // Each thread compiles its own patterns, runs split and sub on its own subject and
            // writes only its own slot in results.
            results[t] = re_outcome(re_split(*compiled("[;,]\\s*"), subject, 0)) + "|" +
                         re_outcome(re_sub(*compiled("(\\d+),(\\d+)"), s("\\2"), make_str(subject)));
        });
    }
    // Every thread is joined before any result is read, so every slot has been written.
    for (std::thread& worker : workers) worker.join();
    for (std::size_t t = 0; t < results.size(); ++t) {
        std::string parts = "[";
        std::string numbers = "'";
        for (std::size_t k = 0; k < 200; ++k) {
            parts += "'" + std::to_string(t) + "', '" + std::to_string(k) + "', ";
            numbers += std::to_string(k) + ";";
        }
        // Splitting at commas and semicolons gives t and k for each item plus a final '' after the
        // last semicolon; the substitution keeps only the k of each t,k pair.
        EXPECT_EQ(results[t], parts + "'']|" + numbers + "'") << t;
    }
}

}  // namespace
}  // namespace qor::py

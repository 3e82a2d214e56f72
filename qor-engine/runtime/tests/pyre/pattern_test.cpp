/*
 * Checks how Python regular-expression syntax is rewritten for the engine, and how the rewritten
 * patterns behave once compiled. translate_pattern is tested on its output text. re_compile is
 * tested through the helpers compiled and re_outcome; re_outcome turns any result into a repr or a
 * "Kind: message" line. The tests treat compiled records as cached per thread and keyed by pattern
 * and flags, so several of them compare pattern_cache_size or record addresses before and after a
 * call.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pyre/match.h"
#include "pyre/pattern.h"
#include "re_support.h"

namespace qor::py {
namespace {

using testing::compiled;
using testing::re_outcome;

// Turns success and failure into one string, so a table row can expect either a translation or
// "error: " followed by the message.
std::string translated(std::string_view pattern, std::int64_t flags = 0) {
    PyResult<std::string> result = translate_pattern(pattern, flags);
    return result ? *result : "error: " + result.error().message;
}

// The rows show three rules. A $ outside a class becomes an explicit end-or-final-newline group,
// while $ and \Z inside a class stay as written. A brace run stays a quantifier only in a numeric
// bound form, so x{,3} gains the lower bound 0 while x{,} and x{1,2,3} have both braces escaped.
TEST(TranslatePattern, RewritesEndsBracesAndClassBrackets) {
    const struct {
        const char* pattern;
        const char* engine;
    } cases[] = {
        // End of text: $ is "end, or before a final newline"; \Z is the very end.
        {"a$", "a(?:\\z|(?=\\n\\z))"},
        {"x\\Z", "x\\z"},
        {"[\\Z]", "[\\Z]"},
        {"[$]", "[$]"},
        // Braces: quantifiers pass (an empty lower bound becomes 0), anything else is literal.
        {"x{,3}", "x{0,3}"},
        {"x{3,}", "x{3,}"},
        {"x{2,4}", "x{2,4}"},
        {"x{7}", "x{7}"},
        {"x{a}", "x\\{a\\}"},
        {"x{}", "x\\{\\}"},
        {"x{,}", "x\\{,\\}"},
        {"x{2", "x\\{2"},
        {"a}", "a\\}"},
        {"x{1,2,3}", "x\\{1,2,3\\}"},
        {"x{ 2}", "x\\{ 2\\}"},
        {"x{{2}}", "x\\{{2}\\}"},
        {"\\{\\}", "\\{\\}"},
        {"[{,3}]", "[{,3}]"},
        {"\xc3\xa9{,2}", "\xc3\xa9{0,2}"},
        // Classes: "]" first and "[" inside are literal; escapes never end a class.
        {"[]a]", "[\\]a]"},
        {"[^]]", "[^\\]]"},
        {"[a[b]", "[a\\[b]"},
        {"[\\]$]$", "[\\]$](?:\\z|(?=\\n\\z))"},
        {"[^]$]$", "[^\\]$](?:\\z|(?=\\n\\z))"},
        // Python escapes the engine reads differently or not at all become code points.
        {"\\v[\\v]", "\\x{b}[\\x{b}]"},
        {"\\N{EN DASH}{,2}", "\\x{2013}{0,2}"},
        {"[\\N{digit one}-9]", "[\\x{31}-9]"},
        {"\\N{LATIN CAPITAL LETTER GHA}", "\\x{1a2}"},  // a name alias
        {"\\u00e9\\U0001F600", "\\x{e9}\\x{1f600}"},
        // Everything else is passed on.
        {"(?P<y>b)(?P=y)\\1", "(?P<y>b)(?P=y)\\1"},
        {"(?<=a)b(?!c)", "(?<=a)b(?!c)"},
    };
    // The pattern is streamed after the comparison so that a failing row names itself.
    for (const auto& c : cases) EXPECT_EQ(translated(c.pattern), c.engine) << c.pattern;
}

// Whether $ is rewritten depends on the multi-line mode in force where it appears. A global flag
// or a leading (?m) leaves it alone, while a scoped group changes only its inside, so "(?m:a$)b$"
// keeps the first $ and rewrites the second. In verbose mode, text from # to the line end is
// removed outside classes, so the unfinished brace in "a b # [x{" never reaches the brace rewrite.
TEST(TranslatePattern, FollowsMultiLineAndVerboseModes) {
    const struct {
        const char* pattern;
        std::int64_t flags;
        const char* engine;
    } cases[] = {
        {"a$", re_multiline, "a$"},
        {"(?m)a$", 0, "(?m)a$"},
        {"(?m:a$)b$", 0, "(?m:a$)b(?:\\z|(?=\\n\\z))"},
        {"(?im)(a$)$", 0, "(?im)(a$)$"},
        {"(?-m:a$)b$", re_multiline, "(?-m:a(?:\\z|(?=\\n\\z)))b$"},
        {"(?i)a$", 0, "(?i)a(?:\\z|(?=\\n\\z))"},
        {"(?:a$)", 0, "(?:a(?:\\z|(?=\\n\\z)))"},
        // Verbose comments are dropped, so that none can run into the anchoring suffixes.
        {"a#b$", 0, "a#b(?:\\z|(?=\\n\\z))"},
        {"a b # [x{", re_verbose, "a b "},
        {"(?x)a # c\nb\\#", 0, "(?x)a \nb\\#"},
        {"(?x:a#c\n)b#c", 0, "(?x:a\n)b#c"},
        {"[#]", re_verbose, "[#]"},
    };
    for (const auto& c : cases) EXPECT_EQ(translated(c.pattern, c.flags), c.engine) << c.pattern;
}

// A final backslash has nothing to escape, inside a class or out. A doubled backslash at the end
// is one escaped backslash and passes through.
TEST(TranslatePattern, TrailingBackslashIsABadEscape) {
    EXPECT_EQ(translated("ab\\"), "error: re.error: bad escape (end of pattern)");
    EXPECT_EQ(translated("[a\\"), "error: re.error: bad escape (end of pattern)");
    EXPECT_EQ(translated("ab\\\\"), "ab\\\\");
}

// What the translations mean once compiled, including the reading of "{,}" as literal
// text, which this runtime keeps on purpose.
TEST(CompiledPattern, TranslatedFormsMatchAsPythonSyntaxReads) {
    // Each row runs the match method named by string from position 0 and compares the repr. Spans
    // count code points rather than bytes, as the three escaped characters matching with span (0,
    // 3) show.
    const struct {
        const char* pattern;
        std::int64_t flags;
        const char* method;
        const char* subject;
        const char* expected;
    } cases[] = {
        {"a$", 0, "search", "a", "<re.Match object; span=(0, 1), match='a'>"},
        {"a$", 0, "search", "a\n", "<re.Match object; span=(0, 1), match='a'>"},
        {"a$", 0, "search", "a\nb", "None"},
        {"a$", 0, "search", "a\n\n", "None"},
        {"a$", re_multiline, "search", "a\nb", "<re.Match object; span=(0, 1), match='a'>"},
        {"(?m)a$", 0, "search", "a\nb", "<re.Match object; span=(0, 1), match='a'>"},
        {"x\\Z", 0, "search", "x\n", "None"},
        {"x\\Z", 0, "search", "ax", "<re.Match object; span=(1, 2), match='x'>"},
        {"\\N{EN DASH}\\u00e9\\U0001F600", 0, "fullmatch", "\xe2\x80\x93\xc3\xa9\xf0\x9f\x98\x80",
         "<re.Match object; span=(0, 3), match='\xe2\x80\x93\xc3\xa9\xf0\x9f\x98\x80'>"},
        {"[\\v]", 0, "fullmatch", "\n", "None"},
        {"\\v", 0, "fullmatch", "\v", "<re.Match object; span=(0, 1), match='\\x0b'>"},
        {"x{,3}", 0, "fullmatch", "xxx", "<re.Match object; span=(0, 3), match='xxx'>"},
        {"x{,3}", 0, "fullmatch", "", "<re.Match object; span=(0, 0), match=''>"},
        {"x{,3}", 0, "fullmatch", "xxxx", "None"},
        {"x{,}", 0, "fullmatch", "x{,}", "<re.Match object; span=(0, 4), match='x{,}'>"},
        {"x{,}", 0, "fullmatch", "xxxx", "None"},
        {"x{a}", 0, "fullmatch", "x{a}", "<re.Match object; span=(0, 4), match='x{a}'>"},
        {"x{2", 0, "fullmatch", "x{2", "<re.Match object; span=(0, 3), match='x{2'>"},
        {"x{1,2,3}", 0, "fullmatch", "x{1,2,3}", "<re.Match object; span=(0, 8), match='x{1,2,3}'>"},
        {"[]a]+", 0, "fullmatch", "]a]", "<re.Match object; span=(0, 3), match=']a]'>"},
        {"[^]]", 0, "fullmatch", "]", "None"},
        {"[^]]", 0, "fullmatch", "a", "<re.Match object; span=(0, 1), match='a'>"},
        {"[a[b]+", 0, "fullmatch", "[ab", "<re.Match object; span=(0, 3), match='[ab'>"},
        {"[$]", 0, "fullmatch", "$", "<re.Match object; span=(0, 1), match='$'>"},
        // Flags and Unicode classes.
        {"AB", re_ignorecase, "fullmatch", "ab", "<re.Match object; span=(0, 2), match='ab'>"},
        {"\xc3\x89", re_ignorecase, "fullmatch", "\xc3\xa9", "<re.Match object; span=(0, 1), match='\xc3\xa9'>"},
        {"a.b", 0, "fullmatch", "a\nb", "None"},
        {"a.b", re_dotall, "fullmatch", "a\nb", "<re.Match object; span=(0, 3), match='a\\nb'>"},
        {"a b # comment", re_verbose, "fullmatch", "ab", "<re.Match object; span=(0, 2), match='ab'>"},
        {"\\d\\w", 0, "fullmatch", "\xd9\xa3\xc3\xa9", "<re.Match object; span=(0, 2), match='\xd9\xa3\xc3\xa9'>"},
        {"^b", re_multiline, "search", "a\nb", "<re.Match object; span=(2, 3), match='b'>"},
    };
    // compiled throws if a pattern is rejected, which ends the test with the engine's message
    // instead of a row mismatch.
    for (const auto& c : cases) {
        const Rc<CompiledPattern> pattern = compiled(c.pattern, c.flags);
        EXPECT_EQ(re_outcome(re_match(*pattern, c.method, make_str(c.subject), 0)), c.expected)
            << c.pattern << " " << c.method << " " << c.subject;
    }
}

// group_count counts every capturing group, while names lists only the named ones with their
// numbers, in the order they open. (?:x) takes no number, so in the third row alpha is group 2 and
// (c) is group 3.
TEST(CompiledPattern, CountsGroupsAndListsNamesInGroupOrder) {
    const struct {
        const char* pattern;
        std::size_t group_count;
        std::vector<std::pair<std::string, std::size_t>> names;
    } cases[] = {
        {"ab", 0, {}},
        {"(a)(?P<y>b)", 2, {{"y", 2}}},
        {"(?P<zeta>a)(?:x)(?P<alpha>b)(c)", 3, {{"zeta", 1}, {"alpha", 2}}},
        {"(?<n>a)|(?'m'b)", 2, {{"n", 1}, {"m", 2}}},
        {"((a)(b))", 3, {}},
    };
    for (const auto& c : cases) {
        const Rc<CompiledPattern> pattern = compiled(c.pattern);
        EXPECT_EQ(pattern->group_count, c.group_count) << c.pattern;
        EXPECT_EQ(pattern->names->entries, c.names) << c.pattern;
        // source keeps the pattern as written, not its translation.
        EXPECT_EQ(pattern->source, c.pattern);
        EXPECT_EQ(pattern->flags, 0);
        // All four anchorings share the groups.
        for (const CompiledForm* form : {&pattern->search, &pattern->match, &pattern->fullmatch, &pattern->end_anchored})
            EXPECT_EQ(form->group_count(), c.group_count) << c.pattern;
    }
}

// Each pattern fails twice, and the cache size must not change, so a failure is never stored.
// "[\\Z]" passes translation unchanged and is rejected only by the engine. Flags outside the
// accepted set fail as Unsupported and are printed in decimal.
TEST(ReCompile, FailuresAreReErrorsAndLeaveTheCacheUnchanged) {
    const struct {
        const char* pattern;
        std::int64_t flags;
        const char* expected;  // the whole outcome, or its start followed by "..."
    } cases[] = {
        {"ab\\", 0, "Other: re.error: bad escape (end of pattern)"},
        {"(ab", 0, "Other: re.error: ..."},
        {"a)", 0, "Other: re.error: ..."},
        {"*a", 0, "Other: re.error: ..."},
        {"x{2,1}", 0, "Other: re.error: ..."},
        {"(?<=a+)b", 0, "Other: re.error: ..."},
        {"(?P<n>a)(?P<n>b)", 0, "Other: re.error: ..."},
        {"[\\Z]", 0, "Other: re.error: ..."},
        {"\\N{NO SUCH CHARACTER}", 0, "Other: re.error: undefined character name 'NO SUCH CHARACTER'"},
        {"\\N{}", 0, "Other: re.error: missing character name"},
        {"\\N{EN DASH", 0, "Other: re.error: missing }, unterminated name"},
        {"\\Nx", 0, "Other: re.error: missing {"},
        {"\\u00G1", 0, "Other: re.error: incomplete escape \\u00G1"},
        {"\\u12", 0, "Other: re.error: incomplete escape \\u12"},
        {"\\U00110000", 0, "Other: re.error: bad escape \\U00110000"},
        {"a\\Cb", 0, "Other: re.error: ..."},
        {"\xff", 0, "Other: re.error: ..."},
        {"a", 1, "Unsupported: re flags 1"},
        {"a", 32, "Unsupported: re flags 32"},
        {"a", re_ignorecase | 256, "Unsupported: re flags 258"},
        {"a", -1, "Unsupported: re flags -1"},
    };
    for (const auto& c : cases) {
        const std::size_t cached = pattern_cache_size();
        for (int attempt = 0; attempt < 2; ++attempt) {  // the second attempt compiles again
            PyResult<Rc<CompiledPattern>> result = re_compile(c.pattern, c.flags);
            ASSERT_FALSE(result) << c.pattern;
            // re_outcome takes a PyResult<PyValue>, so the error is rewrapped in order to reuse
            // its Kind: message form.
            const std::string text = re_outcome(std::unexpected(result.error()));
            const std::string_view expected = c.expected;
            // A trailing "..." fixes only the prefix. The text must be longer than the expected
            // string including its dots, which means at least four characters of engine wording
            // past the prefix.
            if (expected.ends_with("...")) {
                EXPECT_TRUE(text.starts_with(expected.substr(0, expected.size() - 3))) << c.pattern << ": " << text;
                EXPECT_GT(text.size(), expected.size()) << c.pattern << ": the engine's description is missing";
            } else {
                EXPECT_EQ(text, expected) << c.pattern;
            }
        }
        EXPECT_EQ(pattern_cache_size(), cached) << c.pattern;
    }
}

// Compiling the same pattern and flags again on one thread returns the same record and adds no
// entry. A new flag value adds one entry.
TEST(ReCompile, SamePatternOnOneThreadIsCompiledOnce) {
    const std::size_t before = pattern_cache_size();
    const Rc<CompiledPattern> first = compiled("cache-(\\d+)");
    EXPECT_EQ(pattern_cache_size(), before + 1);
    const Rc<CompiledPattern> second = compiled("cache-(\\d+)");
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(pattern_cache_size(), before + 1);
    // The flags are part of the key.
    const Rc<CompiledPattern> ignoring_case = compiled("cache-(\\d+)", re_ignorecase);
    EXPECT_NE(ignoring_case.get(), first.get());
    EXPECT_EQ(ignoring_case->flags, re_ignorecase);
    EXPECT_EQ(pattern_cache_size(), before + 2);
    // The cache holds its own reference: the record outlives every value made from it.
    const CompiledPattern* address = first.get();
    { const PyValue value = make_pattern_value(first); }
    // The temporary value has been destroyed, yet the same address comes back. The count of at
    // least 2 covers the cache's reference plus first.
    EXPECT_EQ(compiled("cache-(\\d+)").get(), address);
    EXPECT_GE(first->reference_count(), 2u);
}

// A worker thread does not see the main thread's record. It compiles its own, reuses it on its
// second call, and its cache holds only that one entry.
TEST(ReCompile, EachThreadCompilesItsOwnRecord) {
    const Rc<CompiledPattern> here = compiled("per-thread");
    const CompiledPattern* here_address = here.get();
    bool distinct = false;
    bool reused = false;
    std::size_t other_cache_size = 0;
    // The results are captured by reference and read only after join, so the worker's writes are
    // complete before the checks run.
    std::thread worker([&] {
        const Rc<CompiledPattern> there = compiled("per-thread");
        distinct = there.get() != here_address;
        reused = compiled("per-thread").get() == there.get();
        other_cache_size = pattern_cache_size();
    });
    worker.join();
    EXPECT_TRUE(distinct);
    EXPECT_TRUE(reused);
    EXPECT_EQ(other_cache_size, 1u);
}

// The repr shows the source as written, with its backslash doubled, here inside double quotes.
// as_pattern refers to the cached record, so a fresh compile returns the same address.
TEST(PatternValue, ReprShowsThePatternAsWritten) {
    const PyValue value = make_pattern_value(compiled("a{,2}\\d'"));
    EXPECT_EQ(re_outcome(value), "re.compile(\"a{,2}\\\\d'\")");
    EXPECT_EQ(&value.as_pattern(), compiled("a{,2}\\d'").get());
}

}  // namespace
}  // namespace qor::py

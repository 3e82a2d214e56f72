/*
 * Tests `split_command_line`, which turns a UTF-16 command line into its arguments with the
 * program's path first, and `process_arguments`, which keeps the arguments after the program. Each
 * `SplitCase` holds a line, the arguments it should give and a description that is printed when
 * the case fails. The table runs as one parameterised suite. The path is split by simpler rules
 * than the arguments after it: quotes toggle quoting, and backslashes stay as written.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvik::platform {
namespace {

struct SplitCase {
    const char* what;
    std::u16string_view line;
    std::vector<std::u16string> arguments;  // the program's path first
};

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, GivesTheArguments) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(split_command_line(c.line), c.arguments) << c.what;
}

// Backslashes count only before a quote: 2n of them give n backslashes and the quote toggles
// quoting, while 2n+1 give n backslashes and a literal quote. With three, that is one backslash
// and a quote. Inside quoting, two quotes give one literal quote and leave quoting open.
const SplitCase split_cases[] = {
    // The program's path: quoting only, backslashes literal.
    {"empty line: one empty program path", u"", {u""}},
    {"program alone", u"p", {u"p"}},
    {"quoted path with a blank", u"\"C:\\Program Files\\t.exe\" a", {u"C:\\Program Files\\t.exe", u"a"}},
    {"path's backslash before its closing quote is literal", u"\"C:\\dir\\\" a", {u"C:\\dir\\", u"a"}},
    {"quote inside the path toggles and is dropped", u"C:\\a\" b\"c d", {u"C:\\a bc", u"d"}},
    {"a tab ends the path", u"p\ta", {u"p", u"a"}},
    {"leading blank: empty path", u" a", {u"", u"a"}},
    {"blanks after the path are skipped", u"p \t  a", {u"p", u"a"}},

    // Separators.
    {"blanks separate", u"p a b", {u"p", u"a", u"b"}},
    {"a run of blanks and tabs is one separator", u"p a \t  b", {u"p", u"a", u"b"}},
    {"trailing blanks add nothing", u"p a  \t", {u"p", u"a"}},

    // Quoting.
    {"quoted blank stays in one argument", u"p \"a b\" c", {u"p", u"a b", u"c"}},
    {"quotes may open and close inside a word", u"p a\"b c\"d", {u"p", u"ab cd"}},
    {"two quotes inside quoting give one", u"p \"a\"\"b\"", {u"p", u"a\"b"}},
    {"doubled quote keeps quoting open", u"p \"a\"\" b\"", {u"p", u"a\" b"}},
    {"two quotes alone: one empty argument", u"p \"\"", {u"p", u""}},
    {"empty argument between others", u"p \"\" a", {u"p", u"", u"a"}},
    {"empty argument last but one", u"p a \"\" ", {u"p", u"a", u""}},
    {"four quotes: one literal quote", u"p \"\"\"\"", {u"p", u"\""}},
    {"quoting open at the end: empty argument", u"p \"", {u"p", u""}},
    {"unclosed quoting keeps its text", u"p \"a b", {u"p", u"a b"}},
    {"quote opened after text at the end", u"p a\"", {u"p", u"a"}},

    // Backslashes.
    {"backslash before a quote: literal quote", u"p \\\"a", {u"p", u"\"a"}},
    {"two backslashes before a quote: one, and quoting opens", u"p \\\\\"a b\"", {u"p", u"\\a b"}},
    {"three backslashes before a quote: one and a literal quote", u"p \\\\\\\"a", {u"p", u"\\\"a"}},
    {"four backslashes before a quote: two, and quoting opens", u"p \\\\\\\\\"a b", {u"p", u"\\\\a b"}},
    {"escaped quote inside quoting", u"p \"a\\\"b\"", {u"p", u"a\"b"}},
    {"backslashes not before a quote stay", u"p a\\\\b c\\", {u"p", u"a\\\\b", u"c\\"}},
    {"backslashes before a blank stay", u"p a\\\\ b", {u"p", u"a\\\\", u"b"}},

    // Code units other than the four are taken as they are, surrogate pairs included.
    {"non-ASCII text", u"p \u00e9t\u00e9 \U0001F600", {u"p", u"\u00e9t\u00e9", u"\U0001F600"}},
};

INSTANTIATE_TEST_SUITE_P(Rules, SplitCommandLine, testing::ValuesIn(split_cases));

TEST(ProcessArguments, TakesTheVectorAfterTheProgramUnchanged) {
    // Each text is held in a string so that `data()` gives the writable char pointers that argv
    // needs.
    std::string program = "/bin/torvik", a = "--theme", b = "  dark \"x\" ", c = "";
    char* argv[] = {program.data(), a.data(), b.data(), c.data(), nullptr};
    // The count includes the program, so 4 yields three arguments, each kept exactly as given:
    // blanks, quotes and the empty one. A count of 1 yields none.
    EXPECT_EQ(process_arguments(4, argv), (std::vector<std::string>{"--theme", "  dark \"x\" ", ""}));
    EXPECT_TRUE(process_arguments(1, argv).empty());
}

}  // namespace
}  // namespace torvik::platform

/*
 * Checks the full reader, from raw text to a printed expression or a message. That covers notation
 * rewrites, parsing and exact evaluation, plus the limits on length, complexity, exponent size and
 * exact number size. read joins parse_expression with the printer so each case compares one
 * string, and repeated builds long inputs. The timing cases measure this thread's CPU time, and
 * the last test counts the entries a first reading adds to the thread's pattern cache.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <time.h>

#include "pyre/pattern.h"

#include "sym/expr_display.h"
#include "symparse/parse_expression.h"

namespace qor::symparse {
namespace {

// The printed expression, or the message.
std::string read(std::string_view text) {
    // On success the expression is printed; otherwise the reader's message is returned.
    const ExpressionReading reading = parse_expression(text);
    return reading ? sym::expr_display(*reading) : reading.error();
}

// Joins count copies of part with separator between them, not at the ends; a count of 0 gives an
// empty string.
std::string repeated(std::string_view part, int count, std::string_view separator) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        if (k) text += separator;
        text += part;
    }
    return text;
}

struct Case {
    std::string text;
    std::string expected;
};

// Each case is labelled by its input text.
void expect_readings(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(read(c.text), c.expected) << c.text;
}

// These rows show evaluated results rather than rewritten text. 3·4 folds to 12, and factors and
// terms are reordered. 2e5 becomes the integer 200000, and 1.5E-3 the exact 3/2000.
TEST(ParseExpression, MathNotation) {
    expect_readings({
        {"x^2", "x**2"},
        {"x\u00b2+x\u00b3", "x**3 + x**2"},
        {"3\u00b74", "12"},
        {"3\u00d7x", "3*x"},
        {"2\u2212x", "-x + 2"},
        {"2\u03c0", "2*pi"},
        {"[x+1]{x-1}", "(x - 1)*(x + 1)"},
        {"3x^2 - 2x + 1", "3*x**2 - 2*x + 1"},
        {"2xy", "2*x*y"},
        {"xy", "x*y"},
        {"x(x+1)", "x*(x + 1)"},
        {"pi(2)", "2*pi"},
        {"(x+1)(x-1)", "(x - 1)*(x + 1)"},
        {"(x+1) (x-1)", "(x - 1)*(x + 1)"},
        {"sin(x)cos(x)", "sin(x)*cos(x)"},
        {"(x)2", "2*x"},
        {"2e", "2*E"},
        {"ext", "E*t*x"},
        {"2e5", "200000"},
        {"1.5E-3", "3/2000"},
        {"x*x", "x**2"},
        {"x-x", "0"},
        {"\t x + 1 \n", "x + 1"},
    });
}

// Four function powers are moved and add up to 4*sin(x)**2. The fifth is left as sin**2*(x) and
// fails on the bare name, as does sin**2 x. sqrt**2(x+1) folds to x + 1. With the closing
// parenthesis missing, the inserted product leaves text the parser cannot read.
TEST(ParseExpression, FunctionPowersBeforeTheArgument) {
    const std::string four = repeated("sin**2(x)", 4, " + ");
    const std::string five = repeated("sin**2(x)", 5, " + ");
    expect_readings({
        {"sin^2(x)", "sin(x)**2"},
        {"sin\u00b2(x)", "sin(x)**2"},
        {"sin ** 2 (x) + 1", "sin(x)**2 + 1"},
        {"sinh**2(x)", "sinh(x)**2"},
        {"sqrt**2(x+1)", "x + 1"},
        {"ln^3(x(1+x))", "log(x*(x + 1))**3"},
        {four, "4*sin(x)**2"},
        // The fifth is left as sin**2*(x), and a bare function name is no value.
        {five, "unknown name 'sin' (this capability uses x, y, z, t)"},
        {"sin**2 x", "unknown name 'sin' (this capability uses x, y, z, t)"},
        {"sin**2(x", "cannot read the expression 'sin**2(x'"},
    });
}

// Decimals become exact rationals, so 0.1+0.2 gives 3/10. ** groups from the right, so 2**3**2 is
// 2**9 = 512. It binds tighter than unary minus, so -2**2 is -4. Underscore separators are
// accepted, and "00" reads as 0.
TEST(ParseExpression, NumbersAreExact) {
    expect_readings({
        {"0.1+0.2", "3/10"},
        {"1/3", "1/3"},
        {"1e22", "10000000000000000000000"},
        {"0.1000000000000000055511", "1/10"},
        {"2.5x", "5*x/2"},
        {"1_000", "1000"},
        {"00", "0"},
        {"2**3**2", "512"},
        {"-2**2", "-4"},
        {"--x", "x"},
        {"+x", "x"},
        {"-(-x)", "x"},
        {"sqrt(x)", "sqrt(x)"},
        {"ln(x)", "log(x)"},
        {"arcsin(x)", "asin(x)"},
        {"sin(pi/6)", "1/2"},
        {"log(e)", "1"},
        {"exp(0)", "1"},
    });
}

// Empty input, whitespace alone and the ideographic space all count as missing. Unreadable text is
// quoted with the newline escaped, while a # comment and a backslash line continuation are
// accepted. Division by zero, even when it appears only after folding as in x/(x-x), is a separate
// message from undefined values such as 0**-1, log(0) and tan(pi/2). When two failures occur, the
// leftmost in the text decides the message.
TEST(ParseExpression, MessagesOfTheReader) {
    expect_readings({
        {"", "the expression is missing or too long"},
        {"   \t\n", "the expression is missing or too long"},
        {"\u3000", "the expression is missing or too long"},
        {"theta", "unknown name 'theta' (this capability uses x, y, z, t)"},
        {"\u03b8", "unknown name 'theta' (this capability uses x, y, z, t)"},
        {"ab", "unknown name 'ab' (this capability uses x, y, z, t)"},
        {"a+1", "unknown name 'a' (this capability uses x, y, z, t)"},
        {"E", "unknown name 'E' (this capability uses x, y, z, t)"},
        {"x2y", "unknown name 'x2' (this capability uses x, y, z, t)"},  // x2*y
        {"2 e5", "cannot read the expression '2 e5'"},
        {" x+ ", "cannot read the expression ' x+ '"},
        {"x = 1", "cannot read the expression 'x = 1'"},
        {"012", "cannot read the expression '012'"},
        {"x\n2", "cannot read the expression 'x\\n2'"},
        {"x # note", "x"},
        {"x +\\\n1", "x + 1"},
        {"1/0", "division by zero in the expression"},
        {"x/(1-1)", "division by zero in the expression"},
        {"x/(x-x)", "division by zero in the expression"},
        {"1/sin(pi)", "division by zero in the expression"},
        {"0**-1", "the expression is undefined"},
        {"log(0)", "the expression is undefined"},
        {"tan(pi/2)", "the expression is undefined"},
        // The leftmost failure wins.
        {"a/0", "unknown name 'a' (this capability uses x, y, z, t)"},
        {"1/0 + a", "division by zero in the expression"},
    });
}

// The limit applies to the magnitude of a numeric exponent. 64 and -64 pass, while 65, -65 and
// 64.5 fail. pi passes at about 3.14, and y has no value, so it passes too. 2**100 fails even
// though both sides are numbers, and 2*40 is folded to 80 before the check.
TEST(ParseExpression, ExponentLimit) {
    expect_readings({
        {"x**64", "x**64"},
        {"x**-64", "x**(-64)"},
        {"x**(1/2)", "sqrt(x)"},
        {"x**pi", "x**pi"},
        {"x**y", "x**y"},
        {"x**65", "exponents are limited to 64 in size"},
        {"x**(-65)", "exponents are limited to 64 in size"},
        {"x**64.5", "exponents are limited to 64 in size"},
        {"2**100", "exponents are limited to 64 in size"},
        {"x**(2*40)", "exponents are limited to 64 in size"},
    });
}

TEST(ParseExpression, UnsupportedSyntaxQuotesTheWholeText) {
    for (const char* text : {"Abs(x)", "f(x)", "log(x, 2)", "sin()", "sin(x=1)", "x > 1", "lambda t: t", "(x, y)",
                             "True", "1e999", "x % 2", "x.real", " not x "}) {
        // The expected message quotes the whole input in single quotes.
        const std::string quoted = std::string("'") + text + "'";
        EXPECT_EQ(read(text), "unsupported syntax in " + quoted) << text;
    }
    // When the input itself contains single quotes, the message quotes it in double quotes
    // instead.
    EXPECT_EQ(read("'x'"), "unsupported syntax in \"'x'\"");
}

TEST(ParseExpression, LengthAndComplexityLimits) {
    // Length is counted after surrounding whitespace is included: 299 spaces plus x is 300
    // characters and passes, and one more space is too long.
    EXPECT_EQ(read(std::string(299, ' ') + "x"), "x");
    EXPECT_EQ(read(std::string(300, ' ') + "x"), "the expression is missing or too long");
    EXPECT_EQ(read("x" + std::string(299, ' ')), "x");
    // Characters, not bytes: the minus sign is three bytes.
    EXPECT_EQ(read("\u2212x" + std::string(298, ' ')), "-x");
    EXPECT_EQ(read("\u2212x" + std::string(299, ' ')), "the expression is missing or too long");
    // 301 pi characters are one past the 300-character bound.
    EXPECT_EQ(read(repeated("\u03c0", 301, "")), "the expression is missing or too long");

    // The complexity bound lies between these two weights: 159 passes and 160 is refused.
    EXPECT_EQ(read(repeated("x", 38, "+") + "+1+1+1"), "38*x + 3");  // weight 159
    EXPECT_EQ(read(repeated("x", 39, "+") + "+1+1"), "the expression is too complex");  // weight 160
}

TEST(ParseExpression, HostileTextGivesAMessageOrAnExpression) {
    // 149 nested parentheses fit the length and are accepted. 299 unary minus signs are too
    // complex. A tower of **9 up to 300 characters is also too complex, while 9**9**9 fails first
    // on the exponent limit, since 9**9 is far past 64. The caret tower only has to produce some
    // non-empty result.
    EXPECT_EQ(read(std::string(149, '(') + "x" + std::string(149, ')')), "x");
    EXPECT_EQ(read(std::string(299, '-') + "x"), "the expression is too complex");
    std::string tower = "9";
    while (tower.size() + 3 <= 300) tower += "**9";
    EXPECT_EQ(read(tower), "the expression is too complex");
    EXPECT_EQ(read("9**9**9"), "exponents are limited to 64 in size");
    std::string caret_tower = "x";
    while (caret_tower.size() + 2 <= 300) caret_tower += "^x";
    EXPECT_FALSE(read(caret_tower).empty());
    // Each exponent is within the limit, yet the exact value would be 9**(64**4).
    // The power cap leaves the last power unevaluated: (9**262144)**64 with its base in digits.
    const std::string nested = read("((((9**64)**64)**64)**64)");
    // On failure, the last 100 characters of the printed result are shown.
    EXPECT_TRUE(nested.ends_with("**64")) << nested.substr(nested.size() - 100);
    EXPECT_LT(nested.size(), 300'000u);
    // Bytes that are not UTF-8 are quoted as U+FFFD: a message is always valid text.
    EXPECT_EQ(read("x\xff"), "cannot read the expression 'x\ufffd'");
    EXPECT_EQ(read("\xe2\x88"), "cannot read the expression '\ufffd\ufffd'");
    EXPECT_EQ(read(std::string("x\0+1", 4)), "cannot read the expression 'x\\x00+1'");
    EXPECT_EQ(read("x\x01"), "cannot read the expression 'x\\x01'");
    EXPECT_EQ(read("\x7f"), "cannot read the expression '\\x7f'");
}

// CPU time of this thread, which other work on a loaded machine does not inflate.
double thread_seconds() {
    // CLOCK_THREAD_CPUTIME_ID counts only the time this thread spends running, in seconds and
    // nanoseconds, combined here into one double.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Exact numbers stay within 2**20 bits, and a fractional power is only taken of a number of
// at most 4,096 bits; a power past the runtime's exact cap stays unevaluated as before.
TEST(ParseExpression, RefusesExactWorkPastItsBoundsBeforeDoingIt) {
    // (((9**64)**64)**64) is 9**262144. The product of two such values would pass 2**20 bits, and
    // so would the square in the denominator.
    const std::string big = "(((9**64)**64)**64)";  // 830,963 bits
    const std::string prime_power = "((2**64-59)**64)";  // 4,096 bits
    // Every case must be refused. Roots of big exceed the 4,096-bit limit for fractional powers. 3
    // times prime_power is just past 4,096 bits. (((2**64)**64)**64)**4 is 2**1048576, one bit
    // past 2**20.
    const std::vector<Case> cases = {
        {big + "*" + big, "the expression is too complex"},
        {big + "/" + big + "**2", "the expression is too complex"},
        {"1/" + big + " + 1/(((7**64)**64)**64)", "the expression is too complex"},
        {big + "**(1/3)", "the expression is too complex"},
        {"sqrt(" + big + ")", "the expression is too complex"},
        {"(3*" + prime_power + ")**(1/3)", "the expression is too complex"},
        {"((((4)*((((9**64)**64)**64)**.64)*64)**64)**94)\u00b2", "the expression is too complex"},
        {"(((2**64)**64)**64)**4", "the expression is too complex"},  // 2**1048576
    };
    for (const Case& c : cases) {
        // Each refusal must take under 0.1 s of thread CPU time, which shows the bound is checked
        // before the exact work starts.
        const double start = thread_seconds();
        EXPECT_EQ(read(c.text), c.expected) << c.text;
        EXPECT_LT(thread_seconds() - start, 0.1) << c.text;
    }
    // Within the bounds: a root of 4,096 bits, a sum with the power above and 2**786432.
    EXPECT_TRUE(read(prime_power + "**(1/3)").ends_with("**(1/3)"));
    EXPECT_EQ(read(big + "+1").size(), 250149u);
    // 2**786432 has 786432 * log10(2) ≈ 236,739.7, so it prints as 236,740 digits.
    EXPECT_EQ(read("(((2**64)**64)**64)**3").size(), 236740u);
}

// The fixed patterns are compiled into the calling thread's cache by its first reading only.
TEST(ParseExpression, CompilesItsPatternsOncePerThread) {
    std::size_t first_call = 0;
    std::size_t later_calls = 0;
    // A fresh thread starts with its own cache, so readings made earlier on the main thread do not
    // affect the counts.
    std::thread worker([&] {
        const std::size_t before = py::pattern_cache_size();
        EXPECT_EQ(read("sin^2(x) + 2x(x+1)"), "2*x*(x + 1) + sin(x)**2");
        first_call = py::pattern_cache_size() - before;
        EXPECT_EQ(read("3 (y+1)(y-1) + cos**2(t)"), "(y - 1)*(3*y + 3) + cos(t)**2");
        later_calls = py::pattern_cache_size() - before - first_call;
    });
    worker.join();
    // The first reading compiles four patterns; the second reading, with different text, reuses
    // them and adds none.
    EXPECT_EQ(first_call, 4u);
    EXPECT_EQ(later_calls, 0u);
}

}  // namespace
}  // namespace qor::symparse

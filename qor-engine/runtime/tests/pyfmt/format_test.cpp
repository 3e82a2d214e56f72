/*
 * Tests the format-spec mini-language: parse_format_spec and its field defaults, format_value over
 * ints, bools, big ints, floats, fractions, complex numbers and kinds that only take an empty
 * spec, and the helpers insert_thousands, format_fixed and pad_to_width. fmt turns every result
 * into one comparable string, the formatted text or "!" plus error_kind_debug of the error, so
 * success and failure rows share one table run by check_cases. Separate tests pin where behavior
 * departs from Python, and the last test runs the fixture file format_value.txt, decoding each row
 * with unescape and fixture_value and re-encoding the output with escape.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "py/objects.h"
#include "pyfmt/format.h"
#include "support/fixture.h"
#include "support/values.h"

namespace qor::py {
namespace {

using testing::big;
using testing::boolean;
using testing::c;
using testing::f;
using testing::frac;
using testing::i;
using testing::pow_of;
using testing::s;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The formatted text, or "!" and the error's diagnostic form.
std::string fmt(const PyValue& value, std::string_view spec) {
    // Errors are folded into the string so that a row can expect a failure as text, such as
    // precision_not_allowed below.
    const PyResult<PyValue> result = format_value(value, spec);
    if (!result) return "!" + error_kind_debug(result.error());
    // A success must be a Str; the check is soft, so the text is still returned for the row's
    // comparison.
    EXPECT_TRUE(result->is(Kind::Str));
    return result->as_str();
}

// expected is a std::string so rows can build it by concatenation, as in "+" plus 4300 nines.
struct Case {
    PyValue value;
    const char* spec;
    std::string expected;
};

// The failure message gives the value's repr and the spec, since the expected text alone often
// cannot identify the row.
void check_cases(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(fmt(c.value, c.spec), c.expected) << value_repr(c.value) << " with '" << c.spec << "'";
}

// Expected error texts in fmt's "!Kind(\"message\")" form, shared by several tests.
const std::string precision_not_allowed = "!Value(\"Precision not allowed in integer format specifier\")";
const std::string char_out_of_range = "!Value(\"%c arg not in range(0x110000)\")";
const std::string digit_limit =
    "!Value(\"Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to "
    "increase the limit\")";
const std::string precision_too_big = "!Value(\"precision too big\")";

// --- parsing -------------------------------------------------------------------------------

TEST(ParseFormatSpec, ReadsEveryField) {
    // The fill is a two-byte code point and every field after it is present, in order: align,
    // sign, '#', 'z', '0', width 12, ',' grouping, precision 3 and type 'f'.
    const auto spec = parse_format_spec("é^+z#012,.3f");
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->fill, U'é');
    EXPECT_EQ(spec->align, '^');
    EXPECT_EQ(spec->sign, '+');
    EXPECT_TRUE(spec->alternate);
    EXPECT_TRUE(spec->zero);
    EXPECT_EQ(spec->width, 12u);
    EXPECT_EQ(spec->grouping, ',');
    EXPECT_EQ(spec->precision, 3u);
    EXPECT_EQ(spec->type, U'f');

    // The defaults: fill space, align 0 meaning none was given, sign '-', width 0, and no
    // precision or type.
    const auto empty = parse_format_spec("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->fill, U' ');
    EXPECT_EQ(empty->align, 0);
    EXPECT_EQ(empty->sign, '-');
    EXPECT_EQ(empty->width, 0u);
    EXPECT_FALSE(empty->precision);
    EXPECT_FALSE(empty->type);
}

// A character counts as a fill only when an alignment follows it, so "<<" reads fill '<' while "<"
// alone is just the alignment.
TEST(ParseFormatSpec, FillAlignmentAndTheZeroFlag) {
    struct Row {
        const char* spec;
        char32_t fill;
        char align;
        std::uint64_t width;
    } rows[] = {
        {"<", U' ', '<', 0},
        {"<<", U'<', '<', 0},
        {"0=5", U'0', '=', 5},
        {"010", U'0', '=', 10},       // the 0 flag without an alignment implies fill 0, align =
        {"<010", U' ', '<', 10},      // with one, the fill stays a space (Python fills zeros)
        {"x>05", U'x', '>', 5},
        {"😀^3", U'😀', '^', 3},
        {"5", U' ', 0, 5},
        {"00", U'0', '=', 0},
    };
    for (const Row& row : rows) {
        const auto spec = parse_format_spec(row.spec);
        ASSERT_TRUE(spec) << row.spec;
        EXPECT_EQ(spec->fill, row.fill) << row.spec;
        EXPECT_EQ(spec->align, row.align) << row.spec;
        EXPECT_EQ(spec->width, row.width) << row.spec;
    }
}

// Widths above 1048576 and precisions beyond uint64 fail, as does '.' without digits, a second
// type, a repeated sign or fill-align pair, and three commas where two still parse.
TEST(ParseFormatSpec, InvalidSpecs) {
    for (const char* spec : {"1048577", "99999999999999999999", ".", ".f", ".99999999999999999999", "dd", "5.2ff",
                             ",,,", "é<é<", "+-5", "#z5"}) {
        EXPECT_FALSE(parse_format_spec(spec)) << spec;
    }
    // The limits themselves parse: width 1048576 and precision 18446744073709551615, the uint64
    // maximum.
    for (const char* spec : {"1048576", ".18446744073709551615", "z", "€", "-", " ", "_", ",.0%", ",,", "#z"}) {
        EXPECT_TRUE(parse_format_spec(spec)) << spec;
    }
    // The type is read as a code point, so a non-ASCII character is kept whole.
    EXPECT_EQ(parse_format_spec("€")->type, U'€');
}

// --- integers ------------------------------------------------------------------------------

TEST(FormatValue, IntegerPresentations) {
    // Width counts the sign and any prefix: "#010x" on -255 writes "-0x" plus seven digits,
    // "00000ff". '_' groups hex and binary digits by four, so 1234567 in hex, 12d687, becomes
    // 12_d687. INT64_MIN keeps its full magnitude. A bool with no type prints True or False, but
    // any presentation treats it as 0 or 1.
    check_cases({
        {i(5), "x", "5"},
        {i(255), "#X", "0XFF"},
        {i(255), "08b", "11111111"},
        {i(-42), "+05", "-0042"},
        {i(42), "+", "+42"},
        {i(42), " ", " 42"},
        {i(42), "-", "42"},
        {i(1234567), ",", "1,234,567"},
        {i(1234567), "_x", "12_d687"},
        {i(-255), "#o", "-0o377"},
        {i(-255), "#010x", "-0x00000ff"},
        {i(0), "#b", "0b0"},
        {i(1234), "n", "1234"},
        {i(123456789), "_b", "111_0101_1011_1100_1101_0001_0101"},
        {i(INT64_MIN), "", "-9223372036854775808"},
        {i(INT64_MIN), "#x", "-0x8000000000000000"},
        {i(7), "*^6", "**7***"},
        {i(-7), "=6", "-    7"},
        {i(-7), "€<4", "-7€€"},
        {boolean(true), "", "True"},
        {boolean(false), "", "False"},
        {boolean(true), "d", "1"},
        {boolean(true), ">4", "   1"},
        {boolean(false), ".1f", "0.0"},
    });
}

// The grouped digits are padded after grouping: 1234 with "08," is "1,234", five characters, so
// three plain zeros go in front, giving "0001,234".
TEST(FormatValue, ZerosThatFillAWidthAreNeverGrouped) {
    // Python groups the filling zeros as well ('0,001,234'); here they stay a plain run.
    check_cases({
        {i(1234), "08,", "0001,234"},
        {i(1234), "015_b", "00100_1101_0010"},
        {i(-1234), "09,d", "-0001,234"},
        {f(1234.5), "012,.2f", "00001,234.50"},
        {i(1234), "0=8,", "0001,234"},
    });
}

// ',' is refused with x, b and X though '_' is allowed there; any precision on an integer type is
// refused. 'c' refuses negatives, the surrogates 0xD800 to 0xDFFF, values from 0x110000 up and any
// BigInt.
TEST(FormatValue, IntegerFailures) {
    check_cases({
        {i(255), ",x", "!Value(\"Cannot specify ',' with 'x'.\")"},
        {i(255), ",b", "!Value(\"Cannot specify ',' with 'b'.\")"},
        {i(255), "#10,X", "!Value(\"Cannot specify ',' with 'X'.\")"},
        {i(5), ".2", precision_not_allowed},
        {i(5), ".0x", precision_not_allowed},
        {i(5), ",.2d", precision_not_allowed},
        {i(255), ",.2x", precision_not_allowed},  // the precision is refused before the grouping
        {i(0x110000), "c", char_out_of_range},
        {i(0xD800), "c", char_out_of_range},
        {i(0xDFFF), "c", char_out_of_range},
        {i(-1), "c", char_out_of_range},
        {big(pow_of(2, 70)), "c", char_out_of_range},
    });
}

TEST(FormatValue, CharacterPresentation) {
    // 'c' is settled before any other check: precision, sign, '#' and grouping are ignored.
    check_cases({
        {i(65), "c", "A"},
        {i(0x20AC), "c", "€"},
        {i(0x10FFFF), "c", "\xf4\x8f\xbf\xbf"},
        {i(0xD7FF), "c", "\xed\x9f\xbf"},
        {i(0xE000), "c", "\xee\x80\x80"},
        {i(65), ".3c", "A"},
        {i(65), "+#,c", "A"},
        {i(65), "3c", "A  "},  // a character aligns left by default
        {i(65), ">3c", "  A"},
        {i(65), "03c", "00A"},
        {boolean(true), "c", "\x01"},
    });
    // Code point 0 writes one NUL byte, so this row builds the expected string with an explicit
    // size.
    EXPECT_EQ(fmt(i(0), "c"), std::string(1, '\0'));
}

// Types e, f, g and % convert the integer to a double first, so 2^53 + 1 formats as 2^53.
TEST(FormatValue, IntegersWithFloatTypesGoThroughTheFloatFormatter) {
    check_cases({
        {i(5), ".2f", "5.00"},
        {i(5), "%", "500.000000%"},
        {i(1234567), "g", "1.23457e+06"},
        {i(-3), "+.1e", "-3.0e+00"},
        {i(9007199254740993), ".1f", "9007199254740992.0"},  // through the nearest double
        // A width beyond 1048576 makes the format spec invalid; the float formatter then
        // reads it by its plain form, where the type 'd' gives the float's repr.
        {i(5), "1048577d", "5.0"},
        {i(5), "1048577", "5"},
        {i(5), "99999999999999999999", "5"},
        // A sign after a stray '.' leaves no valid spec; the plain form still reads the
        // precision and type, up to the precision cap.
        {i(0), ".+5f", "0.00000"},
    });
    // The largest width is accepted and fills the output to exactly 1048576 characters.
    EXPECT_EQ(fmt(i(5), "1048576").size(), 1048576u);
    // Precision 65535 on 0 writes "0." and 65535 zeros, 65537 characters.
    EXPECT_EQ(fmt(i(0), ".+65535f").size(), 65537u);
}

// 10^30 in hex is c9f2c9cd04674edea40000000. Float presentations of 10^400 fail with Overflow when
// converted to a double. The decimal limit counts digits: 2^14284 has 4300 and prints, 10^4300 has
// 4301 and fails. In hex 10^4999, a 16607-bit number, needs 4152 digits, which the size check
// below confirms.
TEST(FormatValue, BigIntegers) {
    const PyValue huge = big(pow_of(10, 30));
    const PyValue five_thousand_digits = big(pow_of(10, 4999));
    check_cases({
        {huge, "", "1000000000000000000000000000000"},
        {huge, "d", "1000000000000000000000000000000"},
        {huge, ",", "1,000,000,000,000,000,000,000,000,000,000"},
        {big(-pow_of(10, 30)), ",d", "-1,000,000,000,000,000,000,000,000,000,000"},
        {huge, "_", "1_000_000_000_000_000_000_000_000_000_000"},
        {huge, "x", "c9f2c9cd04674edea40000000"},
        {huge, "#_X", "0XC_9F2C_9CD0_4674_EDEA_4000_0000"},
        {big(-pow_of(2, 64)), "#b", "-0b1" + std::string(64, '0')},
        {big(-pow_of(2, 64)), "+40", std::string(19, ' ') + "-18446744073709551616"},
        {huge, ".2e", "1.00e+30"},
        {big(pow_of(10, 400)), "e", "!Overflow"},
        {big(-pow_of(10, 400)), ".2f", "!Overflow"},
        {big(pow_of(10, 400)), "1048577", "!Overflow"},
        // The decimal limit: the empty format spec, 'd', ',' and ',d' through the runtime's
        // integer text; every other decimal presentation through the integer formatter.
        {five_thousand_digits, "", digit_limit},
        {five_thousand_digits, "d", digit_limit},
        {five_thousand_digits, ",", digit_limit},
        {five_thousand_digits, ">6000", digit_limit},
        {five_thousand_digits, "n", digit_limit},
        {big(pow_of(2, 14284)), "+", "+" + big(pow_of(2, 14284)).as_big_int().to_decimal()},
        {big(pow_of(10, 4300)), "+", digit_limit},  // 14,285 bits: its digits are counted
        {big(pow_of(10, 4300) - 1), "+", "+" + std::string(4300, '9')},
    });
    // Other bases have no limit.
    EXPECT_EQ(fmt(five_thousand_digits, "x").size(), 4152u);
}

// --- floats --------------------------------------------------------------------------------

TEST(FormatValue, FloatPresentations) {
    // Rounding is exact on the double: 0.125 is a tie and rounds to even, 0.12, while 2.675 is
    // stored slightly below and gives 2.67. With 'g' only the fixed form is grouped: 123456 gets a
    // comma, 1.23457e+06 does not. '%' scales before grouping, so 12345.678 becomes 1,234,567.8%.
    check_cases({
        {f(1234.5), ",.2f", "1,234.50"},
        {f(0.125), ".1%", "12.5%"},
        {f(1.5), ".2e", "1.50e+00"},
        {f(0.00001234), ".3g", "1.23e-05"},
        {f(1234567.0), "g", "1.23457e+06"},
        {f(3.14159), ">10.2f", "      3.14"},
        {f(-3.14159), "010.2f", "-000003.14"},
        {f(3.14159), "^9.1f", "   3.1   "},
        {f(2.5), ".0f", "2"},
        {f(3.5), ".0f", "4"},
        {f(0.125), ".2f", "0.12"},
        {f(2.675), ".2f", "2.67"},
        {f(-0.0), ".1f", "-0.0"},
        {f(-0.001), ".2f", "-0.00"},
        {f(1e-7), ".0e", "1e-07"},
        {f(1e100), ".1e", "1.0e+100"},
        {f(-0.0), "e", "-0.000000e+00"},
        {f(1.5), "", "1.5"},
        {f(1e16), "", "1e+16"},
        {f(-1234567.891), ",f", "-1,234,567.891000"},
        {f(1234567.0), ",g", "1.23457e+06"},
        {f(123456.0), ",g", "123,456"},
        {f(1e20), ",.0f", "100,000,000,000,000,000,000"},
        {f(12345.678), ",.1%", "1,234,567.8%"},
        {f(1.5), " .2f", " 1.50"},
        {f(-1.5), " .2f", "-1.50"},
        {f(1.5), "x=+8.2f", "+xxx1.50"},
        {f(0.5), ".0%", "50%"},
    });
}

// The rows that follow pin the plain form used when the spec does not parse or carries no float
// type: a head, then sign, grouping, precision and type read from what remains.
TEST(FormatValue, FloatRulesThatDepartFromPython) {
    check_cases({
        // No type: the '%g' text with 12 significant digits (or the precision); Python keeps
        // repr's digits and a ".0".
        {f(0.1), "+", "+0.1"},
        {f(1.0), "+", "+1"},
        {f(1.0 / 3.0), "+", "+0.333333333333"},
        {f(1.0), ".3", "1"},
        {f(100.0), ".3", "100"},
        {f(1234567.0), ",", "1,234,567"},
        {f(1e16), ",", "1e+16"},
        {f(1.0 / 3.0), ">16", "0.3333333333333333"},  // a width alone keeps the repr
        // Upper-case types write lower case.
        {f(1.0), "E", "1.000000e+00"},
        {f(1234567.0), "G", "1.23457e+06"},
        {f(inf), "F", "inf"},
        {f(-inf), "E", "-inf"},
        {f(nan), "G", "nan"},
        {f(nan), "+F", "+nan"},
        // Types outside the float types give the repr.
        {f(1.5), "d", "1.5"},
        {f(1.5), "s", "1.5"},
        {f(1.5), "n", "1.5"},
        {f(1.5), "x", "1.5"},
        {f(1.5), ".2fx", "1.5"},
        {f(1.5), ">6d", "   1.5"},
        // '#', 'z' and '_' are not flags of the plain form: the head loses its precision.
        {f(1.0), "#.2f", "1.000000"},
        {f(1.0), "_.2f", "1.000000"},
        {f(1234.5), "_f", "1234.500000"},
        {f(-0.0), "z.1f", "-0.0"},  // a letter: the type is "z.1f"
        // With a width the parts are reduced to sign, grouping, precision and type.
        {f(1.0), "#8.2f", "    1.00"},
        {f(-0.0), "z5.1f", " -0.0"},
        {f(1234.5), "_>12.2f", "_____1234.50"},
        {f(1234.5), "12_.2f", " 1234.500000"},
        // Without a width only '+' is read as a sign: '-' stays in the head.
        {f(1.0), "-.2f", "1.000000"},
        {f(5e-324), "-", "4.94065645841e-324"},
        {f(1.0), "-8.2f", "    1.00"},
        // The plain form's precision accepts a '+'; a type may be any code point.
        {f(1.0), ".+2f", "1.00"},
        {f(1.0 / 3.0), ".2€", "0.333333333333"},
        {f(2.5), "€", "2.5"},
        // Explicit alignment with the 0 flag keeps a space fill.
        {f(1.5), "<08.2f", "1.50    "},
        {i(5), "<05", "5    "},
        {i(5), "^05", "  5  "},
    });
}

// Infinities and NaN ignore precision and type but still take sign, width and a '%' suffix; 1e308
// times 100 overflows, so '%' gives "inf%". The zero flag pads after the sign, as in "-000000inf".
TEST(FormatValue, FloatSpecialValues) {
    check_cases({
        {f(inf), "", "inf"},
        {f(-inf), ".2f", "-inf"},
        {f(inf), "%", "inf%"},
        {f(nan), ".3e", "nan"},
        {f(-inf), "010", "-000000inf"},
        {f(nan), " 6", "   nan"},
        {f(inf), "+,", "+inf"},
        {f(1e308), "%", "inf%"},
        {f(-0.0), "", "-0.0"},
        {f(-0.0), "g", "-0"},
        {f(-0.0), "+.0%", "-0%"},
        {f(0.0), "+.0%", "+0%"},
        {f(5e-324), ".3g", "4.94e-324"},
    });
}

// Only presentations that write digits check the precision against 65535, for ints, complex
// numbers and fractions too. 'd' on a float and 'c' on an int ignore it, and an int with no type
// is refused for having a precision at all.
TEST(FormatValue, PrecisionsAbove65535AreRefusedWhereDigitsWouldBeWritten) {
    check_cases({
        {f(1.0), ".65536f", precision_too_big},
        {f(1.0), ".65536e", precision_too_big},
        {f(1.0), ".65536%", precision_too_big},
        {f(1.0), ".65536g", precision_too_big},
        {f(1.0), ".65536", precision_too_big},
        {f(inf), "E.65536E", "inf"},  // no precision: the head is not "." and digits
        {f(1.0), ">9.99999999999e", precision_too_big},
        {f(1.0), ".18446744073709551615F", precision_too_big},
        {i(1), ".99999f", precision_too_big},
        {c(1.0, 2.0), ".70000f", precision_too_big},
        {frac(1, 3), ".65536f", precision_too_big},
        {frac(1, 3), ".99999999999999999999999f", precision_too_big},
        // Types that write no digits for it take any precision.
        {f(1.5), ".99999999d", "1.5"},
        {i(65), ".99999999c", "A"},
        {i(5), ".99999999", precision_not_allowed},
    });
    // "1." plus 65535 digits gives 65537 characters.
    EXPECT_EQ(fmt(f(1.0), ".65535f").size(), 65537u);
    // "-1." plus 65535 digits plus "e+300": 3 + 65535 + 5 = 65535 + 8.
    EXPECT_EQ(fmt(f(-1e300), ".65535e").size(), 65535u + 8);
    // The exact fraction path reaches the same limit: "0." plus 65535 threes.
    EXPECT_EQ(fmt(frac(1, 3), ".65535f").size(), 65537u);
}

// --- other kinds ---------------------------------------------------------------------------

TEST(FormatValue, Fractions) {
    // Only a spec that is exactly '.', digits and 'f' is computed exactly on the fraction,
    // rounding ties to even: 5/2 gives 2, 7/2 gives 4, 1/8 gives 0.12, 3/8 gives 0.38, and -1/3
    // keeps its sign as "-0". Every other spec goes through the nearest double, so 2/3 with ".17g"
    // shows the double's 0.66666666666666663 and 10^400/3 becomes inf.
    check_cases({
        {frac(1, 3), "", "1/3"},
        {frac(6, 3), "", "2"},
        {frac(1, 3), ".4f", "0.3333"},
        {frac(5, 2), ".0f", "2"},
        {frac(7, 2), ".0f", "4"},
        {frac(-5, 2), ".0f", "-2"},
        {frac(-1, 1000), ".2f", "-0.00"},
        {frac(-1, 3), ".0f", "-0"},
        {frac(1, 8), ".2f", "0.12"},
        {frac(3, 8), ".2f", "0.38"},
        {frac(0), ".3f", "0.000"},
        // The whole digit run is the number of places.
        {frac(1, 3), ".12f", "0.333333333333"},
        {frac(2, 3), ".20f", "0.66666666666666666667"},
        {frac(pow_of(10, 40) + 1, pow_of(10, 40)), ".40f", "1.0000000000000000000000000000000000000001"},
        // Exact, beyond the range and precision of doubles.
        {frac(pow_of(10, 400), 3), ".1f", std::string(400, '3') + ".3"},
        // Every other format spec formats the nearest double.
        {frac(1, 3), ">8.2f", "    0.33"},
        {frac(1, 3), ",.2f", "0.33"},
        {frac(1, 3), ".2F", "0.33"},
        {frac(1, 3), ".2,f", "0.333333"},
        {frac(1, 3), ".2ff", "0.3333333333333333"},
        {frac(1, 3), "g", "0.333333"},
        {frac(1, 3), "f", "0.333333"},
        {frac(1, 3), ".f", "0.333333"},
        {frac(2, 3), ".17g", "0.66666666666666663"},
        {frac(pow_of(10, 400), 3), "e", "inf"},
    });
}

// A width pads the real and imaginary parts separately, so ">5.1f" writes two five-character
// fields. The imaginary part carries its own sign, giving one '+' between the parts, and a space
// sign adds a space before each part.
TEST(FormatValue, Complex) {
    check_cases({
        {c(1.5, -2.25), ".2f", "1.50-2.25j"},
        {c(1.5, -2.25), "", "(1.5-2.25j)"},
        {c(0.0, 1.0), "", "1j"},
        {c(1.0, 2.0), "g", "1+2j"},
        {c(1.0, 2.0), ">5.1f", "  1.0+  2.0j"},  // each part padded on its own
        {c(-1.0, -0.0), ".1f", "-1.0-0.0j"},
        {c(1.0, inf), "e", "1.000000e+00+infj"},
        {c(1.0, nan), "+", "+1+nanj"},
        {c(1.0, 2.0), "+.1f", "+1.0+2.0j"},  // one sign before the imaginary part, never "++"
        {c(1.0, -2.0), "+.1f", "+1.0-2.0j"},
        {c(1.0, 2.0), " .1f", " 1.0+ 2.0j"},
        {c(1.0, 2.0), "d", "1.0+2.0j"},
    });
}

// str, None and containers accept only the empty spec; any other spec fails as Unsupported with
// the spec quoted in the message.
TEST(FormatValue, StrAndKindsWithoutFormatting) {
    const PyValue list = make_list({i(1), f(2.5)});
    check_cases({
        {s("abc"), "", "abc"},
        {s("é😀"), "", "é😀"},
        {s("abc"), ">5", "!Unsupported(\"format spec >5 for this value\")"},
        {s("abc"), "s", "!Unsupported(\"format spec s for this value\")"},
        {PyValue::none(), "", "None"},
        {PyValue::none(), "d", "!Unsupported(\"format spec d for this value\")"},
        {list, "", "[1, 2.5]"},
        {list, "<10", "!Unsupported(\"format spec <10 for this value\")"},
        {make_tuple({s("a")}), "", "('a',)"},
        {make_dict({{s("k"), i(1)}}), "", "{'k': 1}"},
    });
}

// Any non-str value yields an empty string, the same result as an empty str.
TEST(StrValueText, TextOfStrValuesOnly) {
    EXPECT_EQ(str_value_text(s("héllo")), "héllo");
    EXPECT_EQ(str_value_text(s("")), "");
    EXPECT_EQ(str_value_text(i(5)), "");
    EXPECT_EQ(str_value_text(make_list({s("a")})), "");
}

// format_value_text returns the same text or error as format_value; 0.125 with ".0%" is 12.5, a
// tie that rounds to even, 12.
TEST(FormatValueText, MatchesFormatValue) {
    EXPECT_EQ(format_value_text(f(0.125), ".0%"), "12%");
    EXPECT_EQ(format_value_text(s("x"), "d").error(),
              (PyError{ErrorKind::Unsupported, "format spec d for this value"}));
}

// --- helpers -------------------------------------------------------------------------------

TEST(InsertThousands, GroupsTheLeadingDigitRunOnly) {
    // Only the first digit run after an optional '-' is grouped: fraction and exponent digits stay
    // as they are, and a leading '+' stops grouping, as "+1234" shows.
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"-1234567.891", "-1,234,567.891"}, {"123", "123"}, {"1234", "1,234"},
        {"123456", "123,456"},              {"", ""},       {"-", "-"},
        {"inf", "inf"},                     {"-nan", "-nan"}, {"12345e+10", "12,345e+10"},
        {"1234.5678", "1,234.5678"},        {"+1234", "+1234"},
    };
    for (const Row& row : rows) EXPECT_EQ(insert_thousands(row.in), row.out) << row.in;
}

// Digits come from the double's exact binary value, so 0.1 to 30 places shows the stored
// 0.1000000000000000055511..., and ties round to even: 0.125 gives 0.12, 0.375 gives 0.38. The
// third argument turns on grouping, a negative value that rounds to zero keeps its '-', and the
// largest double writes all 309 integer digits.
TEST(FormatFixed, ExactRoundingAndSigns) {
    EXPECT_EQ(format_fixed(0.125, 2, false), "0.12");
    EXPECT_EQ(format_fixed(0.375, 2, false), "0.38");
    EXPECT_EQ(format_fixed(1e22, 0, true), "10,000,000,000,000,000,000,000");
    EXPECT_EQ(format_fixed(0.1, 30, false), "0.100000000000000005551115123126");
    EXPECT_EQ(format_fixed(-1e-10, 3, true), "-0.000");
    EXPECT_EQ(format_fixed(-inf, 2, true), "-inf");
    EXPECT_EQ(format_fixed(nan, 0, false), "nan");
    EXPECT_EQ(format_fixed(5e-324, 2, false), "0.00");
    EXPECT_EQ(format_fixed(std::numeric_limits<double>::max(), 0, false).size(), 309u);
}

// The arguments are sign, prefix, digits and a default alignment: '=' puts the fill between prefix
// and digits, and '^' centers the whole text.
TEST(PadToWidth, PlacesTheFillByAlignment) {
    FormatSpec spec;
    spec.width = 9;
    spec.fill = U'·';
    EXPECT_EQ(pad_to_width(spec, "-", "0x", "ff", '>'), "····-0xff");
    EXPECT_EQ(pad_to_width(spec, "-", "0x", "ff", '<'), "-0xff····");
    EXPECT_EQ(pad_to_width(spec, "-", "0x", "ff", '='), "-0x····ff");
    EXPECT_EQ(pad_to_width(spec, "-", "0x", "ff", '^'), "··-0xff··");
    spec.width = 10;
    // Width 10 around the five characters "-0xff" leaves five fill characters, two on the left and
    // three on the right.
    spec.align = '^';  // the format spec's own alignment wins; the odd fill goes right
    EXPECT_EQ(pad_to_width(spec, "-", "0x", "ff", '<'), "··-0xff···");
    spec.width = 4;  // widths count code points
    // "é€" is five bytes but two code points, so width 4 adds one fill character on each side.
    EXPECT_EQ(pad_to_width(spec, "", "", "é€", '<'), "·é€·");
    spec.width = 2;
    // Text longer than the width is returned whole, never cut.
    EXPECT_EQ(pad_to_width(spec, "+", "", "123", '<'), "+123");
}

// --- against Python ------------------------------------------------------------------------

std::string unescape(const std::string& field) {
    // Decodes a fixture field: "\e" alone stands for the empty string, "\s" for a space, "\xHH"
    // for one byte, and a backslash before any other character keeps that character.
    if (field == "\\e") return "";
    std::string out;
    for (std::size_t k = 0; k < field.size(); ++k) {
        // A lone backslash at the end of the field has no code after it and is kept as is.
        if (field[k] != '\\' || k + 1 == field.size()) {
            out += field[k];
            continue;
        }
        const char code = field[++k];
        if (code == 's') {
            out += ' ';
        } else if (code == 'x') {
            // Reads the two hex digits after 'x' and skips past them.
            out += static_cast<char>(std::stoi(field.substr(k + 1, 2), nullptr, 16));
            k += 2;
        } else {
            out += code;
        }
    }
    return out;
}

// Encodes formatted output for comparison with fixture fields, as the inverse of unescape: empty
// text becomes "\e" and backslashes are doubled.
std::string escape(const std::string& text) {
    if (text.empty()) return "\\e";
    std::string out;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\\') {
            out += "\\\\";
        } else if (ch == ' ') {
            out += "\\s";
        } else if (byte < 0x20 || byte == 0x7F) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// "float" values are given as their bit pattern and read with from_bits, so the exact double is
// kept; "frac" text is split at the first '/'; any other kind is expected to be "int", given as
// decimal digits.
PyValue fixture_value(const std::string& kind, const std::string& text) {
    if (kind == "float") return f(testing::from_bits(text));
    if (kind == "frac") {
        const std::size_t slash = text.find('/');
        return frac(mpz_class(text.substr(0, slash)), mpz_class(text.substr(slash + 1)));
    }
    EXPECT_EQ(kind, "int");
    return big(text.c_str());
}

TEST(FormatValue, AgreesWithPythonOutsideTheDepartures) {
    // Each row gives the value's kind, the value's text and the encoded spec; the lambda formats
    // the value and hands back the escaped result.
    testing::check_fixture("format_value.txt", 4, 5000, [](const testing::FixtureRow& row) {
        return escape(fmt(fixture_value(row[0], row[1]), unescape(row[2])));
    });
}

}  // namespace
}  // namespace qor::py

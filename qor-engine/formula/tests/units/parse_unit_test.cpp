/*
 * Checks the unit parser end to end and stage by stage. parse_unit turns text into a Unit with a
 * Dimension, a scale to SI and an offset. When it refuses, it returns an error made of a
 * unit_messages constant followed by the offending text or name. The helpers build expected
 * dimensions from exponent lists and build expected messages by appending text to those constants,
 * so each case table checks both successes and the exact wording of refusals. Later tests call the
 * stages directly: UnitTokens for rewriting and splitting, unit_product and parse_unit_factor for
 * reading from a token position, and the lookups unit_by_name, unit_outside_table and
 * si_prefix_of, plus unit_fits and value_in_si for using a parsed unit.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "units/unit.h"
#include "units/unit_table.h"

namespace qor::units {
namespace {

using Q = BaseQuantity;

// Assigns each listed exponent to its quantity in a default-constructed Dimension; unlisted
// quantities keep the default, and a quantity listed twice keeps the last exponent given.
Dimension dim(std::initializer_list<std::pair<Q, DimExponent>> exponents) {
    Dimension dimension;
    for (const auto& [quantity, exponent] : exponents) dimension[quantity] = exponent;
    return dimension;
}
DimExponent w(std::int64_t n) { return DimExponent::whole(n); }

// Expected dimensions shared by the case tables; none is what the tests expect from pure numbers
// such as "1" and "%".
const Dimension none{};
const Dimension length = dim({{Q::length, w(1)}});
const Dimension time_ = dim({{Q::time, w(1)}});
const Dimension mass = dim({{Q::mass, w(1)}});
const Dimension angle = dim({{Q::angle, w(1)}});
const Dimension speed = dim({{Q::length, w(1)}, {Q::time, w(-1)}});
const Dimension force = dim({{Q::mass, w(1)}, {Q::length, w(1)}, {Q::time, w(-2)}});
const Dimension energy = dim({{Q::mass, w(1)}, {Q::length, w(2)}, {Q::time, w(-2)}});
const Dimension power = dim({{Q::mass, w(1)}, {Q::length, w(2)}, {Q::time, w(-3)}});
const Dimension pressure = dim({{Q::mass, w(1)}, {Q::length, w(-1)}, {Q::time, w(-2)}});
const Dimension volume = dim({{Q::length, w(3)}});

// Collapses a result to one string so that successes and failures compare in a single EXPECT_EQ;
// any successful parse gives the marker "(parsed)".
std::string message_of(std::string_view text) {
    const UnitResult unit = parse_unit(text);
    return unit ? std::string("(parsed)") : unit.error();
}
// Expected messages append the text exactly as written, e.g. not_a_unit("m2") is the not_a_unit
// constant followed by m2.
std::string not_a_unit(std::string_view text) { return std::string(unit_messages::not_a_unit) + std::string(text); }
std::string unknown(std::string_view name) { return std::string(unit_messages::unknown_unit) + std::string(name); }
std::string out_of_range(std::string_view text) { return std::string(unit_messages::out_of_range) + std::string(text); }

// One success case; expect_parsed additionally requires a zero offset, so no offset unit belongs
// in these tables.
struct ParsedCase {
    std::string text;
    Dimension dim;
    double scale;
};

// Scales are compared to within a few units in the last place: the text's own figures are
// exact doubles, but cross-checks go through other roundings.
void expect_parsed(const ParsedCase& c) {
    // ASSERT here returns only from expect_parsed, so the calling loop goes on to the next case
    // after a failed parse.
    const UnitResult unit = parse_unit(c.text);
    ASSERT_TRUE(unit) << c.text << ": " << unit.error();
    EXPECT_EQ(unit->dim, c.dim) << c.text;
    EXPECT_DOUBLE_EQ(unit->scale, c.scale) << c.text;
    // Celsius, the unit with an offset, is checked in its own test.
    EXPECT_EQ(unit->offset, 0.0) << c.text;
}

TEST(UnitsParse, ReadsProductsQuotientsAndPowers) {
    // Worked cases: m/s*s reads as (m/s)*s, so time cancels to length; km^2 squares the prefix
    // too, 1000² = 1e6; km^(1/2) gives √1000 ≈ 31.6228; m^(2/4) and m^0.5 both reduce to the
    // exponent 1/2; m^-0 leaves no exponent and equals none.
    const ParsedCase cases[] = {
        {"1", none, 1},
        {"%", none, 0.01},
        {"1/%", none, 100},
        {"%^2", none, 1e-4},
        {"1^2", none, 1},
        {"kg*m/s^2", force, 1},
        {"kg\u00B7m/s\u00B2", force, 1},  // "·" and "²"
        {"kg\u22C5m/s**2", force, 1},     // "⋅" and "**"
        {"  kg * m / s ^2  ", force, 1},
        {"\tkm\u00A0/\u2003h\u3000", speed, 1000.0 / 3600.0},
        {"km/h", speed, 1000.0 / 3600.0},
        {"kWh", energy, 3.6e6},
        {"m^2/s", dim({{Q::length, w(2)}, {Q::time, w(-1)}}), 1},
        {"m/s/s", dim({{Q::length, w(1)}, {Q::time, w(-2)}}), 1},  // groups from the left
        {"m/s*s", length, 1},
        {"m/(s*s)", dim({{Q::length, w(1)}, {Q::time, w(-2)}}), 1},
        {"(km/h)^2", dim({{Q::length, w(2)}, {Q::time, w(-2)}}), (1000.0 / 3600.0) * (1000.0 / 3600.0)},
        {"((m))", length, 1},
        {"m*1", length, 1},
        {"km^2", dim({{Q::length, w(2)}}), 1e6},  // the power takes the prefixed name
        {"cm\u00B3", volume, 1e-6},
        {"m^\u22121", dim({{Q::length, w(-1)}}), 1},  // "−" reads as "-"
        {"m^(1/2)", dim({{Q::length, DimExponent{1, 2}}}), 1},
        {"m^0.5", dim({{Q::length, DimExponent{1, 2}}}), 1},
        {"m^( 1 / 2 )", dim({{Q::length, DimExponent{1, 2}}}), 1},
        {"km^(1/2)", dim({{Q::length, DimExponent{1, 2}}}), 31.622776601683793},
        {"m^(2/4)", dim({{Q::length, DimExponent{1, 2}}}), 1},
        {"m^-1", dim({{Q::length, w(-1)}}), 1},
        {"m^(-1)", dim({{Q::length, w(-1)}}), 1},
        {"m^( -3 )", dim({{Q::length, w(-3)}}), 1},
        {"m^-0", none, 1},
        {"m^(1/3)*m^(2/3)", length, 1},
        {"rad/s", dim({{Q::angle, w(1)}, {Q::time, w(-1)}}), 1},
        {"\u00B0/s", dim({{Q::angle, w(1)}, {Q::time, w(-1)}}), 0.017453292519943295},
        {"rev", angle, 6.283185307179586},
        {"deg", angle, 0.017453292519943295},
        {"\u00B0", angle, 0.017453292519943295},
    };
    for (const ParsedCase& c : cases) expect_parsed(c);
}

TEST(UnitsParse, NamesPrefixesAndTheirLimits) {
    // Whole rows win over a prefix reading: mi, min, mph and mmHg parse as their own rows, and cd
    // is luminous intensity. mg gives 1e-6 as milli applied to g, which is 1e-3 kg. The micro
    // sign, Greek mu and u all act as micro.
    const ParsedCase cases[] = {
        {"mm", length, 1e-3},
        {"mi", length, 1609.344},
        {"min", time_, 60},  // a row before milli-inch
        {"ms", time_, 1e-3},
        {"Nm", energy, 1},
        {"cd", dim({{Q::luminous_intensity, w(1)}}), 1},
        {"mg", mass, 1e-6},
        {"kg", mass, 1},
        {"mph", speed, 0.44704},
        {"mmHg", pressure, 133.322387415},
        {"um", length, 1e-6},
        {"\u00B5m", length, 1e-6},  // micro sign
        {"\u03BCm", length, 1e-6},  // Greek mu
        {"k\u03A9", dim({{Q::mass, w(1)}, {Q::length, w(2)}, {Q::time, w(-3)}, {Q::current, w(-2)}}), 1e3},
        {"GW", power, 1e9},
        {"MPa", pressure, 1e6},
        {"mbar", pressure, 100},
        {"cL", volume, 1e-5},
        {"kcal", energy, 4184},
        {"GeV", energy, 1.602176634e-10},
        {"fs", time_, 1e-15},
        {"pF", dim({{Q::mass, w(-1)}, {Q::length, w(-2)}, {Q::time, w(4)}, {Q::current, w(2)}}), 1e-12},
        {"mrad", angle, 1e-3},
        {"nmol", dim({{Q::amount, w(1)}}), 1e-9},
        {"kK", dim({{Q::temperature, w(1)}}), 1e3},
    };
    for (const ParsedCase& c : cases) expect_parsed(c);

    // No prefix beyond the list, none before a row marked as taking none, none before a
    // name outside the table, and a lone prefix is no unit.
    for (const char* name : {"hPa", "dm", "TW", "Gyr", "kt", "mcd", "kCal", "mkg", "kNm", "kmin", "kh", "Mmi",
                             "kdeg", "krev", "k\u00B0", "k\u00B0C", "mdegC", "\u00B5", "\u00B0F", "Kg", "M",
                             "KM", "sec", "m\u00B0"}) {
        // The unknown-name message quotes the whole text, so no prefix is split off in the
        // message.
        EXPECT_EQ(message_of(name), unknown(name)) << name;
    }
    // Inside a product the message names only the failing factor, not the whole text.
    EXPECT_EQ(message_of("m/hPa"), unknown("hPa"));
}

// Rows of the table against relations that hold independently of it.
TEST(UnitsParse, TableRowsAgreeWithTheirDefinitions) {
    // Only dimensions are compared here; pairs such as eV and J share a dimension but not a scale,
    // which the scales table below checks.
    const std::pair<const char*, const char*> same[] = {
        {"J", "N*m"},    {"W", "J/s"},     {"Pa", "N/m^2"},  {"V", "W/A"},    {"\u03A9", "V/A"}, {"ohm", "\u03A9"},
        {"S", "A/V"},    {"mho", "1/ohm"}, {"F", "C/V"},     {"C", "A*s"},    {"Wb", "V*s"},     {"T", "Wb/m^2"},
        {"H", "Wb/A"},   {"Hz", "1/s"},    {"VA", "V*A"},    {"var", "W"},    {"VAr", "W"},      {"Wh", "W*h"},
        {"Nm", "J"},     {"eV", "J"},      {"cal", "J"},     {"Cal", "J"},    {"hp", "W"},       {"atm", "Pa"},
        {"bar", "Pa"},   {"mmHg", "Pa"},   {"L", "m^3"},     {"t", "kg"},     {"g", "kg"},       {"mi", "m"},
        {"ft", "m"},     {"yd", "m"},      {"mph", "mi/h"},  {"rpm", "rev/min"}, {"hr", "s"},    {"day", "s"},
        {"yr", "s"},     {"min", "s"},
    };
    for (const auto& [row, definition] : same) {
        const UnitResult a = parse_unit(row);
        const UnitResult b = parse_unit(definition);
        ASSERT_TRUE(a && b) << row << " / " << definition;
        EXPECT_EQ(a->dim, b->dim) << row << " = " << definition;
    }
    // Expected scales come from independent factors; comparing the ratio with 1 within 1e-9
    // tolerates a different order of rounding.
    const std::pair<const char*, double> scales[] = {
        {"rpm", 6.283185307179586 / 60},   // 2π/60
        {"mi", 5280 * 0.3048},
        {"yd", 3 * 0.3048},
        {"yr", 365.25 * 86400},
        {"day", 24 * 3600},
        {"hp", 550 * 0.3048 * 0.45359237 * 9.80665},  // 550 ft·lbf/s
        {"mmHg", 13595.1 * 9.80665 * 0.001},  // 1 mm of mercury at 13595.1 kg/m³
        {"Cal", 1000 * 4.184},
        {"eV", 1.602176634e-19},
        {"atm", 101325},
        {"bar", 1e5},
        {"Wh", 3600},
        {"L", 1e-3},
        {"t", 1e3},
        {"g", 1e-3},
    };
    for (const auto& [row, scale] : scales) {
        const UnitResult unit = parse_unit(row);
        ASSERT_TRUE(unit) << row;
        EXPECT_NEAR(unit->scale / scale, 1.0, 1e-9) << row;
    }
    // rpm and hp are also pinned to exact doubles, so a change in how their scales are computed
    // shows even when it stays inside the 1e-9 tolerance above.
    EXPECT_EQ(parse_unit("rpm")->scale, 0.10471975511965977);
    EXPECT_EQ(parse_unit("hp")->scale, 745.6998715822702);
}

TEST(UnitsParse, CelsiusCarriesItsOffsetOnlyAlone) {
    // Parentheses and surrounding blanks do not count as combining, so each of these forms keeps
    // the 273.15 offset.
    for (const char* text : {"\u00B0C", "degC", "(\u00B0C)", "((degC))", " ( \u00B0C ) "}) {
        const UnitResult unit = parse_unit(text);
        ASSERT_TRUE(unit) << text;
        EXPECT_EQ(unit->dim, dim({{Q::temperature, w(1)}})) << text;
        EXPECT_EQ(unit->scale, 1.0) << text;
        EXPECT_EQ(unit->offset, 273.15) << text;
    }
    // K shares the temperature dimension but carries no offset.
    EXPECT_EQ(parse_unit("K")->offset, 0.0);
}

struct MessageCase {
    std::string text;
    std::string message;
};

TEST(UnitsParse, RefusesWithTheMessageForEachFault) {
    const std::string empty(unit_messages::empty_or_oversized);
    const std::string unbalanced(unit_messages::unbalanced_parenthesis);
    const std::string offset_power(unit_messages::offset_power);
    const std::string offset_combined(unit_messages::offset_combined);
    // The expected messages show the order of checks: blank-only text counts as empty, tokenizer
    // refusals come before name lookups, and each message quotes the caller's original text. A
    // decimal exponent with 19 places is refused here, while the 18-place one near the end of the
    // hostile-text test is accepted.
    const MessageCase cases[] = {
        {"", empty},
        {"   ", empty},
        {"\u00A0\t\u2028", empty},
        // Characters and powers the tokenizer refuses.
        {"2m", not_a_unit("2m")},
        {"m2", not_a_unit("m2")},
        {"m-1", not_a_unit("m-1")},
        {"m\u22121", not_a_unit("m\u22121")},  // the caller's text, before replacements
        {"10", not_a_unit("10")},
        {"1m", not_a_unit("1m")},
        {"1.5", not_a_unit("1.5")},
        {"1_", not_a_unit("1_")},
        // A letter after "1" refuses the text outright rather than leaving a group open.
        {"(1m", not_a_unit("(1m")},
        {"(1\u00B5s", not_a_unit("(1\u00B5s")},
        {"(1\u0663", not_a_unit("(1\u0663")},  // an Arabic-Indic digit
        {"(1\u00B0", unbalanced},             // "°" is no letter: "1" stands
        {"m.s", not_a_unit("m.s")},
        {"m+s", not_a_unit("m+s")},
        {"m,s", not_a_unit("m,s")},
        {"s\u207B\u00B9", not_a_unit("s\u207B\u00B9")},
        {"m^+1", not_a_unit("m^+1")},
        {"m^ 2", not_a_unit("m^ 2")},
        {"m ** 2", not_a_unit("m ** 2")},
        {"m^(0.5)", not_a_unit("m^(0.5)")},
        {"m^1/2", not_a_unit("m^1/2")},
        {"m^", not_a_unit("m^")},
        {"m^(", not_a_unit("m^(")},
        {"m^(1/2", not_a_unit("m^(1/2")},
        {"m^(1/)", not_a_unit("m^(1/)")},
        {"m^(/2)", not_a_unit("m^(/2)")},
        {"m^(- 1)", not_a_unit("m^(- 1)")},
        {"m^(1/-2)", not_a_unit("m^(1/-2)")},
        {"m^-", not_a_unit("m^-")},
        {"m^.5", not_a_unit("m^.5")},
        {"m^2.", not_a_unit("m^2.")},
        {"m^a", not_a_unit("m^a")},
        {"m***2", not_a_unit("m***2")},
        // Missing factors and tokens left over.
        {"m*", not_a_unit("m*")},
        {"/m", not_a_unit("/m")},
        {"()", not_a_unit("()")},
        {"^2", not_a_unit("^2")},
        {"m/s)", not_a_unit("m/s)")},
        {"kg m", not_a_unit("kg m")},
        {"1 m", not_a_unit("1 m")},
        {"m%", not_a_unit("m%")},
        {"m^2^3", not_a_unit("m^2^3")},
        {"(m)(s)", not_a_unit("(m)(s)")},
        {"m^(1/0)", not_a_unit("m^(1/0)")},
        {"m^99999999999999999999", not_a_unit("m^99999999999999999999")},
        {"m^0.0000000000000000001", not_a_unit("m^0.0000000000000000001")},
        // Names.
        {"hPa", unknown("hPa")},
        {"kt", unknown("kt")},
        {"mkg", unknown("mkg")},
        {"m*xyz/s", unknown("xyz")},
        {"\u00B0C*xyz", unknown("xyz")},  // the factor is read before the offset rule applies
        // Parentheses.
        {"(m/s", unbalanced},
        {"(m s)", unbalanced},
        {"((m)", unbalanced},
        // Offsets.
        {"\u00B0C^2", offset_power},
        {"(\u00B0C)^2", offset_power},
        {"degC^1", offset_power},
        {"\u00B0C^(1/0)", not_a_unit("\u00B0C^(1/0)")},  // the exponent is read first
        {"\u00B0C/s", offset_combined},
        {"m*degC", offset_combined},
        {"\u00B0C*\u00B0C", offset_combined},
        {"1*\u00B0C", offset_combined},
        {"(\u00B0C)/1", offset_combined},
        // Stray bytes that are not UTF-8.
        {"\xff", not_a_unit("\xff")},
        {"m\xc3", not_a_unit("m\xc3")},
        {"\xe2\x88", not_a_unit("\xe2\x88")},
    };
    // Each case compares the exact message, so both the kind of refusal and the quoted text must
    // match.
    for (const MessageCase& c : cases) EXPECT_EQ(message_of(c.text), c.message) << c.text;
}

// Concatenates part the given number of times, to build texts at and beyond the length limit.
std::string repeat(std::string_view part, std::size_t times) {
    std::string text;
    for (std::size_t k = 0; k < times; ++k) text += part;
    return text;
}

TEST(UnitsParse, LengthLimitCountsCharactersAfterReplacements) {
    // "kg" plus 29 copies of "*m" is 2 + 58 = 60 characters, which parses; one more "*" makes 61,
    // and the result is the length message rather than not_a_unit.
    const std::string sixty = "kg" + repeat("*m", 29);
    ASSERT_EQ(sixty.size(), 60u);
    EXPECT_EQ(parse_unit(sixty)->dim, dim({{Q::mass, w(1)}, {Q::length, w(29)}}));
    // Leading and trailing whitespace, including U+3000 and a newline, is trimmed before counting.
    EXPECT_TRUE(parse_unit("   " + sixty + "\u3000\n"));
    EXPECT_EQ(message_of(sixty + "*"), std::string(unit_messages::empty_or_oversized));
    // An inner space does count: 61 characters are refused for length before the space could be
    // refused as a token.
    EXPECT_EQ(message_of("kg " + repeat("*m", 29)), std::string(unit_messages::empty_or_oversized));

    // Characters, not bytes: 60 characters in 90 bytes.
    const std::string omegas = "k\u03A9" + repeat("*\u03A9", 29);
    // k is one byte and Ω two, so the text is 3 + 29 × 3 = 90 bytes but 2 + 29 × 2 = 60
    // characters, which is within the limit.
    ASSERT_EQ(omegas.size(), 90u);
    EXPECT_TRUE(parse_unit(omegas));
    // "²" becomes two characters: 46 written, 61 read.
    const std::string squares = "m\u00B2" + repeat("*m\u00B2", 14) + "*m";
    EXPECT_EQ(message_of(squares), std::string(unit_messages::empty_or_oversized));
    // "**" becomes one: 74 written, 59 read.
    const std::string starred = "m**2" + repeat("*m**2", 14);
    ASSERT_EQ(starred.size(), 74u);
    // Fifteen factors of m^2 add up to the length exponent 30.
    EXPECT_EQ(parse_unit(starred)->dim, dim({{Q::length, w(30)}}));
}

TEST(UnitsParse, HostileTextsEndQuicklyWithAMessage) {
    const std::string empty(unit_messages::empty_or_oversized);
    // Each of these is far past the limit and must end with the length message, including 100,000
    // spaces that trim to nothing and repeated ² or ** that change length when rewritten.
    EXPECT_EQ(message_of(repeat("m*", 50'000)), empty);
    EXPECT_EQ(message_of(repeat("(", 100'000)), empty);
    EXPECT_EQ(message_of(repeat(" ", 100'000)), empty);
    EXPECT_EQ(message_of(repeat("\u00B2", 100'000)), empty);
    EXPECT_EQ(message_of(repeat("**", 100'000)), empty);
    // Any amount of surrounding whitespace is trimmed first, so 130,000 blank characters around
    // km/h still parse.
    EXPECT_EQ(parse_unit(repeat(" ", 100'000) + "km/h" + repeat("\u2003", 30'000))->dim, speed);

    // Deep parentheses within the limit.
    EXPECT_EQ(parse_unit(repeat("(", 29) + "m" + repeat(")", 29))->dim, length);
    EXPECT_EQ(message_of(repeat("(", 30) + "m" + repeat(")", 29)),
              std::string(unit_messages::unbalanced_parenthesis));
    // Sixty opening brackets fit the limit but hold no factor, so the message is not_a_unit with
    // the text.
    EXPECT_EQ(message_of(repeat("(", 60)), not_a_unit(repeat("(", 60)));
    // Each ")^2" doubles the exponent, so ten levels give 2^10 = 1024.
    EXPECT_EQ(parse_unit(repeat("(", 10) + "m" + repeat(")^2", 10))->dim, dim({{Q::length, w(1 << 10)}}));

    // Exponents at and beyond the 64-bit range, scales beyond the double range.
    const auto huge = parse_unit("m^9223372036854775807");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->dim[Q::length], w(9223372036854775807));
    EXPECT_EQ(huge->scale, 1.0);
    EXPECT_EQ(parse_unit("m^-9223372036854775808")->dim[Q::length], w(INT64_MIN));
    // Each text overflows either the 64-bit exponent arithmetic or the double scale. N^INT64_MAX
    // needs 2 × INT64_MAX for its time exponent. Gm^30*Gm^30 multiplies two scales of 1e270 into
    // 1e540. fm^20/Gm^20 gives 1e-300 / 1e180 = 1e-480, so scales too small are refused like
    // scales too large.
    for (const char* text : {
             "N^9223372036854775807",
             "m^-9223372036854775808/m",
             "m^(1/9223372036854775807)*m^(1/9223372036854775806)",
             "km^400",
             "km^-400",
             "fm^30",
             "Gm^30*Gm^30",
             "fm^20/Gm^20",
         }) {
        EXPECT_EQ(message_of(text), out_of_range(text)) << text;
    }
    EXPECT_TRUE(parse_unit("m^0.000000000000000001"));
}

TEST(UnitsTokens, RewritesAndSplitsTheText) {
    // normalized() shows the rewriting: surrounding blanks trimmed, · to *, ² to ^2.
    const UnitTokens tokens(" kg\u00B7m/s\u00B2 ");
    ASSERT_EQ(tokens.status(), UnitTokens::Status::ok);
    EXPECT_EQ(tokens.normalized(), "kg*m/s^2");

    // A power token keeps its exponent text verbatim, inner blanks and brackets included, so the
    // brackets around "1 / 2" never become open or close tokens.
    const UnitTokens grouped("( m^( 1 / 2 ) )*1/%");
    ASSERT_EQ(grouped.status(), UnitTokens::Status::ok);
    using K = UnitTokenKind;
    const std::pair<K, std::string_view> expected[] = {
        {K::open, "("}, {K::name, "m"}, {K::power, "^( 1 / 2 )"}, {K::close, ")"}, {K::times, "*"},
        {K::one, "1"},  {K::divide, "/"}, {K::percent, "%"},
    };
    ASSERT_EQ(grouped.tokens().size(), std::size(expected));
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        EXPECT_EQ(grouped.tokens()[k].kind, expected[k].first) << k;
        EXPECT_EQ(grouped.tokens()[k].text, expected[k].second) << k;
    }

    EXPECT_EQ(UnitTokens("").status(), UnitTokens::Status::empty_or_oversized);
    // A refused text leaves no tokens at all, not even those before the fault.
    EXPECT_EQ(UnitTokens("m-1").status(), UnitTokens::Status::refused);
    EXPECT_TRUE(UnitTokens("m-1").tokens().empty());
}

TEST(UnitsProduct, StopsBeforeWhatItCannotReadAndReportsThePosition) {
    struct Case {
        const char* text;
        std::size_t start;
        std::size_t end;  // position after the call; unused when it fails
        const char* message;  // nullptr: succeeds
    };
    // Reading starts at start and stops before the first token that cannot continue a product,
    // leaving it for the caller: "m/s)" ends at 3, before the ")", and "m/s^2 kg" ends at 4,
    // before kg. The label "caller" stands in place of the text in messages.
    const Case cases[] = {
        {"m/s)", 0, 3, nullptr},
        {"m/s^2 kg", 0, 4, nullptr},
        {"(m)(s)", 0, 3, nullptr},
        {"m*s", 2, 3, nullptr},
        {"m*", 0, 0, "not a unit: caller"},
        {"(m", 0, 0, "unbalanced parenthesis"},
        {"m", 1, 0, "not a unit: caller"},  // no token left
    };
    for (const Case& c : cases) {
        const UnitTokens tokens(c.text);
        ASSERT_EQ(tokens.status(), UnitTokens::Status::ok) << c.text;
        std::size_t position = c.start;
        const UnitResult unit = unit_product(tokens.tokens(), position, "caller");
        if (c.message == nullptr) {
            EXPECT_TRUE(unit) << c.text;
            EXPECT_EQ(position, c.end) << c.text;
        } else {
            EXPECT_EQ(unit ? std::string("(parsed)") : unit.error(), c.message) << c.text;
        }
    }
}

TEST(UnitsFactor, ReadsOneFactorWithAtMostOnePower) {
    // The tokens are km, ^2, *, s, ^2 and ^3 at positions 0 to 5; the tokenizer accepts the double
    // power that parse_unit refuses.
    const UnitTokens tokens("km^2*s^2^3");
    ASSERT_EQ(tokens.status(), UnitTokens::Status::ok);
    std::size_t position = 0;
    const UnitResult first = parse_unit_factor(tokens.tokens(), position, "caller");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->dim, dim({{Q::length, w(2)}}));
    EXPECT_EQ(first->scale, 1e6);
    EXPECT_EQ(position, 2u);

    position = 3;
    const UnitResult second = parse_unit_factor(tokens.tokens(), position, "caller");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->dim, dim({{Q::time, w(2)}}));
    EXPECT_EQ(position, 5u);  // the second power is left in place

    // Position 1 is a power token, which cannot start a factor.
    position = 1;
    EXPECT_EQ(parse_unit_factor(tokens.tokens(), position, "caller").error(), "not a unit: caller");
}

TEST(UnitsFit, DimensionDecidesFitAndOffsetOnlyAppliesToLevels) {
    const Dimension number{};
    // Fit depends on dimension alone: % and 1 fit a pure number, but rad and ° do not, since angle
    // has its own exponent; rpm, angle per time, does not fit Hz.
    EXPECT_TRUE(unit_fits(*parse_unit("%"), number));
    EXPECT_TRUE(unit_fits(*parse_unit("1"), number));
    EXPECT_FALSE(unit_fits(*parse_unit("rad"), number));
    EXPECT_FALSE(unit_fits(*parse_unit("\u00B0"), number));
    EXPECT_FALSE(unit_fits(*parse_unit("rpm"), parse_unit("Hz")->dim));
    EXPECT_TRUE(unit_fits(*parse_unit("m^(1/2)*m^(1/2)"), length));

    const Unit celsius = *parse_unit("\u00B0C");
    // The offset is added only when the third argument is false: 25 × 1 + 273.15 = 298.15; with
    // true the value stays 25, and a unit without an offset gives the same result either way.
    EXPECT_DOUBLE_EQ(value_in_si(25, celsius, false), 298.15);
    EXPECT_EQ(value_in_si(25, celsius, true), 25.0);
    EXPECT_EQ(value_in_si(12, *parse_unit("%"), false), 12 * 0.01);
    EXPECT_EQ(value_in_si(3, *parse_unit("km/h"), false), 3 * (1000.0 / 3600.0));
    EXPECT_EQ(value_in_si(3, *parse_unit("km/h"), true), 3 * (1000.0 / 3600.0));
}

TEST(UnitsTable, LooksUpExactNamesOnly) {
    // unit_by_name matches exact row names only: no case folding, no prefixed forms such as mm,
    // and none of the names parse_unit handles outside the table (°C, deg, rev, °).
    const auto kelvin = unit_by_name("K");
    ASSERT_TRUE(kelvin);
    EXPECT_TRUE(kelvin->prefixable);
    EXPECT_FALSE(unit_by_name("kg")->prefixable);
    EXPECT_EQ(unit_by_name("\u03A9"), unit_by_name("ohm"));
    for (const char* name : {"", "k", "KG", "Kg", "mm", "\u00B0C", "deg", "rev", "\u00B0", "mmHG", "mmHgx", "%%"}) {
        EXPECT_FALSE(unit_by_name(name)) << name;
    }
    // unit_outside_table is case-sensitive: degc is absent, while degC carries the 273.15 offset.
    EXPECT_FALSE(unit_outside_table("degc"));
    EXPECT_EQ(unit_outside_table("degC")->offset, 273.15);
    // si_prefix_of finds a prefix only when a name follows it: a lone k or µ gives nothing, "μs"
    // reports a two-byte prefix because Greek mu takes two UTF-8 bytes, and hPa gives nothing
    // because h is not in the prefix list.
    EXPECT_FALSE(si_prefix_of("k"));
    EXPECT_FALSE(si_prefix_of("\u00B5"));
    EXPECT_EQ(si_prefix_of("\u03BCs")->length, 2u);
    EXPECT_EQ(si_prefix_of("Ms")->factor, 1e6);
    EXPECT_FALSE(si_prefix_of("hPa"));
}

}  // namespace
}  // namespace qor::units

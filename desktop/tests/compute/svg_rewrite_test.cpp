#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/svg_rewrite.h"
#include "figures/figure_request.h"
#include "figures/plan_figures.h"
#include "json/json.h"
#include "lib/model.h"

namespace torvik::compute {
namespace {

struct TextCase {
    std::string_view given;
    std::string_view expected;
};

TEST(ShortNumber, TwoDecimalsWithoutTrailingZerosOrPoint) {
    const struct {
        double value;
        std::string_view text;
    } cases[] = {
        {0.5, "0.5"},         {-0.001, "-0"},         {12.0, "12"},       {2.5, "2.5"},
        {100.0, "100"},       {0.004, "0"},           {-0.004, "-0"},     {100000.0, "100000"},
        {-100000.0, "-100000"}, {45.2, "45.2"},       {56.0721, "56.07"},
        // Rounded from the double's exact value: 1.005 is slightly below it, 0.125 a true tie.
        {1.005, "1"},         {0.125, "0.12"},        {0.375, "0.38"},    {1e20, "100000000000000000000"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(short_number(value), text) << value;
}

TEST(FlushSvgNumber, BeyondTheLimitIsHeldToItAndEverythingElseKeptAsWritten) {
    const TextCase cases[] = {
        {"2.5e5", "100000"}, {"1e6", "100000"}, {"-1.5e5", "-100000"}, {"100000.001", "100000"},
        {"+2e5", "100000"},  // a leading plus is a sign
        {"1.e6", "100000"},  {".5e6", "100000"},   {"1E+6", "100000"},
        // Within the limit, not a number, or too small to tell from zero: the text as it was.
        {"9.9e4", "9.9e4"}, {"100000", "100000"}, {"-100000", "-100000"}, {"1e5", "1e5"}, {"0012", "0012"},
        {"+5", "+5"}, {"1e-400", "1e-400"}, {"1.2.3", "1.2.3"}, {"1e", "1e"}, {".", "."}, {"-", "-"},
        {"+-5e6", "+-5e6"}, {"--5e6", "--5e6"}, {"2e5e5", "2e5e5"},
        // What a C reader would take but is no decimal number here.
        {" 2e5", " 2e5"}, {"0x1p20", "0x1p20"}, {"inf", "inf"}, {"-infinity", "-infinity"}, {"nan", "nan"},
        // Infinite: nothing to hold to a side.
        {"1e999", "0"}, {"-1e999", "0"}, {"1e400", "0"},
    };
    for (const auto& [given, expected] : cases) {
        std::string pending(given);
        std::string out = "<";
        flush_svg_number(pending, out);
        EXPECT_EQ(out, "<" + std::string(expected)) << given;
        EXPECT_TRUE(pending.empty()) << given;
    }
    std::string pending;
    std::string out = "<";
    flush_svg_number(pending, out);
    EXPECT_EQ(out, "<");
}

TEST(ClampNumbers, EachNumberTokenIsFlushedAndOtherCharactersCopied) {
    const TextCase cases[] = {
        {"250000", "100000"},
        {"-1e9", "-100000"},
        {"1e400", "0"},
        {"1e3", "1e3"},
        {"abc", "abc"},
        {"", ""},
        {"10 250000,-3e5", "10 100000,-100000"},
        {"translate(300000) scale(2)", "translate(100000) scale(2)"},
        {"1e+400", "0"},  // the exponent's sign belongs to the token
        // A sign after a digit cannot join the token: it ends it and is copied, and the next
        // token starts without it.
        {"5-1e400", "5-0"},
        {"5+3e5", "5+100000"},
        // An exponent letter starts no token; after a digit it joins one.
        {"e5", "e5"},
        {"E3e5", "E100000"},
        {"2e5e5", "2e5e5"},
        {"250000px", "100000px"},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(clamp_numbers(given), expected) << given;
}

TEST(RewritePath, NearStraightPathsStayByteForByte) {
    for (const std::string_view d :
         {"M0,0 L3000,-3000", "M 10 20 L 30,40", "  M10-20L30-40  ", "M1e3,2E3 L-2999.5,3000", "M0,0,10,10",
          "M+5,.5 L1.,-0", "", "M", "M0,0 L10,10 M20,20"})
        EXPECT_EQ(rewrite_path(d), d) << d;
}

TEST(RewritePath, FarStraightPathsAreClippedToTheRectangle) {
    const TextCase cases[] = {
        // Out to x = 10000 and back: the line leaves and re-enters through x = 4520.
        {"M0,0 L10000,100 L20,20", "M0,0 L4520,45.2 M4520,56.07 L20,20"},
        // Wholly outside, nothing crossing the rectangle.
        {"M5000,5000 L6000,6000", "M0,0"},
        {"M-5000,0 L-6000,10 L-4001,4340", "M0,0"},
        // A segment along an edge is inside; one beyond an edge, parallel to it, is not.
        {"M4520,0 L4520,9000", "M4520,0 L4520,4340"},
        {"M0,-4000.5 L5000,-4000.5", "M0,0"},
        // A subpath starting outside begins where its first segment enters.
        {"M-5000,0 L0,0 L10,10", "M-4000,0 L0,0 L10,10"},
        {"L5000,0 10,10", "M4520,0.96 L10,10"},
        // A segment wholly outside draws nothing; the next one starts anew where it enters.
        {"M0,0 L10000,0 L10000,100 L0,100", "M0,0 L4520,0 M4520,100 L0,100"},
        // Unclipped segments continue one line, also between ends whose difference is not exact
        // (69.49 - -73.13 added back to -73.13 is not 69.49).
        {"M-73.13,0 L69.49,0 L0,0 L9000,0", "M-73.13,0 L69.49,0 L0,0 L4520,0"},
        // Further pairs of an "M" are lines; a new "M" starts a subpath.
        {"M0,0 5000,0", "M0,0 L4520,0"},
        {"M0,0 L5000,0 M10,10 L20,20", "M0,0 L4520,0 M10,10 L20,20"},
        {"M0,0 L5000,0 M6000,0 L7000,0", "M0,0 L4520,0"},
        // An infinite coordinate leaves nothing that could be drawn towards it.
        {"M0,0 L1e400,0 L10,10", "M0,0"},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(rewrite_path(given), expected) << given;
}

TEST(RewritePath, AnyOtherPathIsOnlyClamped) {
    const TextCase cases[] = {
        {"m0,0 l250000,1", "m0,0 l100000,1"},                  // lower case
        {"M0,0 C250000,0 0,0 10,10", "M0,0 C100000,0 0,0 10,10"},  // a curve
        {"M0,0 L250000,0 Z", "M0,0 L100000,0 Z"},               // a close
        {"M0,0 L250000", "M0,0 L100000"},                       // an odd count
        {"5 M0,0 L250000,0", "5 M0,0 L100000,0"},               // a number before the first command
        {"M0,0 L1.2.3,250000", "M0,0 L1.2.3,100000"},           // a number that does not read
        {"M0,0\tL250000,0", "M0,0\tL100000,0"},                 // only spaces and commas separate
        {"M0,0 L5000,0 Z", "M0,0 L5000,0 Z"},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(rewrite_path(given), expected) << given;
}

TEST(RewriteAttributes, OnlyCoordinateAndSizeAttributesAfterASpaceAreRewritten) {
    const TextCase cases[] = {
        {R"(<rect x="250000" y="-1e9" width="1e400" height="1e3"/>)", R"(<rect x="100000" y="-100000" width="0" height="1e3"/>)"},
        {R"(<text x="abc">)", R"(<text x="abc">)"},
        {R"(<polyline points="0,0 250000,5 -3e5,1e400"/>)", R"(<polyline points="0,0 100000,5 -100000,0"/>)"},
        {R"(<path class="c" d="M0,0 L10000,100 L20,20"/>)", R"(<path class="c" d="M0,0 L4520,45.2 M4520,56.07 L20,20"/>)"},
        {R"(<path d="M0,0 L3000,1e3"/>)", R"(<path d="M0,0 L3000,1e3"/>)"},
        // Names not listed, even ending in a listed one.
        {R"(<rect fx="250000" stroke-width="250000" font-size="250000" class="1e9"/>)",
         R"(<rect fx="250000" stroke-width="250000" font-size="250000" class="1e9"/>)"},
        // A name not after a space: at the start of the text, right after a value, after a line end.
        {R"(x="250000" <rect y="250000"/>)", R"(x="250000" <rect y="100000"/>)"},
        {R"(<rect y="1"x="250000"/>)", R"(<rect y="1"x="250000"/>)"},
        {"<rect\nx=\"250000\" y=\"250000\"/>", "<rect\nx=\"250000\" y=\"100000\"/>"},
        // Values in single quotes are not attributes this scan sees.
        {R"(<rect x='250000'/>)", R"(<rect x='250000'/>)"},
        // A value without its closing quote: the rest of the text as it is.
        {R"(<rect x="250000"/><rect y="250000)", R"(<rect x="100000"/><rect y="250000)"},
        {R"(<rect x="250000)", R"(<rect x="250000)"},
        {"", ""},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(rewrite_attributes(given), expected) << given;

    for (const char* name : {"x", "y", "r", "cx", "cy", "x1", "y1", "x2", "y2", "rx", "ry", "width", "height", "points"})
        EXPECT_EQ(rewrite_attributes(std::string("<e ") + name + "=\"-250000\"/>"),
                  std::string("<e ") + name + "=\"-100000\"/>")
            << name;
}

TEST(SwapDarkGreys, EveryOccurrenceOfTheThreeGreysIsLightened) {
    const TextCase cases[] = {
        {"fill:#85828f", "fill:#b4b1bf"},
        {"#7f7c8a;#7f7c8a", "#b9b6c4;#b9b6c4"},
        {"stroke:#8a8794", "stroke:#a19eac"},
        {"stroke:#8a879455", "stroke:#a19eac55"},  // an alpha suffix stays
        {"#85828f#7f7c8a#8a8794", "#b4b1bf#b9b6c4#a19eac"},
        // Other colours, and the greys written otherwise, stay.
        {"#85828e #8A8794 #e0306f 85828f", "#85828e #8A8794 #e0306f 85828f"},
    };
    for (const auto& [given, expected] : cases) {
        std::string svg(given);
        swap_dark_greys(svg);
        EXPECT_EQ(svg, expected) << given;
    }
}

TEST(PrepareSvg, TheGreysChangeOnlyInTheDarkTheme) {
    const std::string_view svg = R"(<rect style="fill:#85828f" x="250000"/>)";
    EXPECT_EQ(prepare_svg(svg, false), R"(<rect style="fill:#85828f" x="100000"/>)");
    EXPECT_EQ(prepare_svg(svg, true), R"(<rect style="fill:#b4b1bf" x="100000"/>)");
}

// The figures the planner draws for npv's worked example.
std::vector<qor::figures::Figure> npv_figures() {
    const auto request = qor::json::parse_json(
        R"({"key":"npv","inputs":{"rate":"0.1","cash_flows":"-1000, 300, 400, 500"},"target":null})");
    if (!request) return {};
    return qor::figures::plan_figures(valmora::pack_model(), qor::figures::read_figure_request(*request), std::nullopt,
                                      qor::figures::steady_clock())
        .figures;
}

TEST(PrepareSvg, APlannedFigureReachesTheParserAsDrawnSaveForItsGreys) {
    const std::vector<qor::figures::Figure> figures = npv_figures();
    ASSERT_FALSE(figures.empty());
    for (const qor::figures::Figure& figure : figures) {
        EXPECT_EQ(prepare_svg(figure.svg, false), figure.svg) << figure.slug;
        const std::string dark = prepare_svg(figure.svg, true);
        EXPECT_EQ(dark.size(), figure.svg.size()) << figure.slug;
        for (const char* grey : {"#85828f", "#7f7c8a", "#8a8794"})
            EXPECT_EQ(dark.find(grey), std::string::npos) << figure.slug << " " << grey;
        EXPECT_NE(dark.find("#a19eac55"), std::string::npos) << figure.slug;
    }
}

}  // namespace
}  // namespace torvik::compute

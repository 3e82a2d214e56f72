/*
 * Tests series_figure, which turns list-valued outputs into one of two charts. When fractional
 * lists have an increasing partner of the same length, they are plotted against it as lines, with
 * stems and dots on short lists. Otherwise up to three related lists are shown entry by entry,
 * with the first eight values written in the caption. A list alone gives no figure when it is
 * empty, has one entry, has more than 400 entries, is nested, or holds null, a string or an
 * overflowing number. Axis margins are checked too, as is well-formed output for hostile names and
 * extreme numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/axis_margins.h"
#include "figures/figure.h"
#include "figures/support/chart_test_helpers.h"
#include "figures/series_figure.h"
#include "json/json.h"
#include "figures/testing/document_check.h"

namespace qor::figures {
namespace {

// The text must parse; value() throws otherwise and the test fails.
json::JsonValue json_of(std::string_view text) { return json::parse_json(text).value(); }

// "[first, first + step, ...]" with n numbers, written as JSON.
std::string number_list(std::size_t n, double first = 1.0, double step = 1.0) {
    // std::to_string writes six decimals, such as 1.000000, which is still a JSON number.
    std::string list = "[";
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) list += ',';
        list += std::to_string(first + step * static_cast<double>(i));
    }
    return list + "]";
}

OutputValue output(std::string symbol, std::string_view value, std::string meaning = "", std::string unit = "") {
    // The arguments take meaning before unit, while OutputValue holds the unit second and the
    // meaning third.
    return {std::move(symbol), std::move(unit), std::move(meaning), json_of(value)};
}

FigureContext context_of(std::vector<OutputValue> outputs) {
    FigureContext context;
    context.outputs = std::move(outputs);
    // A fixed summary; the last test swaps it for markup.
    context.summary = "balance = [100.5, 90.2, 80.1, 70]";
    return context;
}

using testing::count_of;

// The part of the body after the plotted lines begin (the axes' own grid lines come before).
std::string_view after_first_path(std::string_view body) {
    // Cutting at the first path keeps the axes' grid lines out of the line counts below.
    const std::size_t at = body.find("<path ");
    return at == std::string_view::npos ? std::string_view{} : body.substr(at);
}

TEST(SeriesFigure, GivesNoFigureWithoutAUsableList) {
    // One entry is too few and 401 too many. A single null, string or 1e400 entry spoils a whole
    // list, as does nesting.
    const std::vector<std::vector<OutputValue>> answers = {
        {},
        {output("npv", "-21.04")},
        {output("flows", "[5]")},
        {output("flows", number_list(401))},
        {output("flows", "[1, null, 3]")},
        {output("flows", "[1, \"2\", 3]")},
        {output("flows", "[1, 1e400, 3]")},
        {output("flows", "[]")},
        {output("flows", "[[1, 2], [3, 4]]")},
    };
    for (const std::vector<OutputValue>& outputs : answers) {
        EXPECT_FALSE(series_figure(context_of(outputs)).has_value()) << (outputs.empty() ? "" : outputs[0].symbol);
    }
}

TEST(SeriesFigure, PlotsAFractionalListAgainstAnIncreasingOne) {
    const std::optional<FigureContent> figure = series_figure(context_of({
        output("period", "[1, 2, 3, 4]", "Period number"),
        output("balance", "[100.5, 90.2, 80.1, 70]", "Loan balance", "USD"),
    }));
    ASSERT_TRUE(figure.has_value());
    // The title takes the meanings, lowering the partner's first letter, while the caption names
    // symbols and counts points.
    EXPECT_EQ(figure->title, "Loan balance against period number");
    EXPECT_EQ(figure->caption, "The computed balance plotted against period (4 points, from your inputs).");
    const std::string_view plotted = after_first_path(figure->body);
    EXPECT_EQ(count_of(figure->body, "<path "), 1u);
    // The first value, 100.5, is the highest, so it lies nearest the top at y 56.5, and its stem
    // rises from the zero line at y 265.5.
    EXPECT_TRUE(plotted.starts_with(R"(<path class="qorp-c" d="M117.9,56.5 L)"));
    EXPECT_EQ(count_of(plotted, "<line "), 4u);
    EXPECT_EQ(count_of(plotted, "<circle "), 4u);
    // The first stem rises from the zero line to the first point, its dot on top.
    EXPECT_NE(plotted.find(R"(<line class="qorp-g" x1="117.9" y1="265.5" x2="117.9" y2="56.5"/>)"
                           R"(<circle class="qorp-d" cx="117.9" cy="56.5" r="3.5"/>)"),
              std::string_view::npos);
    EXPECT_EQ(figure->body.find("qorp-lt"), std::string::npos);  // no legend for one partner
    EXPECT_NE(figure->body.find(">Loan balance (USD)</text>"), std::string::npos);
    EXPECT_NE(figure->body.find(">Period number</text>"), std::string::npos);
}

TEST(SeriesFigure, DrawsUpToThreePartnersWithALegend) {
    const std::optional<FigureContent> figure = series_figure(context_of({
        output("interest", "[10.5, 9.25, 8, 6.5]"),
        output("period", "[1, 2, 3, 4]"),
        output("counts", "[10, 20, 30, 40]"),  // whole numbers: no partner
        output("principal", "[89.5, 90.75, 92, 93.5]"),
    }));
    // counts holds whole numbers and is no partner, so only interest and principal are plotted
    // against period; with two plotted lists the title falls back to Value.
    ASSERT_TRUE(figure.has_value());
    EXPECT_EQ(figure->caption, "The computed interest and principal plotted against period (4 points, from your inputs).");
    EXPECT_EQ(figure->title, "Value against period");
    EXPECT_NE(figure->body.find(R"(<path class="qorp-c" d=")"), std::string::npos);
    EXPECT_NE(figure->body.find(R"(<path class="qorp-c2" d=")"), std::string::npos);
    EXPECT_EQ(count_of(figure->body, "<circle class=\"qorp-d2\""), 4u);
    EXPECT_NE(figure->body.find(R"(<rect class="qorp-b" )"), std::string::npos);
    EXPECT_NE(figure->body.find(R"(<rect class="qorp-b2" )"), std::string::npos);
    EXPECT_NE(figure->body.find(R"(<text class="qorp-lt" )"), std::string::npos);
}

TEST(SeriesFigure, StemsAndDotsStopWhereTheListsGrowLong) {
    struct Case {
        std::size_t n;
        std::size_t lines;
        std::size_t dots;
    };
    // Forty points keep stems and dots. From 41 the stems go, and at 300 points only 200 dots are
    // drawn.
    for (const Case c : {Case{40, 40, 40}, Case{41, 0, 41}, Case{300, 0, 200}}) {
        const std::optional<FigureContent> figure = series_figure(context_of({
            output("t", number_list(c.n)),
            output("value", number_list(c.n, 0.5, 1.0)),
        }));
        ASSERT_TRUE(figure.has_value()) << c.n;
        const std::string_view plotted = after_first_path(figure->body);
        EXPECT_EQ(count_of(plotted, "<line "), c.lines) << c.n;
        EXPECT_EQ(count_of(plotted, "<circle "), c.dots) << c.n;
        EXPECT_EQ(figure->caption, "The computed value plotted against t (" + std::to_string(c.n) +
                                       " points, from your inputs).");
    }
}

TEST(SeriesFigure, ListsThatCannotBePairedShowTheirEntries) {
    struct Case {
        std::vector<OutputValue> outputs;
        std::string caption;
    };
    const std::vector<Case> cases = {
        // Whole-number partners only.
        {{output("period", "[1, 2, 3, 4]"), output("counts", "[10, 20, 30, 40]")},
         "Every entry of period as computed for your inputs (4 entries: 1, 2, 3, 4)."},
        // A repeated value is no horizontal axis.
        {{output("step", "[1, 2, 2, 3]"), output("size", "[0.5, 1.5, 2.5, 3.5]")},
         "Every entry of step as computed for your inputs (4 entries: 1, 2, 2, 3)."},
        // Three values are too few for an axis.
        {{output("t", "[1, 2, 3]"), output("v", "[0.5, 1.5, 2.5]")},
         "Every entry of t as computed for your inputs (3 entries: 1, 2, 3)."},
        // Eight values are written, then an ellipsis; 4 significant digits.
        {{output("flows", "[-1000, 300.123456, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300]")},
         "Every entry of flows as computed for your inputs (12 entries: -1000, 300.1, 400, 500, 600, 700, 800, 900, ...)."},
        // Related names of one unit are shown together, the first one named.
        {{output("cash_in", "[1, 2, 3]", "", "USD"), output("cash_out", "[4, 5, 6]", "", "USD")},
         "Every entry of cash_in, cash_out as computed for your inputs (3 entries, cash_in first: 1, 2, 3)."},
        // A common end is as good as a common start.
        {{output("net_flow", "[1, 2]"), output("gross_flow", "[3, 4]")},
         "Every entry of net_flow, gross_flow as computed for your inputs (2 entries, net_flow first: 1, 2)."},
        // Names of fewer than 3 bytes are related to each other.
        {{output("a", "[1, 2]"), output("b", "[3, 4]")},
         "Every entry of a, b as computed for your inputs (2 entries, a first: 1, 2)."},
        // Unrelated names, another unit, another length, or fractions against whole numbers stay apart.
        {{output("npv", "[1, 2]"), output("irr", "[3, 4]")},
         "Every entry of npv as computed for your inputs (2 entries: 1, 2)."},
        {{output("cash_in", "[1, 2]", "", "USD"), output("cash_out", "[3, 4]", "", "EUR")},
         "Every entry of cash_in as computed for your inputs (2 entries: 1, 2)."},
        {{output("cash_in", "[1, 2]"), output("cash_out", "[3, 4, 5]")},
         "Every entry of cash_in as computed for your inputs (2 entries: 1, 2)."},
        {{output("cash_in", "[1, 2]"), output("cash_out", "[3.5, 4]")},
         "Every entry of cash_in as computed for your inputs (2 entries: 1, 2)."},
        // At most three lists.
        {{output("v1", "[1, 2]"), output("v2", "[3, 4]"), output("v3", "[5, 6]"), output("v4", "[7, 8]")},
         "Every entry of v1, v2, v3 as computed for your inputs (2 entries, v1 first: 1, 2)."},
    };
    // Only the caption is checked, but each case must still yield a figure.
    for (const Case& c : cases) {
        const std::optional<FigureContent> figure = series_figure(context_of(c.outputs));
        ASSERT_TRUE(figure.has_value()) << c.caption;
        EXPECT_EQ(figure->caption, c.caption);
    }
}

TEST(SeriesFigure, EntryModeTitlesAndAxes) {
    // A single list takes its title from its meaning with the first letter lowered, and its
    // horizontal axis reads Entry.
    const std::optional<FigureContent> single =
        series_figure(context_of({output("flows", "[1, 2, 3]", "Cash flows (annual)", "USD")}));
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->title, "The computed cash flows (annual)");
    EXPECT_NE(single->body.find(">Cash flows (annual) (USD)</text>"), std::string::npos);
    EXPECT_NE(single->body.find(">Entry</text>"), std::string::npos);

    const std::optional<FigureContent> several = series_figure(context_of({
        output("cash_in", "[1, 2, 3]", "", "USD"),
        output("cash_out", "[4, 5, 6]", "", "USD"),
        output("months", R"(["January", "February", "March"])"),
    }));
    ASSERT_TRUE(several.has_value());
    // With several lists the title lists their symbols, and the shared unit goes on a Value axis;
    // the string list labels the entries instead of being plotted.
    EXPECT_EQ(several->title, "The computed cash_in, cash_out");
    EXPECT_NE(several->body.find(">Value (USD)</text>"), std::string::npos);
    EXPECT_NE(several->body.find(">January</text>"), std::string::npos);  // entries labelled by the strings

    // A unit of "1" is left off the axis label.
    const std::optional<FigureContent> dimensionless =
        series_figure(context_of({output("cash_in", "[1, 2]", "", "1"), output("cash_out", "[3, 4]", "", "1")}));
    ASSERT_TRUE(dimensionless.has_value());
    EXPECT_NE(dimensionless->body.find(">Value</text>"), std::string::npos);
}

TEST(SeriesFigure, LongEntryListsAreDrawnAsLines) {
    // number_list(40, 5, 0) is forty fives. At 40 entries no path is drawn; at 41 the entries
    // become a line, and the caption still lists only the first eight.
    const std::optional<FigureContent> bars = series_figure(context_of({output("flows", number_list(40, 5, 0))}));
    ASSERT_TRUE(bars.has_value());
    EXPECT_EQ(bars->body.find("<path "), std::string::npos);
    const std::optional<FigureContent> lines = series_figure(context_of({output("flows", number_list(41, 5, 0))}));
    ASSERT_TRUE(lines.has_value());
    EXPECT_NE(lines->body.find("<path "), std::string::npos);
    EXPECT_EQ(lines->caption, "Every entry of flows as computed for your inputs (41 entries: 5, 5, 5, 5, 5, 5, 5, 5, ...).");
}

TEST(AxisRangeWithMargins, KeepsEverySpanPositive) {
    struct Case {
        double lo;
        double hi;
        AxisRange range;
    };
    // The expected ranges add 6% of the span on each side, so 0 to 100.5 widens by 6.03. An empty
    // span is opened first: to -1..1 around 0, and by a tenth, 0.5, around 5. Only then is 6% of 2
    // or of 1 added.
    const std::vector<Case> cases = {
        {0, 100.5, {-6.03, 106.53}},
        {0, 0, {-1.12, 1.12}},
        {5, 5, {5 - 0.5 - 0.06, 5 + 0.5 + 0.06}},
        {2, 1, {2 - 0.2 - 0.06 * -0.6, 1 + 0.2 + 0.06 * -0.6}},
    };
    for (const Case& c : cases) {
        const AxisRange range = axis_range_with_margins(c.lo, c.hi);
        EXPECT_NEAR(range.lo, c.range.lo, 1e-12) << c.lo << " " << c.hi;
        EXPECT_NEAR(range.hi, c.range.hi, 1e-12) << c.lo << " " << c.hi;
    }
}

TEST(SeriesFigure, BadInputDrawsAWellFormedDocumentOrNothing) {
    const std::string long_name(10'000, 'n');
    // Each answer stresses the writer: numbers at the ends of the double range, a 10,000-byte
    // name, markup and quote characters, control bytes, and a long list of large constant steps.
    const std::vector<std::vector<OutputValue>> answers = {
        {output("t", "[1, 2, 3, 4]"), output("v", "[1e308, -1e308, 0.5, 1e308]")},
        {output("t", "[-1e308, 0, 1e300, 1e308]"), output("v", "[0.5, 1, 2, 3]")},
        {output("t", "[1, 2, 3, 4]"), output(long_name, "[0.5, 1, 2, 3]", long_name, long_name)},
        {output("<t>&\"", "[1, 2, 3, 4]", "<b>period</b>"), output("v&<", "[0.5, 1, 2, 3]", "a \"quoted\" <i>")},
        {output("<a>", "[1, 2]", "", "<u>"), output("<b>", "[3, 4]", "", "<u>")},
        {output(long_name + "a", "[1, 2]"), output(long_name + "b", "[3, 4]")},
        {output("flows", "[1e308, -1e308]")},
        {output("flows", number_list(41, 1e307, 1e306))},
        {output("\x01t", "[1, 2, 3, 4]"), output("v\x02", "[0.5, 1, 2, 3]", "\x03")},
    };
    for (const std::vector<OutputValue>& outputs : answers) {
        FigureContext context = context_of(outputs);
        context.summary = "<headline> & \"more\"";
        std::vector<Figure> figures;
        // Each answer must give exactly one figure, and document_problems must find nothing in its
        // SVG.
        write_svg("", "series", figures, series_figure(context));
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_EQ(testing::document_problems(figures[0].svg), "") << figures[0].svg.substr(0, 2000);
    }
}

}  // namespace
}  // namespace qor::figures

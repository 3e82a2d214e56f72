/*
 * Checks line_chart, which draws line series, shaded label regions and an optional marker with
 * caption on axes it sizes from the data. Expected output is mostly built with the same kit calls
 * (horizontal_axis, vertical_axis, draw_axes, path_data, draw_legend), so each check pins the
 * ranges the chart chose rather than copying pixel strings. The ranges below are traced from the
 * data: widening of a lone value, 6% padding, logarithmic scales with a 1.3 factor, outlier
 * trimming, and a marker pulling its y into range. The last test covers selector_label on its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/chart_kit.h"
#include "figures/figure.h"
#include "figures/support/chart_test_helpers.h"
#include "figures/line_chart.h"
#include "figures/testing/document_check.h"

namespace qor::figures {
namespace {

// NaN and infinities feed the bad-input cases, and NaN also stands for a missing value on a
// logarithmic axis.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The plot area spans x 96 to 504 and y 44 to 278; the markers below land at 96 for x 1 and at 504
// for x 2. The chart body is compared with this literal, so its clip id is the text CLIPID.
constexpr std::string_view clip_open =
    R"svg(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath><g clip-path="url(#CLIPID)">)svg";

// What the kit draws for these axes, so that a test can pin the ranges the chart chose.
std::string axes(const AxisRecord& x, const std::optional<AxisRecord>& y, std::string_view x_title = "",
                 std::string_view y_title = "", std::string_view headline = "") {
    std::string body;
    // The chart draws its axes through the same draw_axes, so equal axis records give equal text.
    draw_axes(body, x, y, x_title, y_title, headline);
    return body;
}

LineSeries series_of(std::vector<double> ys, std::string label = "", double first_x = 1.0) {
    LineSeries series{std::move(label), {}};
    // Points sit at x = first_x, first_x + 1, ..., so series_of({a, b}) puts a at 1 and b at 2.
    for (std::size_t i = 0; i < ys.size(); ++i) series.points.push_back(PointXY{first_x + static_cast<double>(i), ys[i]});
    return series;
}

using testing::count_of;

// The chart with no shading, no titles and no headline.
std::string plain_chart(const std::vector<LineSeries>& series, double x_lo, double x_hi,
                        std::optional<PointXY> marker = std::nullopt, std::string_view marker_text = "",
                        bool show_points = false) {
    // The empty strings are the two axis titles and the headline; the final false leaves the
    // horizontal axis linear.
    return line_chart(series, {}, x_lo, x_hi, "", "", marker, marker_text, "", show_points, false);
}

TEST(LineChart, OnePointIsWidenedByATenthThenSixPercentEachWay) {
    const std::vector<LineSeries> series = {series_of({5.0}, "", 2.0)};
    // A lone x of 2 is widened by a tenth of its size to 1.8 .. 2.2, then padded by 6% of that 0.4
    // span; y 5 likewise becomes 4.5 .. 5.5, then 4.44 .. 5.56. The point lands mid-plot at 300,
    // 161 as a one-move path plus a dot.
    const AxisRecord x = horizontal_axis(1.8 - 0.06 * (2.2 - 1.8), 2.2 + 0.06 * (2.2 - 1.8));
    const AxisRecord y = vertical_axis(4.5 - 0.06 * (5.5 - 4.5), 5.5 + 0.06 * (5.5 - 4.5));
    const std::string expected = axes(x, y) + std::string(clip_open) +
                                 R"(<path class="qorp-c" d="M300.0,161.0"/><circle class="qorp-d" cx="300.0" cy="161.0" r="3"/></g>)";
    EXPECT_EQ(plain_chart(series, 2.0, 2.0), expected);

    // At zero the widening is by 1.
    const std::string at_zero = plain_chart({series_of({0.0})}, 0.0, 2.0);
    // Zero has no size to take a tenth of, so it is widened by 1 to -1 .. 1 and padded by 0.12;
    // the x range 0 .. 2 is not degenerate and, without show_points, is not padded.
    EXPECT_TRUE(at_zero.starts_with(axes(horizontal_axis(0.0, 2.0), vertical_axis(-1.0 - 0.12, 1.0 + 0.12)))) << at_zero;
}

TEST(LineChart, ChoosesTheVerticalScaleFromTheData) {
    const std::vector<double> decades = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    // Seven positive decades give a logarithmic axis whose range is divided and multiplied by 1.3,
    // 1/1.3 .. 1.3e6, with ticks every second decade.
    const std::string log_chart = plain_chart({series_of(decades)}, 1.0, 7.0);
    EXPECT_TRUE(log_chart.starts_with(axes(horizontal_axis(1.0, 7.0), vertical_axis(1.0 / 1.3, 1e6 * 1.3, true))));
    EXPECT_EQ(nice_ticks(vertical_axis(1.0 / 1.3, 1e6 * 1.3, true)), (std::vector<double>{1, 100, 1e4, 1e6}));

    std::vector<double> with_zero = decades;
    with_zero.push_back(0.0);
    // A zero cannot go on a logarithmic axis, so the scale is linear: 0 .. 1e6, padded each way by
    // 6% of 1e6, which is 6e4.
    const std::string linear_chart = plain_chart({series_of(with_zero)}, 1.0, 8.0);
    EXPECT_TRUE(linear_chart.starts_with(axes(horizontal_axis(1.0, 8.0), vertical_axis(-6e4, 1e6 + 6e4))));
}

TEST(LineChart, TrimsFarOutliersButKeepsThemInThePathAndKeepsTheMarkerInside) {
    std::vector<double> values;
    for (int round = 0; round < 4; ++round) {
        for (const double v : {3.0, 4.0, 5.0, 6.0, 7.0}) values.push_back(v);
    }
    values.push_back(1000.0);  // p10 = 3, p90 = 7: the range is 3 .. 11 before padding
    const std::vector<LineSeries> series = {series_of(values)};
    const AxisRecord x = horizontal_axis(1.0, 21.0);
    // The trimmed range 3 .. 11 spans 8, so the 6% padding is 0.48.
    const AxisRecord trimmed = vertical_axis(3.0 - 0.48, 11.0 + 0.48);
    const std::string chart = plain_chart(series, 1.0, 21.0);
    EXPECT_TRUE(chart.starts_with(axes(x, trimmed))) << chart;
    const std::string d = path_data(series[0].points, x, trimmed);
    EXPECT_NE(chart.find(R"(<path class="qorp-c" d=")" + d + R"("/>)"), std::string::npos);
    // The path still visits all 21 points, the outlier included; it simply falls outside the clip.
    EXPECT_EQ(count_of(d, "L") + count_of(d, "M"), 21u);

    // A marker above the trimmed range widens it to include the marker.
    const std::string marked = plain_chart(series, 1.0, 21.0, PointXY{2.0, 20.0}, "m");
    // 3 .. 20 spans 17, so the padding becomes 1.02.
    EXPECT_TRUE(marked.starts_with(axes(x, vertical_axis(3.0 - 1.02, 20.0 + 1.02)))) << marked;

    // Fewer than ten values are never trimmed.
    const std::string few = plain_chart({series_of({3, 4, 5, 6, 7, 3, 4, 5, 1000})}, 1.0, 9.0);
    // Nine values, so 1000 stays in range and the span is 997.
    EXPECT_TRUE(few.starts_with(axes(horizontal_axis(1.0, 9.0), vertical_axis(3.0 - 0.06 * 997, 1000.0 + 0.06 * 997))));
}

TEST(LineChart, DrawsDotsForFewPointsOrWhenAsked) {
    const std::vector<double> thirteen(13, 1.0);
    const std::vector<double> twelve(12, 1.0);
    const std::vector<double> hundred(100, 1.0);
    // A series of at most 12 points gets dots on its own; show_points draws them for longer
    // series, but no more than 64.
    const struct {
        std::vector<double> ys;
        bool show_points;
        std::size_t dots;
    } cases[] = {
        {twelve, false, 12},
        {thirteen, false, 0},
        {thirteen, true, 13},
        {hundred, true, 64},
    };
    for (const auto& c : cases) {
        const double last = static_cast<double>(c.ys.size());
        const std::string chart = plain_chart({series_of(c.ys)}, 1.0, last, std::nullopt, "", c.show_points);
        EXPECT_EQ(count_of(chart, "<circle class=\"qorp-d\""), c.dots) << c.ys.size() << " points, " << c.show_points;
    }

    // On a logarithmic axis a point that is not above zero gets no dot but still counts toward 64.
    std::vector<double> mixed = {nan, nan};
    // Two NaN, then 70 values alternating 1 and 1e5, 72 in all, so the axis is logarithmic; the
    // two NaN positions use up two of the 64 dots, leaving 62.
    for (int i = 0; i < 70; ++i) mixed.push_back(i % 2 == 0 ? 1.0 : 1e5);
    const std::string log_chart = plain_chart({series_of(mixed)}, 1.0, 72.0, std::nullopt, "", true);
    EXPECT_EQ(count_of(log_chart, "<circle class=\"qorp-d\""), 62u);
}

TEST(LineChart, ShowPointsPadsTheHorizontalRangeAndALogAxisDividesBy1Point3) {
    const std::vector<LineSeries> series = {series_of({1.0, 2.0})};
    const AxisRecord y = vertical_axis(1.0 - 0.06, 2.0 + 0.06);
    // show_points pads the horizontal range by 6% of its span, 1 .. 2 to 0.94 .. 2.06; with the
    // logarithmic wish the same range becomes 1/1.3 .. 2.6 instead.
    EXPECT_TRUE(plain_chart(series, 1.0, 2.0, std::nullopt, "", true)
                    .starts_with(axes(horizontal_axis(1.0 - 0.06, 2.0 + 0.06), y)));
    EXPECT_TRUE(line_chart(series, {}, 1.0, 2.0, "", "", std::nullopt, "", "", true, true)
                    .starts_with(axes(horizontal_axis(1.0 / 1.3, 2.0 * 1.3, true), y)));
    // A logarithmic wish on a range that does not start above zero stays linear.
    EXPECT_TRUE(line_chart(series, {}, 0.0, 2.0, "", "", std::nullopt, "", "", false, true)
                    .starts_with(axes(horizontal_axis(0.0, 2.0), y)));
}

TEST(LineChart, ShadesRunsOfEqualLabelsWithOneClassPerLabel) {
    std::vector<RegionMark> regions;
    const char* labels[] = {"A", "A", "B", "B", "A"};
    // Marks at x 0 .. 4 fill 408 units, 102 per unit, and a run reaches halfway to the next mark
    // of another label: A covers 0 .. 1.5 (153), B 1.5 .. 3.5 (204) and the last A 3.5 .. 4 (51).
    for (int i = 0; i < 5; ++i) regions.push_back({static_cast<double>(i), std::string(labels[i])});
    const std::string chart = line_chart({}, regions, 0.0, 4.0, "", "", std::nullopt, "", "", false, false);
    const std::string expected =
        R"(<rect class="qorp-s" x="96.0" y="44" width="153.0" height="234"/>)"
        R"(<rect class="qorp-s2" x="249.0" y="44" width="204.0" height="234"/>)"
        R"(<rect class="qorp-s" x="453.0" y="44" width="51.0" height="234"/>)"
        R"(<rect class="qorp-s" x="104" y="245.0" width="12" height="10"/><text class="qorp-lt" x="120" y="254.0">A</text>)"
        R"(<rect class="qorp-s2" x="104" y="261.0" width="12" height="10"/><text class="qorp-lt" x="120" y="270.0">B</text>)";
    // No vertical values: shading, its legend and the horizontal axis only.
    EXPECT_EQ(chart, expected + axes(horizontal_axis(0.0, 4.0), std::nullopt));
}

TEST(LineChart, RegionLegendShowsFourLabelsAndPositionsWithoutLabelsBelongToNoRun) {
    std::vector<RegionMark> regions;
    // Marks at x 0 .. 6 give 68 per unit; an unlabelled mark starts no run but stops the one
    // before it halfway, so a covers 0 .. 0.5, width 34.
    const std::optional<std::string> labels[] = {"a", std::nullopt, "b", "c", "d", "e <&>", std::nullopt};
    for (int i = 0; i < 7; ++i) regions.push_back({static_cast<double>(i), labels[i]});
    const std::string chart = line_chart({}, regions, 0.0, 6.0, "", "", std::nullopt, "", "", false, false);
    EXPECT_EQ(count_of(chart, R"(height="234"/>)"), 6u);  // five runs and the frame
    // Of the five labels only the first four get legend rows.
    EXPECT_EQ(count_of(chart, "<text class=\"qorp-lt\""), 4u);
    EXPECT_NE(chart.find(R"(y="222.0">a</text>)"), std::string::npos);  // 270 - 16 x 3
    EXPECT_NE(chart.find(R"(y="270.0">d</text>)"), std::string::npos);
    EXPECT_NE(chart.find(R"(<rect class="qorp-s" x="96.0" y="44" width="34.0" height="234"/>)"), std::string::npos);
    // The fifth label takes the first class again and has no legend row.
    EXPECT_NE(chart.find(R"(<rect class="qorp-s" x="402.0" y="44" width="68.0" height="234"/>)"), std::string::npos);
    // Being outside the legend, e <&> is not written at all, not even escaped.
    EXPECT_EQ(chart.find("e &lt;"), std::string::npos);
}

TEST(LineChart, PlacesTheMarkerCaptionWhereItFits) {
    const std::vector<LineSeries> series = {series_of({0.0, 10.0})};  // y 0 .. 10, x 1 .. 2
    const std::string twenty(20, 'c');
    const std::string forty_five(45, 'w');
    const struct {
        PointXY marker;
        std::string text;
        std::string expected;
    } cases[] = {
        {{1.0, 5.0}, twenty,
         R"(<circle class="qorp-m" cx="96.0" cy="161.0" r="6"/><text class="qorp-mt" x="106.0" y="151.0" text-anchor="start">)" + twenty},
        {{2.0, 5.0}, twenty,
         R"(<circle class="qorp-m" cx="504.0" cy="161.0" r="6"/><text class="qorp-mt" x="494.0" y="151.0" text-anchor="end">)" + twenty},
        // Cut to 40 characters (w = 360): fits on neither side, centred within [276, 324].
        // Near the top the caption goes below the marker.
        {{1.5, 10.0}, forty_five,
         R"(<circle class="qorp-m" cx="300.0" cy="56.5" r="6"/><text class="qorp-mt" x="300.0" y="78.5" text-anchor="middle">)" +
             std::string(37, 'w') + "..."},
    };
    // A caption goes 10 to the side of the marker that has room, start-anchored at the left edge
    // and end-anchored at the right, and 10 above it. The y range -0.6 .. 10.6 puts y 10 at 44 +
    // 234 x 0.6 / 11.2 = 56.5, too near the top, so that caption sits 22 below instead.
    for (const auto& c : cases) {
        const std::string chart = plain_chart(series, 1.0, 2.0, c.marker, c.text);
        EXPECT_TRUE(chart.ends_with(c.expected + "</text>")) << chart;
    }
    // The caption text is written even when empty; a marker that is not above zero on a logarithmic axis is not drawn.
    EXPECT_TRUE(plain_chart(series, 1.0, 2.0, PointXY{1.5, 5.0}, "").ends_with(R"(text-anchor="start"></text>)"));
    // 1 and 1e4 give a logarithmic vertical axis, on which a NaN marker has no place and is left
    // out.
    const std::string log_chart = plain_chart({series_of({1.0, 1e4})}, 1.0, 2.0, PointXY{1.5, nan}, "nowhere");
    EXPECT_EQ(log_chart.find("qorp-m\""), std::string::npos);
}

TEST(LineChart, TwoSeriesGetTheirClassesAndALegend) {
    // Each series takes its own class suffix, none, 2 and 3, even the second one with an empty
    // label.
    const std::vector<LineSeries> series = {series_of({1.0, 2.0}, "first"), series_of({2.0, 1.0}, ""),
                                            series_of({3.0, 3.0}, "third")};
    const std::string chart = plain_chart(series, 1.0, 2.0);
    EXPECT_NE(chart.find(R"(<path class="qorp-c")"), std::string::npos);
    EXPECT_NE(chart.find(R"(<path class="qorp-c2")"), std::string::npos);
    EXPECT_NE(chart.find(R"(<circle class="qorp-d3")"), std::string::npos);
    std::string legend;
    // Legend entries use the qorp-b classes rather than the line classes, and the empty label
    // keeps its entry.
    const LegendEntry entries[] = {{"first", "qorp-b"}, {"", "qorp-b2"}, {"third", "qorp-b3"}};
    draw_legend(legend, entries);
    EXPECT_TRUE(chart.ends_with("</g>" + legend)) << chart;
    // One series has no legend.
    EXPECT_TRUE(plain_chart({series[0]}, 1.0, 2.0).ends_with("</g>"));
}

TEST(LineChart, AChartWithoutDataHasAxesOnly) {
    // With no series the chart is the horizontal axis, its titles and the headline only; no clip
    // group is written.
    const std::string chart = line_chart({}, {}, 0.0, 1.0, "x", "y", std::nullopt, "", "Headline", false, false);
    EXPECT_EQ(chart, axes(horizontal_axis(0.0, 1.0), std::nullopt, "x", "y", "Headline"));
    // Only gaps: no vertical values either.
    const std::vector<LineSeries> gaps = {LineSeries{"g", {std::nullopt, std::nullopt}}};
    // Points that are all nullopt give no vertical values either.
    EXPECT_EQ(plain_chart(gaps, 0.0, 1.0), axes(horizontal_axis(0.0, 1.0), std::nullopt));
}

TEST(LineChart, BadInputDrawsAWellFormedDocument) {
    const std::string long_label(10'000, 'L');
    const std::string markup = R"(<script>alert("x")</script> & ]]> )" "\x01";
    std::vector<double> many(5'000);
    // 5000 values swinging up to about 1e300 each way, drawn with a logarithmic wish and a marker
    // at 1e308.
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = std::sin(static_cast<double>(i)) * 1e300;
    const struct {
        const char* name;
        std::vector<LineSeries> series;
        std::vector<RegionMark> regions;
        double x_lo, x_hi;
        std::optional<PointXY> marker;
        std::string text;
        bool show_points, x_log;
    } cases[] = {
        {"NaN values", {series_of({nan, 1.0, nan})}, {}, 1.0, 3.0, PointXY{nan, nan}, "m", false, false},
        {"all NaN", {series_of({nan, nan})}, {}, nan, nan, std::nullopt, "", true, true},
        {"infinities", {series_of({inf, -inf, 1.0})}, {{inf, "a"}, {-inf, "b"}}, -inf, inf, PointXY{inf, 1.0}, "m", true, false},
        {"huge values", {series_of(many)}, {}, 1.0, 5000.0, PointXY{1.0, 1e308}, "m", false, true},
        {"long labels", {series_of({1.0, 2.0}, long_label), series_of({2.0, 1.0}, long_label)},
         {{1.0, long_label}, {2.0, markup}}, 1.0, 2.0, PointXY{1.0, 1.0}, long_label, false, false},
        {"markup", {series_of({1.0, 2.0}, markup), series_of({1.0, 2.0}, markup)}, {{1.0, markup}, {2.0, "b"}}, 1.0, 2.0,
         PointXY{1.0, 1.0}, markup, false, false},
    };
    for (const auto& c : cases) {
        // The same text serves as both axis titles, the marker caption and the headline, so every
        // place text is written meets the long or markup case.
        const std::string body = line_chart(c.series, c.regions, c.x_lo, c.x_hi, c.text, c.text, c.marker, c.text, c.text,
                                            c.show_points, c.x_log);
        std::vector<Figure> figures;
        // Wrapped into a full document by write_svg, the body must be well formed, and a script
        // tag must never appear raw.
        write_svg("", "line", figures, FigureContent{"Line", body, "Caption."});
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_EQ(testing::document_problems(figures[0].svg), "") << c.name;
        EXPECT_EQ(body.find("<script"), std::string::npos) << c.name;
    }
}

TEST(SelectorLabel, NamesTheOutputAndTheEntryFromOne) {
    const struct {
        OutputSelector selector;
        std::string_view expected;
    } cases[] = {
        {{"npv", std::nullopt}, "npv"},
        {{"flows", 0}, "flows[1]"},
        {{"flows", 2}, "flows[3]"},
    };
    // Selector indexes count from zero and print from one; with no index only the name is shown.
    for (const auto& c : cases) EXPECT_EQ(selector_label(c.selector), c.expected);
}

}  // namespace
}  // namespace qor::figures

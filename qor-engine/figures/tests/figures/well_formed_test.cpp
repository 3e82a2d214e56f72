/*
 * Tests that the chart kit's drawing calls produce well-formed SVG documents from hostile texts
 * and extreme numbers, and that the document check finds a broken or non-SVG document among sound
 * ones. Axes, legend and path data are appended to one body string, which write_svg wraps with a
 * title and caption into a figure that the check then inspects.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "figures/chart_kit.h"
#include "figures/figure.h"
#include "figures/testing/document_check.h"

namespace qor::figures {
namespace {

// Markup, control bytes and 10,000-character labels go into titles, axis labels and legend entries
// while NaN, 1e300 and ±1e308 go into the axes and points; the written document must still pass
// the check.
TEST(ChartKitDocuments, HostileTextsAndNumbersStillGiveWellFormedDocuments) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string markup = R"(<script>"&amp;'</script> ]]> <!-- )";
    // The literal is split so that each hex escape ends before the following letter, which would
    // otherwise be read as part of the escape.
    const std::string controls = "a\x01" "b\x1f" "c\xEF\xBF\xBF" "d";
    const std::string huge(10000, 'L');
    std::string body;
    draw_axes(body, horizontal_axis(nan, 1), vertical_axis(0, 1e300), markup + huge, controls, markup + controls + huge);
    draw_axes(body, horizontal_axis(1, 1e300, true), vertical_axis(-1e308, 1e308), huge, markup, "");
    const std::vector<LegendEntry> legend = {{markup, "qorp-b"}, {controls, "qorp-b2"}, {huge, "qorp-s"}};
    draw_legend(body, legend);
    // The points mix a NaN coordinate, values far outside the vertical range and a std::nullopt
    // gap between points.
    const std::vector<ChartPoint> points = {PointXY{0, nan}, PointXY{1, 1e300}, std::nullopt, PointXY{2, -1e300}};
    body += R"(<path class="qorp-c" d=")" + path_data(points, horizontal_axis(0, 2), vertical_axis(-1, 1)) + R"("/>)";
    std::vector<Figure> figures;
    // write_svg appends the figure to the vector, which is why a size of one is asserted before
    // indexing.
    write_svg("", "chart", figures, FigureContent{markup, body, controls});
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(testing::document_problems(figures[0].svg), "");
}

// A document cut off inside a tag, or one whose root is not svg, must make documents_problems
// report something even when sound documents surround it.
TEST(DocumentCheck, OneBrokenDocumentAmongManyIsFound) {
    std::vector<Figure> figures;
    write_svg("", "chart", figures, FigureContent{"Title", "<rect x=\"1\" y=\"1\" width=\"2\" height=\"2\"/>", "C."});
    ASSERT_EQ(figures.size(), 1u);
    const std::vector<std::string> sound = {figures[0].svg, figures[0].svg};
    EXPECT_EQ(testing::documents_problems(sound), "");
    const std::vector<std::string> one_broken = {figures[0].svg, "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", figures[0].svg};
    EXPECT_NE(testing::documents_problems(one_broken), "");
    const std::vector<std::string> unrenderable = {figures[0].svg, "<notsvg/>"};
    EXPECT_NE(testing::documents_problems(unrenderable), "");
}

}  // namespace
}  // namespace qor::figures

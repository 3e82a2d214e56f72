#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "figures/chart_kit.h"
#include "figures/figure.h"

namespace qor::figures {
namespace {

// Whether xmllint reads the document as well-formed XML; none when xmllint is not installed.
std::optional<bool> xmllint_accepts(const std::string& document) {
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) return std::nullopt;
    FILE* lint = popen("xmllint --noout - 2>/dev/null", "w");
    if (lint == nullptr) return std::nullopt;
    std::fwrite(document.data(), 1, document.size(), lint);
    return pclose(lint) == 0;
}

TEST(ChartKitDocuments, HostileTextsAndNumbersStillGiveWellFormedDocuments) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string markup = R"(<script>"&amp;'</script> ]]> <!-- )";
    const std::string controls = "a\x01" "b\x1f" "c\xEF\xBF\xBF" "d";
    const std::string huge(10000, 'L');
    std::string body;
    draw_axes(body, horizontal_axis(nan, 1), vertical_axis(0, 1e300), markup + huge, controls, markup + controls + huge);
    draw_axes(body, horizontal_axis(1, 1e300, true), vertical_axis(-1e308, 1e308), huge, markup, "");
    const std::vector<LegendEntry> legend = {{markup, "qorp-b"}, {controls, "qorp-b2"}, {huge, "qorp-s"}};
    draw_legend(body, legend);
    const std::vector<ChartPoint> points = {PointXY{0, nan}, PointXY{1, 1e300}, std::nullopt, PointXY{2, -1e300}};
    body += R"(<path class="qorp-c" d=")" + path_data(points, horizontal_axis(0, 2), vertical_axis(-1, 1)) + R"("/>)";
    std::vector<Figure> figures;
    write_svg("", "chart", figures, FigureContent{markup, body, controls});
    ASSERT_EQ(figures.size(), 1u);
    const std::optional<bool> accepted = xmllint_accepts(figures[0].svg);
    if (!accepted) GTEST_SKIP() << "xmllint is not installed";
    EXPECT_TRUE(*accepted);
}

}  // namespace
}  // namespace qor::figures

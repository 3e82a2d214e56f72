/*
 * Checks write_svg, which wraps a FigureContent body in a complete, numbered SVG document and
 * appends it as a Figure. Also checks the shared stylesheet each document embeds and the
 * xml_escape used for its title and description. testing::document_problems parses a document and
 * returns an empty string when it finds no problem. The check is itself tested at the end, so a
 * passing result means something.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "figures/figure.h"
#include "figures/xml_escape.h"
#include "figures/testing/document_check.h"

namespace qor::figures {
namespace {

// The caption has a default because most tests only look at the title or body.
FigureContent content(std::string title, std::string body = "", std::string caption = "A caption.") {
    return {std::move(title), std::move(body), std::move(caption)};
}

// The stylesheet is fixed text: 1262 characters and 30 rules, counted by their closing braces.
// Editing any rule means updating these numbers.
TEST(FigureStylesheet, IsTheThirtyRulesInOrder) {
    const std::string_view sheet = figure_stylesheet();
    EXPECT_EQ(sheet.size(), 1262u);
    EXPECT_TRUE(sheet.starts_with(".qorp-g{stroke:#8a879455;stroke-width:1}.qorp-f{fill:none;stroke:#8a8794}"));
    EXPECT_TRUE(sheet.ends_with(".qorp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}"));
    EXPECT_EQ(std::count(sheet.begin(), sheet.end(), '}'), 30);
}

// The slug is the base plus "-live-" plus the figure's place, counted from 1. The ids are "qorr-",
// the base, the number and "-t" or "-d". The inputs sentence is added straight after the caption,
// since it brings its own leading space.
TEST(WriteSvg, WrapsTheBodyIntoANumberedDocument) {
    std::vector<Figure> figures;
    write_svg(" Your inputs: rate = 0.1.", "present-value", figures, content("Value", "<g/>", "Plotted."));
    ASSERT_EQ(figures.size(), 1u);
    const Figure& figure = figures[0];
    EXPECT_EQ(figure.slug, "present-value-live-1");
    EXPECT_EQ(figure.title, "Value");
    EXPECT_EQ(figure.caption, "Plotted. Your inputs: rate = 0.1.");
    const std::string expected =
        R"(<svg class="qorp" viewBox="0 0 520 340" role="img" aria-labelledby="qorr-present-value-1-t" )"
        R"(aria-describedby="qorr-present-value-1-d" xmlns="http://www.w3.org/2000/svg" )"
        R"(font-family="system-ui, sans-serif" font-size="12" width="520" height="340"><style>)" +
        std::string(figure_stylesheet()) +
        R"(</style><title id="qorr-present-value-1-t">Value</title>)"
        R"(<desc id="qorr-present-value-1-d">Plotted. Your inputs: rate = 0.1.</desc><g/></svg>)";
    EXPECT_EQ(figure.svg, expected);
    EXPECT_EQ(testing::document_problems(figure.svg), "");
}

// Empty content adds no figure, and a fifth figure is dropped once four are held. Each document's
// CLIPID placeholder becomes its own id, for example "qorr-npv-2-k" for the second, so clip paths
// from several documents on one page do not clash.
TEST(WriteSvg, GivesEachDocumentItsOwnClipIdAndKeepsFourFigures) {
    std::vector<Figure> figures;
    write_svg("", "npv", figures, std::nullopt);
    EXPECT_TRUE(figures.empty());
    for (int i = 0; i < 5; ++i) {
        write_svg("", "npv", figures,
                  content("Figure " + std::to_string(i + 1), R"svg(<clipPath id="CLIPID"/><g clip-path="url(#CLIPID)"/>)svg"));
    }
    ASSERT_EQ(figures.size(), 4u);
    EXPECT_EQ(figures[3].title, "Figure 4");
    EXPECT_EQ(figures[3].slug, "npv-live-4");
    EXPECT_NE(figures[1].svg.find(R"svg(<clipPath id="qorr-npv-2-k"/><g clip-path="url(#qorr-npv-2-k)"/>)svg"),
              std::string::npos);
    EXPECT_EQ(figures[1].svg.find("CLIPID"), std::string::npos);
}

// Figure.title keeps the raw text, and only the SVG is escaped. The apostrophe stays as it is, and
// an existing "&amp;" is escaped again.
TEST(WriteSvg, EscapesTheTitleAndCaptionInTheDocumentOnly) {
    std::vector<Figure> figures;
    write_svg("", "npv", figures, content(R"(a < b & "c" 'd' &amp;)", "", "x > y"));
    EXPECT_EQ(figures[0].title, R"(a < b & "c" 'd' &amp;)");
    EXPECT_NE(figures[0].svg.find(R"(>a &lt; b &amp; &quot;c&quot; 'd' &amp;amp;</title>)"), std::string::npos);
    EXPECT_NE(figures[0].svg.find(R"(>x &gt; y</desc>)"), std::string::npos);
    EXPECT_EQ(testing::document_problems(figures[0].svg), "");
}

// Ten thousand '<' characters, control characters, stray bytes and U+FFFE must all still give a
// document that parses.
TEST(WriteSvg, ADocumentStaysWellFormedWhateverTheTexts) {
    std::vector<Figure> figures;
    write_svg(" Your inputs: x = \x01.", "odd", figures,
              content(std::string(10'000, '<') + "\x01\xFF\xEF\xBF\xBE", "", "\x1b[0m & </desc>"));
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(testing::document_problems(figures[0].svg), "");
}

// Tab, line feed and carriage return are kept, DEL is kept, and the other C0 controls are removed.
// The noncharacters U+FFFE and U+FFFF are removed, while U+FFFD is kept. Bytes that are not valid
// UTF-8, including an encoded surrogate, are removed.
TEST(XmlEscape, EscapesMarkupAndLeavesOutWhatXmlCannotHold) {
    const struct {
        std::string_view text, expected;
    } cases[] = {
        {"plain", "plain"},
        {"<&>\"'", "&lt;&amp;&gt;&quot;'"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {"a\x01" "b\x1f" "c\x7f" "d", "ab" "c\x7f" "d"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF" "end", "end"},      // U+FFFE, U+FFFF
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},                 // a real U+FFFD stays
        {"bad \xFF byte \xED\xA0\x80", "bad  byte "},     // not UTF-8, an encoded surrogate
        {"é ∑ 𝑥", "é ∑ 𝑥"},
    };
    for (const auto& c : cases) EXPECT_EQ(xml_escape(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace qor::figures

namespace qor::figures {
namespace {

// The document check itself must refuse what a viewer could not show.
TEST(DocumentCheck, RefusesABrokenDocument) {
    // An unclosed g and a raw control character must each be reported.
    EXPECT_NE(testing::document_problems("<svg><g></svg>"), "");
    EXPECT_NE(testing::document_problems(std::string("<svg xmlns=\"http://www.w3.org/2000/svg\">\x01</svg>")), "");
}

}  // namespace
}  // namespace qor::figures

/*
 * Wraps a renderer's FigureContent into a complete 520 x 340 SVG document and appends it to the
 * request's figure list. write_svg numbers the figure after those already held and builds its ids
 * from the slug base and that number. It replaces the clip placeholder with an id of its own,
 * embeds the fixed stylesheet and the escaped title and caption, and stores the slug, title,
 * document and caption as one Figure. A call without content, or with the list already at
 * max_figures, adds nothing.
 */
#include "figures/figure.h"

#include <string>

#include "figures/xml_escape.h"
#include "text/replace.h"

namespace qor::figures {

namespace {

// The placeholder a clipping renderer writes for its clip path's id.
constexpr std::string_view clip_placeholder = "CLIPID";

// These class names are the ones renderer bodies draw with. Every document embeds the whole sheet,
// so each SVG carries its own styling.
constexpr std::string_view stylesheet =
    ".qorp-g{stroke:#8a879455;stroke-width:1}"
    ".qorp-f{fill:none;stroke:#8a8794}"
    ".qorp-t{fill:#85828f;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px}"
    ".qorp-l{fill:#7f7c8a;font-size:15px;font-weight:600}"
    ".qorp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}"
    ".qorp-c2,.qorp-c3,.qorp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}"
    ".qorp-c2{stroke:#18a874}"
    ".qorp-c3{stroke:#7a5cf0}"
    ".qorp-c4{stroke:#8a8794;stroke-width:1.8}"
    ".qorp-m{fill:#18a874;stroke:#8a8794;stroke-width:1}"
    ".qorp-mt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600}"
    ".qorp-d{fill:#e0306f}"
    ".qorp-d2{fill:#18a874}"
    ".qorp-d3{fill:#7a5cf0}"
    ".qorp-d4{fill:#8a8794}"
    ".qorp-b{fill:#e0306f99}"
    ".qorp-b2{fill:#18a87499}"
    ".qorp-b3{fill:#7a5cf099}"
    ".qorp-b4{fill:#8a879473}"
    ".qorp-s{fill:#e0306f40}"
    ".qorp-s2{fill:#18a87440}"
    ".qorp-s3{fill:#7a5cf040}"
    ".qorp-s4{fill:#8a879440}"
    ".qorp-bt{fill:#7f7c8a;font-size:13px;font-weight:600}"
    ".qorp-lt{fill:#7f7c8a;font-size:13px}"
    ".qorp-k{fill:none;stroke:#8a8794;stroke-width:2}"
    ".qorp-vt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px}"
    ".qorp-hp{fill:#e0306f}"
    ".qorp-hn{fill:#7a5cf0}"
    ".qorp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}";

}  // namespace

std::string_view figure_stylesheet() noexcept { return stylesheet; }

void write_svg(std::string_view inputs_sentence, std::string_view slug_base, std::vector<Figure>& figures,
               std::optional<FigureContent> content) {
    // Checked before any string is built, so a call on a full list does no work.
    if (!content || figures.size() >= max_figures) return;
    std::string caption = std::move(content->caption);
    caption.append(inputs_sentence);

    // Numbering after the current size keeps ids distinct within a request: the third figure for
    // slug base loan-plan gets the id qorr-loan-plan-3 and the slug loan-plan-live-3.
    const std::string number = std::to_string(figures.size() + 1);
    const std::string id = "qorr-" + std::string(slug_base) + "-" + number;
    // Each figure's clip path id is its own id plus "-k", so two figures on one page do not share
    // a clip path id.
    const std::string body = text::str_replace(content->body, clip_placeholder, id + "-k");

    std::string svg;
    svg.reserve(stylesheet.size() + body.size() + caption.size() + content->title.size() + 320);
    // aria-labelledby and aria-describedby point at the id-t title and id-d desc elements written
    // below.
    svg.append(R"(<svg class="qorp" viewBox="0 0 520 340" role="img" aria-labelledby=")").append(id);
    svg.append(R"(-t" aria-describedby=")").append(id);
    svg.append(R"(-d" xmlns="http://www.w3.org/2000/svg" font-family="system-ui, sans-serif" font-size="12" )"
               R"(width="520" height="340">)");
    svg.append("<style>").append(stylesheet).append("</style>");
    // Title and caption are plain text, so both are XML-escaped before going into the markup.
    svg.append(R"(<title id=")").append(id).append(R"(-t">)").append(xml_escape(content->title)).append("</title>");
    svg.append(R"(<desc id=")").append(id).append(R"(-d">)").append(xml_escape(caption)).append("</desc>");
    svg.append(body).append("</svg>");

    // The stored caption is the unescaped text of the desc, with the inputs sentence appended.
    figures.push_back({std::string(slug_base) + "-live-" + number, std::move(content->title), std::move(svg),
                       std::move(caption)});
}

}  // namespace qor::figures

#pragma once

// A figure is one self-contained SVG document of 520 x 340 user units with a fixed stylesheet.
// Each renderer writes only a FigureContent (title, drawing body, caption); write_svg wraps the
// body into the document, gives it its ids and adds it to the request's figures.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::figures {

// What a renderer returns for one figure. The body is SVG markup in the stylesheet's classes
// and may hold "CLIPID" wherever its clip path's id belongs.
struct FigureContent {
    std::string title;    // plain text
    std::string body;     // SVG elements, no root
    std::string caption;  // plain text
};

// One planned figure, ready for the shell.
struct Figure {
    std::string slug;     // "{slug base}-live-{n}"
    std::string title;
    std::string svg;      // the whole document
    std::string caption;  // the renderer's caption followed by the inputs sentence
    friend bool operator==(const Figure&, const Figure&) = default;
};

// A request shows at most this many figures.
inline constexpr std::size_t max_figures = 4;

// The fixed stylesheet every figure document carries.
std::string_view figure_stylesheet() noexcept;

// Appends the figure made of `content` to `figures`, numbered after those already held;
// nothing when there is no content or the list is full. `inputs_sentence` (empty, or
// " Your inputs: ...") follows the caption; `slug_base` is the procedure key with "-" for "_".
void write_svg(std::string_view inputs_sentence, std::string_view slug_base, std::vector<Figure>& figures,
               std::optional<FigureContent> content);

}  // namespace qor::figures

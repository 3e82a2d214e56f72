#include "ui/text_layout.h"

#include <algorithm>

#include <imgui_internal.h>

#include "ui/colour.h"
#include "ui/text_log.h"

namespace torvik::ui {

namespace {

struct LineBox {
    float ascent = 0.0F;  // the tallest run's, from the line's top to the baseline
    float below = 0.0F;   // the deepest run's, from the baseline to the line's bottom
    float width = 0.0F;
    bool sized = false;

    void include(const SizedFont& font) {
        ascent = std::max(ascent, font.ascent());
        below = std::max(below, font.size - font.ascent());
        sized = true;
    }
    float height() const { return ascent + below; }
};

// Widths are sums of glyph advances added in different orders (word by word here, the whole text
// when measured): a text measured to fit exactly must not wrap for a rounding difference.
constexpr float fit_tolerance = 1.0F / 64.0F;

// How far slanted text leans: the horizontal shift per unit of height above the baseline.
constexpr float slant_per_height = 0.2F;

// A stretch of one run, a whole word or a part of one.
struct WordPart {
    const TextRun* run;
    const SizedFont* font;
    std::string_view text;
};

std::size_t utf8_length(std::string_view text, std::size_t at) {
    unsigned int code = 0;
    const int length = ImTextCharFromUtf8(&code, text.data() + at, text.data() + text.size());
    return static_cast<std::size_t>(std::max(length, 1));
}

// Fills lines left to right, keeping each word whole on one line when it fits one.
class LineFiller {
public:
    explicit LineFiller(float wrap_width) : wrap_width_(wrap_width) { lines_.emplace_back(); }

    void add_word(std::span<const WordPart> word) {
        float width = 0.0F;
        for (const WordPart& part : word) width += part.font->width(part.text);
        if (x_ > 0.0F && x_ + width > wrap_width_ + fit_tolerance) wrap();
        if (x_ + width <= wrap_width_ + fit_tolerance) {
            for (const WordPart& part : word) place(part, part.font->width(part.text));
            return;
        }
        for (const WordPart& part : word) add_by_characters(part);
    }

    void add_space(const SizedFont& font, std::string_view spaces) {
        // A line broken at a space does not start with it.
        if (x_ == 0.0F && wrapped_) return;
        lines_.back().include(font);
        x_ += font.width(spaces);
    }

    void add_line_break(const SizedFont& font) {
        lines_.back().include(font);
        new_line(false);
    }

    TextLayout finish(const SizedFont& first_font) {
        if (!lines_.front().sized) lines_.front().include(first_font);
        close_line();
        TextLayout layout;
        std::vector<float> line_tops;
        float top = 0.0F;
        for (const LineBox& line : lines_) {
            line_tops.push_back(top);
            // An empty last line (after a line break) is as high as the line before it.
            top += line.sized ? line.height() : lines_.front().height();
            layout.size.x = std::max(layout.size.x, line.width);
        }
        layout.size.y = top;
        for (Placed& placed : placed_) {
            const LineBox& line = lines_[placed.line];
            PlacedText piece = placed.piece;
            piece.baseline = line_tops[placed.line] + line.ascent;
            piece.offset.y = piece.baseline - piece.font.ascent();
            layout.pieces.push_back(piece);
        }
        return layout;
    }

private:
    struct Placed {
        PlacedText piece;
        std::size_t line;
    };

    void place(const WordPart& part, float width) {
        if (part.text.empty()) return;
        lines_.back().include(*part.font);
        placed_.push_back(
            {{part.text, *part.font, part.run->colour, {x_, 0.0F}, width, 0.0F, part.run->italic}, lines_.size() - 1});
        x_ += width;
        line_right_ = x_;
    }

    // A word wider than a line: as many characters on each line as fit, never splitting one.
    void add_by_characters(const WordPart& part) {
        std::size_t start = 0;
        float width = 0.0F;
        for (std::size_t at = 0; at < part.text.size();) {
            const std::size_t length = utf8_length(part.text, at);
            const float character = part.font->width(part.text.substr(at, length));
            if (x_ + width > 0.0F && x_ + width + character > wrap_width_ + fit_tolerance) {
                place({part.run, part.font, part.text.substr(start, at - start)}, width);
                wrap();
                start = at;
                width = 0.0F;
            }
            width += character;
            at += length;
        }
        place({part.run, part.font, part.text.substr(start)}, width);
    }

    void wrap() { new_line(true); }

    void new_line(bool wrapped) {
        close_line();
        lines_.emplace_back();
        x_ = 0.0F;
        line_right_ = 0.0F;
        wrapped_ = wrapped;
    }

    void close_line() { lines_.back().width = line_right_; }

    float wrap_width_;
    float x_ = 0.0F;
    float line_right_ = 0.0F;  // where the line's last drawn piece ends: trailing spaces left out
    bool wrapped_ = false;
    std::vector<LineBox> lines_;
    std::vector<Placed> placed_;
};

// Leans the glyphs drawn from `first_vertex` on, pivoting on the baseline, so that the line
// stays where it is and only the strokes above and below it move.
void slant(ImDrawList& draw_list, int first_vertex, float baseline) {
    for (int index = first_vertex; index < draw_list.VtxBuffer.Size; ++index) {
        ImVec2& position = draw_list.VtxBuffer[index].pos;
        position.x += (baseline - position.y) * slant_per_height;
    }
}

}  // namespace

TextLayout lay_out_text(std::span<const TextRun> runs, float wrap_width) {
    std::vector<SizedFont> fonts;
    fonts.reserve(runs.size());
    for (const TextRun& run : runs) fonts.push_back(sized_font(run.family, run.size));

    LineFiller filler(wrap_width);
    // A word may run across runs (a number in bold and its unit in plain text): its parts are
    // collected until the next space and placed together.
    std::vector<WordPart> word;
    const auto end_word = [&] {
        if (!word.empty()) filler.add_word(word);
        word.clear();
    };
    for (std::size_t index = 0; index < runs.size(); ++index) {
        const TextRun& run = runs[index];
        const SizedFont& font = fonts[index];
        std::string_view text = run.text;
        while (!text.empty()) {
            if (text.front() == '\n') {
                end_word();
                filler.add_line_break(font);
                text.remove_prefix(1);
            } else if (text.front() == ' ') {
                end_word();
                const std::size_t spaces = std::min(text.find_first_not_of(' '), text.size());
                filler.add_space(font, text.substr(0, spaces));
                text.remove_prefix(spaces);
            } else {
                const std::size_t length = std::min(text.find_first_of(" \n"), text.size());
                word.push_back({&run, &font, text.substr(0, length)});
                text.remove_prefix(length);
            }
        }
    }
    end_word();
    return filler.finish(fonts.empty() ? sized_font("proportional", body_size) : fonts.front());
}

void draw_text_layout(ImDrawList& draw_list, const TextLayout& layout, ImVec2 origin, bool underline) {
    for (const PlacedText& piece : layout.pieces) {
        // Through the style, so that text in a disabled block fades with it.
        const ImU32 colour = ImGui::GetColorU32(to_imgui(piece.colour));
        const ImVec2 at(origin.x + piece.offset.x, origin.y + piece.offset.y);
        const int first_vertex = draw_list.VtxBuffer.Size;
        draw_list.AddText(piece.font.font, piece.font.size, at, colour, piece.text.data(),
                          piece.text.data() + piece.text.size());
        if (piece.italic) slant(draw_list, first_vertex, origin.y + piece.baseline);
        if (underline) {
            const float y = origin.y + piece.baseline + std::max(1.0F, piece.font.size * 0.1F);
            draw_list.AddLine({at.x, y}, {at.x + piece.width, y}, colour, 1.0F);
        }
    }
}

void log_runs(std::span<const TextRun> runs) {
    for (const TextRun& run : runs) {
        if (!run.text.empty()) log_text(run.text, run.colour, run.size);
    }
}

bool text_item(std::span<const TextRun> runs, float wrap_width, bool underline_on_hover) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    if (wrap_width <= 0.0F) wrap_width = ImGui::GetContentRegionAvail().x;
    const TextLayout layout = lay_out_text(runs, wrap_width);
    // Text beside a framed widget on the same line sits level with the widget's own text.
    const ImVec2 origin(window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset);
    const ImRect box(origin, {origin.x + layout.size.x, origin.y + layout.size.y});
    ImGui::ItemSize(layout.size, 0.0F);
    if (!ImGui::ItemAdd(box, 0)) return false;
    const bool hovered = ImGui::IsItemHovered();
    draw_text_layout(*window->DrawList, layout, origin, underline_on_hover && hovered);
    return hovered;
}

}  // namespace torvik::ui

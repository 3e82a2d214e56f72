#pragma once

// Lays runs of text out in lines, the way `rich_text` and `link` draw them: broken at spaces,
// and between characters in a word longer than a line; each line as high as its tallest run,
// its runs on one baseline.

#include <imgui.h>

#include <span>
#include <string_view>
#include <vector>

#include "app/palette.h"
#include "ui/sized_font.h"
#include "ui/text.h"

namespace torvik::ui {

// A piece of one run on one line.
struct PlacedText {
    std::string_view text;
    SizedFont font;
    app::Rgb colour;
    ImVec2 offset;  // the piece's top left from the block's top left
    float width = 0.0F;
    float baseline = 0.0F;  // from the block's top
    bool italic = false;
};

struct TextLayout {
    std::vector<PlacedText> pieces;
    ImVec2 size;  // the widest line and the lines' total height
};

TextLayout lay_out_text(std::span<const TextRun> runs, float wrap_width);

void draw_text_layout(ImDrawList& draw_list, const TextLayout& layout, ImVec2 origin, bool underline);

// Notes every run of `runs`, whole, in the text log.
void log_runs(std::span<const TextRun> runs);

// Lays `runs` out as one item at the cursor and draws it; true while the pointer is over it.
// `underline_on_hover` underlines it while it is.
bool text_item(std::span<const TextRun> runs, float wrap_width, bool underline_on_hover);

}  // namespace torvik::ui

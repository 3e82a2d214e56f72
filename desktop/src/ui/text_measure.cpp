#include "ui/text.h"

#include "ui/sized_font.h"

namespace torvik::ui {

float text_width(std::string_view text, float size, std::string_view family) {
    return sized_font(family, size).width(text);
}

// Every font's line is as high as its size: the layout stacks lines of exactly that height.
float line_height(float size) { return size; }

}  // namespace torvik::ui

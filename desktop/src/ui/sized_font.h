#pragma once

// Which baked font draws a family at a size: a text style's own font when one matches the
// family and size exactly, otherwise the family's large font scaled down.

#include <string_view>

struct ImFont;

namespace torvik::ui {

struct SizedFont {
    ImFont* font = nullptr;
    float size = 0.0F;  // pixels

    float width(std::string_view text) const;
    // From the top of a line to the baseline, at this size.
    float ascent() const;
};

// The font for `family` at `size` in the current GUI context; an unknown family draws as the
// proportional one.
SizedFont sized_font(std::string_view family, float size);

// Makes a sized font the one the toolkit's own widgets draw with, during its lifetime.
class CurrentFont {
public:
    explicit CurrentFont(const SizedFont& font);
    CurrentFont(const CurrentFont&) = delete;
    CurrentFont& operator=(const CurrentFont&) = delete;
    ~CurrentFont();

private:
    float previous_scale_ = 1.0F;
};

}  // namespace torvik::ui

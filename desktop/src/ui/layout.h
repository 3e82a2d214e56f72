#pragma once

// Layout for the pages: framed sections that size to their content, a fixed width for a
// region, sets of equal columns and rows whose items wrap to the next line.

#include <imgui.h>

#include <optional>
#include <string_view>

#include "app/palette.h"

namespace torvik::ui {

struct Margins {
    float left = 0.0F;
    float right = 0.0F;
    float top = 0.0F;
    float bottom = 0.0F;
};

struct FrameLook {
    Margins inner{};
    float rounding = 0.0F;
    app::Rgb fill{};
    std::optional<app::Rgb> stroke{};  // none: no stroke
    float stroke_width = 1.0F;
};

// A frame across the available width, as high as what is drawn inside it during its lifetime;
// the content's available width is the frame's less its margins. Frames nest.
class Framed {
public:
    explicit Framed(const FrameLook& look);
    Framed(const Framed&) = delete;
    Framed& operator=(const Framed&) = delete;
    ~Framed();

private:
    FrameLook look_;
    ImDrawList* draw_list_ = nullptr;
    ImDrawListSplitter splitter_;
    ImVec2 origin_;        // the frame's top left corner
    float width_ = 0.0F;   // the frame's outer width
    float content_right_ = 0.0F;
    float work_right_ = 0.0F;
    // The window's layout state outside the frame, given back at its end.
    float indent_ = 0.0F;
    ImVec2 cursor_max_;
    ImVec2 line_size_;
    float line_text_offset_ = 0.0F;
};

// Limits the available width, from the cursor, to `width` during its lifetime.
class FixedWidth {
public:
    explicit FixedWidth(float width);
    FixedWidth(const FixedWidth&) = delete;
    FixedWidth& operator=(const FixedWidth&) = delete;
    ~FixedWidth();

private:
    float content_right_ = 0.0F;
    float work_right_ = 0.0F;
};

// `count` columns of equal width across the available width; `column(i)` moves to column i.
// Nothing is drawn between `EqualColumns` and the first `column`.
class EqualColumns {
public:
    EqualColumns(std::string_view id, int count);
    EqualColumns(const EqualColumns&) = delete;
    EqualColumns& operator=(const EqualColumns&) = delete;
    ~EqualColumns();
    void column(int index);

private:
    bool open_ = false;
    bool row_started_ = false;
};

// Items placed left to right, each moved to a new line when it does not fit the width left.
class FlowRow {
public:
    FlowRow();
    FlowRow(const FlowRow&) = delete;
    FlowRow& operator=(const FlowRow&) = delete;
    ~FlowRow();
    // Call before drawing an item of that width.
    void next(float item_width);

private:
    float right_ = 0.0F;
    bool first_ = true;
};

// Vertical space: the next item starts `height` below the bottom of the item above. The
// toolkit already leaves its item spacing below every item; that spacing is taken back, so
// `height` is the whole gap, even below the spacing. Meant between two items: at the top of a
// region, where nothing left spacing, the gap comes out short by the item spacing.
void space(float height);

}  // namespace torvik::ui

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/colour.h"
#include "ui/layout.h"
#include "ui/region_width.h"

namespace torvik::ui {

// The content is drawn first, on the splitter's upper channel; only at the end is its height,
// and so the background's, known: the background goes on the lower channel, under it.
Framed::Framed(const FrameLook& look) : look_(look) {
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    draw_list_ = window.DrawList;
    origin_ = window.DC.CursorPos;
    width_ = ImGui::GetContentRegionAvail().x;
    const RegionRight right = region_right(window);
    content_right_ = right.content;
    work_right_ = right.work;
    set_region_right(window, origin_.x + width_ - look_.inner.right);

    splitter_.Split(draw_list_, 2);
    splitter_.SetCurrentChannel(draw_list_, 1);

    // The content's lines start at the left margin; its extent is measured from its own top.
    const ImVec2 content_origin(origin_.x + look_.inner.left, origin_.y + look_.inner.top);
    indent_ = window.DC.Indent.x;
    window.DC.Indent.x += content_origin.x - (window.Pos.x + window.DC.Indent.x + window.DC.ColumnsOffset.x);
    cursor_max_ = window.DC.CursorMaxPos;
    line_size_ = window.DC.CurrLineSize;
    line_text_offset_ = window.DC.CurrLineTextBaseOffset;
    window.DC.CursorPos = content_origin;
    window.DC.CursorMaxPos = content_origin;
    window.DC.CurrLineSize.y = 0.0F;
    window.DC.CurrLineTextBaseOffset = 0.0F;
}

Framed::~Framed() {
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    const float content_bottom = ImMax(window.DC.CursorMaxPos.y, origin_.y + look_.inner.top);
    const ImRect box(origin_, {origin_.x + width_, content_bottom + look_.inner.bottom});

    restore_region_right(window, {content_right_, work_right_});
    window.DC.Indent.x = indent_;
    window.DC.CursorMaxPos = cursor_max_;

    splitter_.SetCurrentChannel(draw_list_, 0);
    draw_list_->AddRectFilled(box.Min, box.Max, ImGui::GetColorU32(to_imgui(look_.fill)), look_.rounding);
    if (look_.stroke) {
        draw_list_->AddRect(box.Min, box.Max, ImGui::GetColorU32(to_imgui(*look_.stroke)), look_.rounding, 0,
                            look_.stroke_width);
    }
    splitter_.Merge(draw_list_);

    // The frame is one item where it started.
    window.DC.CursorPos = origin_;
    window.DC.CurrLineSize = line_size_;
    window.DC.CurrLineTextBaseOffset = line_text_offset_;
    ImGui::ItemSize(box.GetSize());
    ImGui::ItemAdd(box, 0);
}

}  // namespace torvik::ui

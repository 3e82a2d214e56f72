/*
 * Draws a single-line input field in the field font, logs what it shows, and reports edits and
 * Enter confirmations. `field_height` computes the same height from the same padding.
 */
#include <string>

#include "ui/widgets.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "ui/colour.h"
#include "ui/sized_font.h"
#include "ui/text_log.h"

namespace torvik::ui {

namespace {

SizedFont field_font(const FieldLook& look) {
    // Monospace fields use the monospace size (14); all others use the proportional body size
    // (14.5).
    return look.monospace ? sized_font("monospace", monospace_size) : sized_font("proportional", body_size);
}

ImVec2 frame_padding(const SizedFont& font, const FieldMargins& margins) {
    // The vertical padding grows until font size plus both paddings reaches `min_field_height`.
    // For 14 px monospace the floor is (26 - 14) / 2 = 6, so 6 replaces a margin of 4.
    return {margins.horizontal, std::max(margins.vertical, (min_field_height - font.size) / 2.0F)};
}

// Whether this frame's input holds an Enter press, from either Enter key.
bool enter_pressed() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

}  // namespace

FieldEvents text_field(std::string_view id, std::string& text, const FieldLook& look, bool request_focus) {
    const SizedFont font = field_font(look);
    // The log gets what the field shows: the hint in the hint colour while the text is empty.
    if (text.empty()) {
        log_text(look.hint, look.hint_colour, font.size);
    } else {
        log_text(text, look.text_colour, font.size);
    }
    ImGui::PushID(id.data(), id.data() + id.size());
    // The font is pushed before the padding and colours, and it is popped last, when `current`
    // leaves scope after `PopID`.
    const CurrentFont current(font);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, frame_padding(font, look.margins));
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(look.text_colour));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, to_imgui(look.hint_colour));  // the hint's colour
    if (look.width > 0.0F) ImGui::SetNextItemWidth(look.width);
    if (request_focus) ImGui::SetKeyboardFocusHere();
    FieldEvents events;
    // The hint is copied into a std::string because a string_view need not end in a terminator.
    events.edited = ImGui::InputTextWithHint("##field", std::string(look.hint).c_str(), &text);
    // The field gives up the keyboard on Enter; losing it any other way is not a confirmation.
    events.left_with_enter = ImGui::IsItemDeactivated() && enter_pressed();
    // Pops the two colours and the padding pushed above.
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
    ImGui::PopID();
    return events;
}

// Must agree with `text_field`: font size plus top and bottom padding, e.g. 14 + 2 × 6 = 26.
float field_height(const FieldLook& look) {
    const SizedFont font = field_font(look);
    return font.size + 2.0F * frame_padding(font, look.margins).y;
}

}  // namespace torvik::ui

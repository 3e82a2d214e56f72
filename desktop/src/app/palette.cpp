#include "app/palette.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

namespace torvik::app {

namespace {

constexpr Rgb hex(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

constexpr Palette light_palette{
    .page = hex(0xf5f4f8),
    .panel = hex(0xeeecf3),
    .card = hex(0xffffff),
    .card_stroke = hex(0xe0dee8),
    .text = hex(0x1d1b26),
    .muted = hex(0x6b6878),
    .accent = hex(0xe0306f),
    .good = hex(0x128a5e),
    .bad = hex(0xb43a2a),
    .well = hex(0xfaf9fc),
};

constexpr Palette dark_palette{
    .page = hex(0x121117),
    .panel = hex(0x17161d),
    .card = hex(0x1d1c25),
    .card_stroke = hex(0x302e3b),
    .text = hex(0xe8e6ef),
    .muted = hex(0xa09dac),
    .accent = hex(0xff5c93),
    .good = hex(0x3dd69b),
    .bad = hex(0xff8a7a),
    .well = hex(0x14131a),
};

// The selection fill is the opaque accent scaled as a premultiplied colour; the factor is a
// float, so 147 x 0.45 rounds from 66.149...
std::uint8_t scaled_channel(std::uint8_t channel, float factor) {
    const float scaled = std::floor(static_cast<float>(channel) * factor + 0.5F);
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0F, 255.0F));
}

ImVec4 colour(Rgb rgb, float alpha = 1.0F) {
    return {static_cast<float>(rgb.r) / 255.0F, static_cast<float>(rgb.g) / 255.0F,
            static_cast<float>(rgb.b) / 255.0F, alpha};
}

// The toolkit's own look for the theme with the application's colours over it.
void set_colours(ImGuiStyle& style, bool dark) {
    if (dark) {
        ImGui::StyleColorsDark(&style);
    } else {
        ImGui::StyleColorsLight(&style);
    }
    const Palette colours = palette(dark);
    ImVec4* slot = style.Colors;
    slot[ImGuiCol_WindowBg] = colour(colours.page);
    slot[ImGuiCol_ChildBg] = ImVec4(0.0F, 0.0F, 0.0F, 0.0F);
    slot[ImGuiCol_PopupBg] = colour(colours.card);
    slot[ImGuiCol_FrameBg] = colour(colours.well);
    slot[ImGuiCol_Border] = colour(colours.card_stroke);
    slot[ImGuiCol_Separator] = colour(colours.card_stroke);
    slot[ImGuiCol_Text] = colour(colours.text);
    // The toolkit blends straight alpha: the premultiplied fill is the accent at the fill's alpha.
    const float selection_alpha = static_cast<float>(selection_fill(dark).a) / 255.0F;
    slot[ImGuiCol_TextSelectedBg] = colour(colours.accent, selection_alpha);
    slot[ImGuiCol_Header] = colour(colours.accent, selection_alpha);
}

// The same in both themes. The toolkit has no minimum widget height: a vertical frame padding
// of 6 makes a 14-pixel button 26 high, the height every interactive widget is meant to have.
void set_sizes(ImGuiStyle& style) {
    style.WindowRounding = 10.0F;
    style.PopupRounding = 10.0F;
    style.FrameRounding = 6.0F;
    style.GrabRounding = 6.0F;
    style.TabRounding = 6.0F;
    style.WindowBorderSize = 1.0F;
    style.ChildBorderSize = 1.0F;
    style.PopupBorderSize = 1.0F;
    style.FrameBorderSize = 1.0F;
    style.ItemSpacing = ImVec2(8.0F, 7.0F);
    style.FramePadding = ImVec2(10.0F, 6.0F);
}

}  // namespace

Palette palette(bool dark) noexcept { return dark ? dark_palette : light_palette; }

Rgba selection_fill(bool dark) noexcept {
    const float factor = dark ? 0.45F : 0.25F;
    const Rgb accent = palette(dark).accent;
    return {scaled_channel(accent.r, factor), scaled_channel(accent.g, factor), scaled_channel(accent.b, factor),
            scaled_channel(255, factor)};
}

Rgb hyperlink_colour(bool dark) noexcept { return palette(dark).accent; }

void apply_theme(ImGuiContext& gui, bool dark) {
    // Every call starts from the toolkit's defaults, so switching back and forth gives each
    // theme exactly its own look.
    ImGuiStyle style;
    set_colours(style, dark);
    set_sizes(style);
    gui.Style = style;
}

}  // namespace torvik::app

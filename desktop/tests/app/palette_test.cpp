/*
 * Pins down the two colour themes: the ten Palette colours of light and dark, the selection fill
 * derived from the accent, and what apply_theme writes into a toolkit context. Each theme test
 * builds its own ImGui context through GuiContext, applies a theme, and compares every colour slot
 * after rounding to eight bits. The nine slots the application themes are checked against palette
 * values, and every other slot against the toolkit's own light or dark defaults. Sizes, roundings
 * and paddings must be the same for both themes, and applying a theme must touch only the context
 * it was given.
 */
#include "app/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

namespace torvik::app {
namespace {

// Owns one toolkit context for a test and destroys it when the scope ends; copying is deleted so
// the context is destroyed exactly once.
struct GuiContext {
    ImGuiContext* context = ImGui::CreateContext();
    GuiContext() = default;
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;
    ~GuiContext() { ImGui::DestroyContext(context); }
};

// Style colours are floats in 0..1; rounding to the nearest eight-bit value lets them compare
// exactly with Rgba, e.g. 0.5 gives lround(127.5) = 128.
std::uint8_t eight_bit(float channel) { return static_cast<std::uint8_t>(std::lround(channel * 255.0F)); }

Rgba eight_bit(const ImVec4& colour) {
    return {eight_bit(colour.x), eight_bit(colour.y), eight_bit(colour.z), eight_bit(colour.w)};
}

Rgba opaque(Rgb rgb) { return {rgb.r, rgb.g, rgb.b, 255}; }

TEST(PaletteTest, HoldsTheTenColoursOfEachTheme) {
    struct Case {
        bool dark;
        Palette expected;
    };
    const Case cases[] = {
        {false,
         {.page = {0xf5, 0xf4, 0xf8},
          .panel = {0xee, 0xec, 0xf3},
          .card = {0xff, 0xff, 0xff},
          .card_stroke = {0xe0, 0xde, 0xe8},
          .text = {0x1d, 0x1b, 0x26},
          .muted = {0x6b, 0x68, 0x78},
          .accent = {0xe0, 0x30, 0x6f},
          .good = {0x12, 0x8a, 0x5e},
          .bad = {0xb4, 0x3a, 0x2a},
          .well = {0xfa, 0xf9, 0xfc}}},
        {true,
         {.page = {0x12, 0x11, 0x17},
          .panel = {0x17, 0x16, 0x1d},
          .card = {0x1d, 0x1c, 0x25},
          .card_stroke = {0x30, 0x2e, 0x3b},
          .text = {0xe8, 0xe6, 0xef},
          .muted = {0xa0, 0x9d, 0xac},
          .accent = {0xff, 0x5c, 0x93},
          .good = {0x3d, 0xd6, 0x9b},
          .bad = {0xff, 0x8a, 0x7a},
          .well = {0x14, 0x13, 0x1a}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(palette(c.dark), c.expected) << "dark " << c.dark;
        // The hyperlink colour is the accent in both themes.
        EXPECT_EQ(hyperlink_colour(c.dark), c.expected.accent) << "dark " << c.dark;
    }
}

TEST(PaletteTest, SelectionFillIsThePremultipliedAccent) {
    // Each channel is the accent scaled by alpha/255 and rounded. The light accent e0,30,6f is
    // 224,48,111, and at alpha 64 it gives 56,12,28. The dark accent ff,5c,93 at alpha 115 gives
    // 115,41,66.
    EXPECT_EQ(selection_fill(false), (Rgba{56, 12, 28, 64}));
    EXPECT_EQ(selection_fill(true), (Rgba{115, 41, 66, 115}));
}

// The colours the theme sets, by the toolkit's colour slot; every other slot keeps the
// toolkit's own colour for that theme.
struct ThemedSlot {
    ImGuiCol slot;
    Rgba colour;
};

std::vector<ThemedSlot> themed_slots(bool dark) {
    const Palette colours = palette(dark);
    const Rgba fill = selection_fill(dark);
    // The selection slots take the accent unscaled with only the fill's alpha, unlike
    // selection_fill itself, which is premultiplied.
    const Rgba selection{colours.accent.r, colours.accent.g, colours.accent.b, fill.a};
    return {
        {ImGuiCol_WindowBg, opaque(colours.page)},     {ImGuiCol_ChildBg, {0, 0, 0, 0}},
        {ImGuiCol_PopupBg, opaque(colours.card)},      {ImGuiCol_FrameBg, opaque(colours.well)},
        {ImGuiCol_Border, opaque(colours.card_stroke)}, {ImGuiCol_Separator, opaque(colours.card_stroke)},
        {ImGuiCol_Text, opaque(colours.text)},         {ImGuiCol_TextSelectedBg, selection},
        {ImGuiCol_Header, selection},
    };
}

void expect_theme(const ImGuiStyle& style, bool dark) {
    ImGuiStyle toolkit;
    if (dark) {
        ImGui::StyleColorsDark(&toolkit);
    } else {
        ImGui::StyleColorsLight(&toolkit);
    }
    // Slots checked against the palette are recorded so that the second loop compares only the
    // remaining slots with the toolkit's defaults.
    std::set<ImGuiCol> themed;
    for (const ThemedSlot& expected : themed_slots(dark)) {
        EXPECT_EQ(eight_bit(style.Colors[expected.slot]), expected.colour)
            << ImGui::GetStyleColorName(expected.slot) << ", dark " << dark;
        themed.insert(expected.slot);
    }
    for (ImGuiCol slot = 0; slot < ImGuiCol_COUNT; ++slot) {
        if (themed.contains(slot)) continue;
        EXPECT_EQ(eight_bit(style.Colors[slot]), eight_bit(toolkit.Colors[slot]))
            << ImGui::GetStyleColorName(slot) << ", dark " << dark;
    }
}

void expect_sizes(const ImGuiStyle& style) {
    EXPECT_EQ(style.WindowRounding, 10.0F);
    EXPECT_EQ(style.FrameRounding, 6.0F);
    EXPECT_EQ(style.GrabRounding, 6.0F);
    EXPECT_EQ(style.TabRounding, 6.0F);
    EXPECT_EQ(style.WindowBorderSize, 1.0F);
    EXPECT_EQ(style.FrameBorderSize, 1.0F);
    EXPECT_EQ(style.PopupBorderSize, 1.0F);
    EXPECT_EQ(style.ItemSpacing.x, 8.0F);
    EXPECT_EQ(style.ItemSpacing.y, 7.0F);
    EXPECT_EQ(style.FramePadding.x, 10.0F);
    // A 14-pixel button is 26 high: 14 + 2 x 6.
    EXPECT_EQ(14.0F + 2.0F * style.FramePadding.y, 26.0F);
}

TEST(ApplyThemeTest, GivesEachThemeTheApplicationsColoursAndTheSameSizes) {
    for (const bool dark : {false, true}) {
        // A fresh context for each theme, so nothing from the other pass carries over.
        GuiContext gui;
        apply_theme(*gui.context, dark);
        expect_theme(gui.context->Style, dark);
        expect_sizes(gui.context->Style);
    }
}

// Switching themes leaves nothing of the theme before: the toolkit's dark defaults differ from
// its light ones in many slots that the application does not set.
TEST(ApplyThemeTest, SwitchingBackAndForthLeavesNoColourOfTheOtherTheme) {
    for (const bool dark : {false, true}) {
        GuiContext gui;
        apply_theme(*gui.context, dark);
        apply_theme(*gui.context, !dark);
        apply_theme(*gui.context, dark);
        expect_theme(gui.context->Style, dark);
        expect_sizes(gui.context->Style);
    }
}

TEST(ApplyThemeTest, ChangesOnlyTheContextItIsGiven) {
    GuiContext current;
    GuiContext other;
    // The other context is made current, so a theme written through the current context rather
    // than the one passed would show up in it. A default-constructed ImGuiStyle serves as the
    // untouched reference.
    ImGui::SetCurrentContext(current.context);
    apply_theme(*other.context, true);
    const ImGuiStyle untouched;
    EXPECT_EQ(eight_bit(current.context->Style.Colors[ImGuiCol_WindowBg]),
              eight_bit(untouched.Colors[ImGuiCol_WindowBg]));
    EXPECT_EQ(current.context->Style.FramePadding.y, untouched.FramePadding.y);
    expect_theme(other.context->Style, true);
}

}  // namespace
}  // namespace torvik::app

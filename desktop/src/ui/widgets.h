#pragma once

// The interactive pieces of the pages: links, buttons, text fields, drop-downs and the busy
// spinner. Each notes the text it draws in the frame's text log.

#include <optional>
#include <string>
#include <string_view>

#include "app/palette.h"
#include "ui/text.h"

namespace torvik::ui {

// Text in the link colour, underlined under the pointer, with a hand cursor. True when clicked.
bool link(std::string_view text, app::Rgb colour, float size = body_size);

struct ButtonLook {
    app::Rgb text_colour{};                  // the theme's text colour for the default look
    std::optional<app::Rgb> fill{};          // none: the theme's button fill
    std::string_view family = "proportional";
    float min_width = 0.0F;
    float min_height = 0.0F;
};

// True when clicked while enabled.
bool button(std::string_view text, const ButtonLook& look, bool enabled = true);

// The width `button` takes for `text`.
float button_width(std::string_view text, const ButtonLook& look);

// The space between a field's frame and its text, on each side.
struct FieldMargins {
    float horizontal = 6.0F;
    float vertical = 4.0F;
};

// Every interactive widget is at least this high, whatever its margins ask.
inline constexpr float min_field_height = 26.0F;

struct FieldLook {
    std::string_view hint{};  // shown while the field is empty
    float width = 0.0F;
    app::Rgb text_colour{};
    app::Rgb hint_colour{};
    bool monospace = true;
    FieldMargins margins{};  // the vertical one grows as needed to reach `min_field_height`
};

struct FieldEvents {
    bool edited = false;
    bool left_with_enter = false;  // lost the keyboard focus this frame by an Enter press
};

// A single-line field editing `text`; `id` tells fields with the same hint apart. Takes the
// keyboard focus when `request_focus` is set.
FieldEvents text_field(std::string_view id, std::string& text, const FieldLook& look, bool request_focus = false);

// The height `text_field` takes in that look.
float field_height(const FieldLook& look);

// A drop-down showing `selected`; its entries are drawn between a true `begin_drop_down` and
// `end_drop_down`.
bool begin_drop_down(std::string_view id, std::string_view selected, float width, app::Rgb text_colour);
// One entry of an open drop-down: true when chosen.
bool drop_down_entry(std::string_view text, bool selected, app::Rgb text_colour);
void end_drop_down();

// A turning arc of the given side, for work in progress.
void spinner(float side, app::Rgb colour);

}  // namespace torvik::ui

#pragma once

// A single-line text field with its own inner margins, for the fields that stand in the bars
// rather than in a form.

#include <string>
#include <string_view>

#include "ui/widgets.h"

namespace torvik::ui {

// The space between a field's frame and its text, on each side.
struct FieldMargins {
    float horizontal = 0.0F;
    float vertical = 0.0F;
};

// Every interactive widget is at least this high, whatever its margins ask.
inline constexpr float min_field_height = 26.0F;

// As `text_field`, with `margins` between the frame and the text; the vertical margin grows
// as needed to reach `min_field_height`.
FieldEvents margined_text_field(std::string_view id, std::string& text, const FieldLook& look, FieldMargins margins,
                                bool request_focus = false);

// The height `margined_text_field` takes in that look.
float margined_field_height(const FieldLook& look, FieldMargins margins);

}  // namespace torvik::ui

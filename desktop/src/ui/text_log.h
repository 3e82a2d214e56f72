#pragma once

// A record of every text a frame draws, in drawing order, with its colour and size: what a
// test driver compares between frames. Widgets write to the log attached to the current GUI
// context; without one they write nothing and pay nothing.

#include <string>
#include <string_view>
#include <vector>

#include "app/palette.h"

struct ImGuiContext;

namespace torvik::ui {

struct DrawnText {
    std::string text;
    app::Rgb colour;
    float size = 0.0F;  // pixels
    friend bool operator==(const DrawnText&, const DrawnText&) = default;
};

class TextLog {
public:
    void add(std::string_view text, app::Rgb colour, float size) { texts_.push_back({std::string(text), colour, size}); }
    const std::vector<DrawnText>& texts() const noexcept { return texts_; }
    void clear() noexcept { texts_.clear(); }

private:
    std::vector<DrawnText> texts_;
};

// Attaches `log` to `gui` (null detaches); the log must outlive the attachment.
void attach_text_log(ImGuiContext& gui, TextLog* log) noexcept;

// Notes one drawn text in the current context's log, if it has one.
void log_text(std::string_view text, app::Rgb colour, float size);

// "#rrggbb", lower case.
std::string hex_colour(app::Rgb colour);

}  // namespace torvik::ui

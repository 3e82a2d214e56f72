#pragma once

// The window's application: the application object and its frame. Each frame applies what
// the workers reported, handles the window-wide shortcuts, lays out the top bar, the side
// panel and the page, and shows the About window while it is asked for.

#include <array>
#include <memory>

#include "app/app_state.h"
#include "app/apply_results.h"
#include "app/key_events.h"
#include "app/palette.h"
#include "app/window_shell.h"

namespace torvik::app {

class ShellApp final : public WindowApp {
public:
    // `keys`: the window's key events (none: no shortcuts); `upload` makes the textures.
    explicit ShellApp(std::unique_ptr<AppState> state, KeyEvents* keys = nullptr, FigureUploader upload = {});
    void update() override;
    std::array<float, 4> clear_colour() const override;
    const AppState& state() const noexcept { return *state_; }
    AppState& state() noexcept { return *state_; }

private:
    void handle_shortcuts();
    void top_panel(const Palette& colours);
    void side_panel(const Palette& colours, float top);
    void central_panel(const Palette& colours, float top);
    void about_window(const Palette& colours);

    std::unique_ptr<AppState> state_;
    KeyEvents* keys_;
    FigureUploader upload_;
    float top_height_ = 0.0F;   // the top panel's height, from its content in the last frame
    float side_width_ = 330.0F;  // the side panel's width, as the user dragged it
    bool dragging_side_ = false;
};

// The side panel's width kept within 250 to 560 and within the window's width.
float side_panel_width(float wanted, float window_width) noexcept;

}  // namespace torvik::app

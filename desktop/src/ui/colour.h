#pragma once

// The palette's colours as the toolkit takes them.

#include <imgui.h>

#include "app/palette.h"

namespace torvik::ui {

inline ImVec4 to_imgui(app::Rgb colour) {
    return {static_cast<float>(colour.r) / 255.0F, static_cast<float>(colour.g) / 255.0F,
            static_cast<float>(colour.b) / 255.0F, 1.0F};
}

}  // namespace torvik::ui

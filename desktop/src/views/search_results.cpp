#include "views/search_results.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/page_actions.h"
#include "text/utf8.h"
#include "ui/layout.h"
#include "ui/text.h"
#include "views/model_overview.h"

namespace torvik::views {

namespace {

constexpr std::string_view no_match_text = "Nothing matches. Try fewer or shorter words.";
constexpr ui::Margins row_margins{.left = 8.0F, .right = 8.0F, .top = 5.0F, .bottom = 5.0F};
constexpr float row_rounding = 6.0F;

std::uint8_t scaled_channel(std::uint8_t channel, double factor) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(channel * factor), 0L, 255L));
}

// The toolkit blends with straight alpha, so a premultiplied colour is drawn as its colour
// taken back out of the alpha: for a scaled accent that is the accent itself at that alpha.
ImU32 straight_colour(app::Rgb accent, app::Rgba premultiplied) {
    return IM_COL32(accent.r, accent.g, accent.b, premultiplied.a);
}

void result_row(const compute::SearchHit& hit, app::Rgb text, app::Rgb muted) {
    ui::label(hit.name, text);
    ui::label(hit.model_display + " · " + hit.topic, muted, ui::small_size);
}

// Draws one hit in a frame across the available width, filled with `fill` when given, and
// returns the frame's area, added as the item `id`. The content goes first, on the upper of two
// channels; its height, and so the fill's, is known only after it.
ImRect result_frame(const compute::SearchHit& hit, const app::Palette& palette, std::optional<ImU32> fill, ImGuiID id) {
    ImDrawList& draw_list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImDrawListSplitter splitter;
    splitter.Split(&draw_list, 2);
    splitter.SetCurrentChannel(&draw_list, 1);

    ImGui::SetCursorScreenPos({origin.x + row_margins.left, origin.y + row_margins.top});
    ImGui::BeginGroup();
    {
        const ui::FixedWidth row(std::max(width - row_margins.left - row_margins.right, 0.0F));
        result_row(hit, palette.text, palette.muted);
    }
    ImGui::EndGroup();
    const ImRect area(origin, {origin.x + width, ImGui::GetItemRectMax().y + row_margins.bottom});

    splitter.SetCurrentChannel(&draw_list, 0);
    if (fill) draw_list.AddRectFilled(area.Min, area.Max, *fill, row_rounding);
    splitter.Merge(&draw_list);

    // The frame is one item where it started.
    ImGui::SetCursorScreenPos(origin);
    ImGui::ItemSize(area.GetSize());
    ImGui::ItemAdd(area, id);
    return area;
}

void hit_rows(app::AppState& app, const app::Palette& palette, std::span<const compute::SearchHit> hits) {
    const ImU32 highlight = straight_colour(palette.accent, result_highlight(palette.accent, app.dark));
    std::optional<std::size_t> clicked;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const bool highlighted = i == app.search_selection;
        ImGui::PushID(static_cast<int>(i));
        const ImGuiID id = ImGui::GetID("hit");
        const ImRect area = result_frame(hits[i], palette, highlighted ? std::optional(highlight) : std::nullopt, id);
        bool hovered = false;
        bool held = false;
        if (ImGui::ButtonBehavior(area, id, &hovered, &held)) clicked = i;
        // A single hit needs no scrolling to: it is the first thing in the list.
        if (highlighted && hits.size() > 1) ImGui::ScrollToBringRectIntoView(ImGui::GetCurrentWindow(), area);
        ImGui::PopID();
    }
    if (clicked) app::resolve_capability(app, hits[*clicked].model, hits[*clicked].key, true);
}

}  // namespace

app::Rgba result_highlight(app::Rgb accent, bool dark) noexcept {
    const double factor = dark ? 0.22 : 0.1;
    return {scaled_channel(accent.r, factor), scaled_channel(accent.g, factor), scaled_channel(accent.b, factor),
            scaled_channel(255, factor)};
}

void result_list(app::AppState& app, const app::Palette& palette, std::span<const compute::SearchHit> hits) {
    if (qor::text::trim_white_space(app.search).empty()) {
        model_overview(app, palette);
    } else if (hits.empty()) {
        ui::label(no_match_text, palette.muted);
    } else {
        hit_rows(app, palette, hits);
    }
}

}  // namespace torvik::views

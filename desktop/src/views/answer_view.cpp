/*
 * Draws the answer card of a capability page from a compute result. A banner title picked from the
 * outcome string comes first, then either the engine's message or, when solved, one framed row per
 * result row followed by the headline, the assumptions and the elapsed time. Each row lays symbol,
 * value and unit out as rich text, with every digit in the hover text and a Copy button pinned to
 * the right of the row's first line. shown_value trims a long value by UTF-8 characters, while
 * copy_text hands the clipboard the full value with its unit.
 */
#include "views/answer_view.h"

#include <imgui.h>

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ui/layout.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace torvik::views {
namespace {

constexpr float banner_size = 17.0F;
constexpr std::size_t max_shown_characters = 1500;

ui::FrameLook value_frame(const app::Palette& palette) {
    return {.inner = {.left = 12.0F, .right = 12.0F, .top = 8.0F, .bottom = 8.0F},
            .rounding = 8.0F,
            .fill = palette.well,
            .stroke = std::nullopt};
}

// A value whose fixed form does not fit the 64-character buffer, such as 1e80 with its 81 digits,
// makes to_chars fail and shows as "?".
std::string fixed(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (error != std::errc{}) return "?";
    return {buffer.data(), end};
}

// Keyboard navigation is off, so a click is the only way to press it.
void copy_digits_button(const compute::ResultRow& row, const ui::ButtonLook& look) {
    if (ui::button("Copy", look)) ImGui::SetClipboardText(copy_text(row).c_str());
    ui::hover_text("Copy every digit");
}

// The value, its hover text with every digit, and the Copy button at the row's right edge,
// level with the value's first line.
void value_line(const compute::ResultRow& row, const app::Palette& palette) {
    const std::string value = shown_value(row.shown);
    const std::string unit = row.unit.empty() ? std::string() : " " + row.unit;
    std::array<ui::TextRun, 4> runs{{
        {.text = row.symbol, .colour = palette.accent, .size = 17.0F, .family = "monospace"},
        {.text = " = ", .colour = palette.muted, .size = 17.0F, .family = "monospace"},
        {.text = value, .colour = palette.text, .size = 19.0F, .family = "bold"},
        {.text = unit, .colour = palette.text, .size = 16.0F, .family = "proportional"},
    }};
    // With no unit the fourth run is left out, so rich_text never receives an empty run.
    const std::size_t run_count = unit.empty() ? 3 : 4;

    // The top is taken before the value is drawn, so the Copy button can later be put back level
    // with the value's first line even when the value wraps.
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float available = ImGui::GetContentRegionAvail().x;
    // The wrap width keeps 60 pixels free on the right, where the Copy button is placed.
    ui::rich_text(std::span(runs.data(), run_count), available - 60.0F);
    ui::hover_text(row.full);

    const ui::ButtonLook copy_look{.text_colour = palette.text};
    ImGui::SameLine();
    // SameLine keeps the button on this item's line, and the explicit position then puts its right
    // edge at the row's right edge and its top at the value's top.
    ImGui::SetCursorScreenPos({top.x + available - ui::button_width("Copy", copy_look), top.y});
    copy_digits_button(row, copy_look);
}

void value_row(const compute::ResultRow& row, const app::Palette& palette) {
    const ui::FixedWidth width(ImGui::GetContentRegionAvail().x);
    value_line(row, palette);
    if (!row.meaning.empty()) ui::label(row.meaning, palette.muted);
}

// Separators go only between items: an empty list gives an empty text, and one item gives that
// item alone.
std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string joined;
    for (std::size_t index = 0; index < texts.size(); ++index) {
        if (index > 0) joined += separator;
        joined += texts[index];
    }
    return joined;
}

}  // namespace

// Outcomes are matched exactly, so any other string, including a differently cased one, falls
// through to "Not computed".
std::string_view banner_title(std::string_view outcome) noexcept {
    if (outcome == "SOLVED") return "Answer";
    if (outcome == "NO_SOLUTION") return "No admissible answer";
    if (outcome == "UNRECOGNIZED_FORMAT") return "Not understood";
    if (outcome == "AMBIGUOUS") return "More than one reading";
    if (outcome == "OUT_OF_SCOPE") return "Outside this model";
    // Nothing reports a missing value under this name ("NEEDS_INPUT" does, and shows as not
    // computed), but the title stays for an engine that would.
    if (outcome == "MISSING_INPUT") return "A value is missing";
    if (outcome == "INVALID_INPUT") return "An input cannot be used";
    return "Not computed";
}

std::string elapsed_text(double elapsed_ms) {
    // The decimals are chosen before rounding, so 0.999 shows as "1.00" and 99.96 as "100.0".
    const int decimals = elapsed_ms < 1.0 ? 2 : elapsed_ms < 100.0 ? 1 : 0;
    return "Computed in " + fixed(elapsed_ms, decimals) + " ms on this computer.";
}

// Counts characters, not bytes, so the cut never splits one.
std::string shown_value(std::string_view shown) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < shown.size(); ++at) {
        // A UTF-8 continuation byte has the form 10xxxxxx; every other byte begins a character, so
        // characters counts code points.
        const bool starts_character = (static_cast<unsigned char>(shown[at]) & 0xC0U) != 0x80U;
        if (!starts_character) continue;
        // The cut happens when the 1501st character begins, so a value of exactly 1500 characters
        // never reaches it and is returned whole.
        if (characters == max_shown_characters) return std::string(shown.substr(0, at)) + " …";
        ++characters;
    }
    return std::string(shown);
}

std::string copy_text(const compute::ResultRow& row) {
    return row.unit.empty() ? row.full : row.full + " " + row.unit;
}

void answer_view(const compute::ComputeResult& result, const app::Palette& palette) {
    // The banner's colour follows the solved flag, not the outcome string.
    ui::label(banner_title(result.outcome), result.solved ? palette.good : palette.bad, banner_size, "bold");
    // An unsolved result shows only its message: no rows, no assumptions and no timing.
    if (!result.solved) {
        ui::label(result.message, palette.text);
        return;
    }
    for (const compute::ResultRow& row : result.rows) {
        {
            // The inner block ends the frame's lifetime before the gap, so the 2-pixel space falls
            // between frames rather than inside one.
            const ui::Framed frame(value_frame(palette));
            value_row(row, palette);
        }
        ui::space(2.0F);
    }
    if (!result.headline.empty()) ui::label(result.headline, palette.muted);
    if (!result.assumptions.empty()) ui::label("Assumes: " + joined(result.assumptions, "; "), palette.muted);
    ui::label(elapsed_text(result.elapsed_ms), palette.muted);
}

}  // namespace torvik::views

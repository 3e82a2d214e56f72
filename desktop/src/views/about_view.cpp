/*
 * Builds the About page from top to bottom: the title, the version, a totals line over the model
 * index, and notes on offline use and keys, with fixed gaps between them. The totals sum the
 * capabilities across every topic of every model and print the sum with thousands separators.
 */
#include "views/about_view.h"

#include <string_view>

#include "app/launch.h"
#include "ui/layout.h"
#include "ui/text.h"

namespace torvik::views {

namespace {

constexpr float title_size = 24.0F;
constexpr float paragraph_gap = 6.0F;
constexpr std::string_view offline_note =
    "Everything is computed on this computer. The app makes no network connection.";
constexpr std::string_view keyboard_note =
    "Keyboard: Ctrl+K search · Enter compute · ↑ ↓ choose a search result · Esc clear the search";

// Returns zero for an empty span or for models without topics.
std::uint64_t capability_count(std::span<const data::IndexModel> models) {
    std::uint64_t total = 0;
    for (const data::IndexModel& model : models) {
        for (const data::IndexTopic& topic : model.topics) total += topic.caps.size();
    }
    return total;
}

}  // namespace

// A comma goes before each digit whose count of remaining digits is a multiple of three. For
// 1234567 that happens at index 1 (6 left) and at index 4 (3 left), giving 1,234,567. Numbers of
// 999 and below get no comma.
std::string group_thousands(std::uint64_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    // Reserves an upper bound of one comma per three digits.
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t index = 0; index < digits.size(); ++index) {
        if (index > 0 && (digits.size() - index) % 3 == 0) grouped += ',';
        grouped += digits[index];
    }
    return grouped;
}

std::string totals_line(std::span<const data::IndexModel> models) {
    const std::string total = group_thousands(capability_count(models));
    // A single model names its topic count and its version. Any other count, zero included, names
    // the number of models instead, e.g. "2 models, 1,500 capabilities."
    if (models.size() == 1) {
        const data::IndexModel& model = models.front();
        return total + " capabilities in " + std::to_string(model.topics.size()) + " topics (model version " +
               model.version + ").";
    }
    return std::to_string(models.size()) + " models, " + total + " capabilities.";
}

void about_view(const app::Palette& palette) {
    ui::label(app::window_title(), palette.accent, title_size, "bold");
    ui::label("Version " + std::string(app::application_version), palette.text);
    ui::label(totals_line(data::family_index()), palette.text);
    // Each gap is 6 pixels measured below the item above.
    ui::space(paragraph_gap);
    ui::label(offline_note, palette.text);
    ui::space(paragraph_gap);
    ui::label(keyboard_note, palette.text, ui::small_size);
}

}  // namespace torvik::views

/*
 * Tests the about view: group_thousands, the totals sentence built from index models, and the
 * texts the view draws, each with its colour and size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/headless_gui.h"
#include "ui/text.h"
#include "views/about_view.h"

namespace torvik::views {
namespace {

TEST(AboutView, GroupThousandsPutsACommaBeforeEachGroupOfThreeDigitsFromTheRight) {
    const struct {
        std::uint64_t count;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {100, "100"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1500000, "1,500,000"},
        {std::numeric_limits<std::uint64_t>::max(), "18,446,744,073,709,551,615"},
    };
    // The largest uint64 case shows that grouping holds over all twenty digits.
    for (const auto& c : cases) EXPECT_EQ(group_thousands(c.count), c.text) << c.count;
}

// A model whose topics list `caps[i]` capabilities each.
data::IndexModel model_with(const char* id, const char* version, const std::vector<std::size_t>& caps) {
    data::IndexModel model;
    model.id = id;
    model.display = id;
    model.version = version;
    for (std::size_t count : caps) {
        data::IndexTopic topic;
        // Topics are named by their position, "topic 0", "topic 1" and so on.
        topic.name = "topic " + std::to_string(model.topics.size());
        // Every capability is the same; only how many a topic has matters.
        for (std::size_t index = 0; index < count; ++index) topic.caps.push_back({"cap", "A capability", "procedure"});
        model.topics.push_back(std::move(topic));
    }
    return model;
}

// One model gives its own capability sum and topic count, with empty topics counted (3 + 2 + 0
// gives 5 in 3 topics), plus its version. Several models give only the model count and the summed
// capabilities (600 + 404 + 0 = 1,004).
TEST(AboutView, TheTotalsNameTheOnlyModelsTopicsAndVersionOrElseCountTheModels) {
    const struct {
        const char* rule;
        std::vector<data::IndexModel> models;
        const char* line;
    } cases[] = {
        {"one model: its own version", {model_with("valmora", "1.0.3", {3, 2, 0})},
         "5 capabilities in 3 topics (model version 1.0.3)."},
        {"one large model", {model_with("valmora", "2.0.0", {1000, 234})},
         "1,234 capabilities in 2 topics (model version 2.0.0)."},
        {"several models",
         {model_with("valmora", "1.0.3", {600}), model_with("other", "0.1", {400, 4}), model_with("third", "9", {})},
         "3 models, 1,004 capabilities."},
        {"no model", {}, "0 models, 0 capabilities."},
    };
    for (const auto& c : cases) EXPECT_EQ(totals_line(c.models), c.line) << c.rule;
}

TEST(AboutView, ShowsTheTitleVersionTotalsAndNotesInTheirStyles) {
    testing::HeadlessGui gui(true);
    const app::Palette palette = app::palette(true);
    // about_view is given only the palette, so the version and totals it shows are not supplied by
    // the test.
    gui.frame_in_window(420.0F, [&] { about_view(palette); });
    const std::vector<ui::DrawnText> expected = {
        {"TORVIK Valmora", palette.accent, 24.0F},
        {"Version 1.2.0", palette.text, ui::body_size},
        {"96 capabilities in 12 topics (model version 1.0.3).", palette.text, ui::body_size},
        {"Everything is computed on this computer. The app makes no network connection.", palette.text, ui::body_size},
        {"Keyboard: Ctrl+K search · Enter compute · ↑ ↓ choose a search result · Esc clear the search", palette.text,
         ui::small_size},
    };
    // Compared in drawing order, each text with its palette colour and size.
    EXPECT_EQ(gui.log().texts(), expected);
}

}  // namespace
}  // namespace torvik::views

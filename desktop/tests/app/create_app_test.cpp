/*
 * Tests create_app, which turns LaunchOptions into an AppState against a GUI context that has no
 * window. Each case checks one part of start-up: the theme is dark only for the exact word, the
 * open option shows a model page only for a known model, an ask option wins over open, the warm-up
 * runs once on its own thread, and the shell clears to its theme's page colour.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/create_app.h"

namespace torvik::app {
namespace {

// A GUI context without a window, as creation meets it, dropped with the test.
class HeadlessGui {
public:
    // A null settings filename keeps the context from writing a settings file.
    HeadlessGui() : context_(ImGui::CreateContext()) { ImGui::GetIO().IniFilename = nullptr; }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;
    ~HeadlessGui() { ImGui::DestroyContext(context_); }
    ImGuiContext& context() { return *context_; }

private:
    ImGuiContext* context_;
};

// Services that only note that the warm-up ran; shared with the detached warm-up thread.
struct WarmUpSeen {
    // An atomic counter because the warm-up thread writes it while the test reads it.
    std::shared_ptr<std::atomic<int>> builds = std::make_shared<std::atomic<int>>(0);
    workers::WorkerServices services() const {
        workers::WorkerServices table;
        table.build_model = [builds = builds] { ++*builds; };
        // Search does nothing; only model building is observed.
        table.search = [](std::string_view, std::size_t) {};
        return table;
    }
};

// By default services that only count the warm-up, so no real model is built.
std::unique_ptr<AppState> created(LaunchOptions options, const workers::WorkerServices& services = WarmUpSeen().services()) {
    static HeadlessGui gui;  // one atlas for all: fonts are installed once per context
    WindowContext window{nullptr, &gui.context(), workers::RepaintHandle()};
    return create_app(std::move(options), window, services);
}

TEST(CreateApp, TheThemeIsDarkOrLightOnlyWhenSaidExactly) {
    const struct {
        std::optional<std::string> theme;
        bool dark;
    } cases[] = {{"dark", true}, {"light", false}, {"Dark", false}, {"DARK", false}, {"", false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(created({.theme = c.theme})->dark, c.dark) << c.theme.value_or("(absent)");
    }
}

TEST(CreateApp, OpenShowsTheOwnModelOrLeavesHome) {
    const struct {
        const char* open;
        const char* page;
    } cases[] = {
        {"valmora", "model"},   {"valmora/", "model"},         {"other", "home"},
        {"other/npv", "home"},  {"Valmora", "home"},           {"valmora/no_such_capability", "home"},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<AppState> app = created({.open = std::string(c.open)});
        const char* page = std::holds_alternative<ModelPage>(app->page) ? "model"
                           : std::holds_alternative<HomePage>(app->page) ? "home"
                                                                         : "capability";
        EXPECT_STREQ(page, c.page) << c.open;
        if (const auto* model = std::get_if<ModelPage>(&app->page)) {
            EXPECT_EQ(model->model, "valmora");
        }
    }
}

TEST(CreateApp, AskWinsOverOpenAndFillsTheAskBox) {
    // A blank question still wins: the page stays home instead of opening the model, no job starts
    // and nothing is being read.
    const std::unique_ptr<AppState> app = created({.open = "valmora", .ask = "   "});
    EXPECT_EQ(app->ask, "   ");
    EXPECT_TRUE(std::holds_alternative<HomePage>(app->page));
    EXPECT_EQ(app->job, 0u);
    EXPECT_FALSE(app->reading);
}

TEST(CreateApp, StartsTheWarmUpOnItsOwnThread) {
    const WarmUpSeen seen;
    const std::unique_ptr<AppState> app = created({}, seen.services());
    // Polls up to 500 times at 2 ms, about a second, for the warm-up thread to run.
    for (int i = 0; i < 500 && *seen.builds == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Exactly one build: creating the app must not start the warm-up twice.
    EXPECT_EQ(*seen.builds, 1);
}

TEST(CreateApp, ClearsToThePageColourOfItsTheme) {
    const ShellApp light(created({.theme = "light"}));
    const ShellApp dark(created({.theme = "dark"}));
    // Only the first and third channels are checked for each theme.
    EXPECT_FLOAT_EQ(light.clear_colour()[0], 0xf5 / 255.0F);
    EXPECT_FLOAT_EQ(light.clear_colour()[2], 0xf8 / 255.0F);
    EXPECT_FLOAT_EQ(dark.clear_colour()[0], 0x12 / 255.0F);
    EXPECT_FLOAT_EQ(dark.clear_colour()[2], 0x17 / 255.0F);
}

}  // namespace
}  // namespace torvik::app

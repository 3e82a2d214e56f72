/*
 * Drives ShellApp one frame at a time without a window. HeadlessGui runs each frame, and
 * KeyEvents, shared with the app, queues GLFW key events that frame() feeds into the toolkit just
 * before update. open() rebuilds the QuietApp and the ShellApp so each case starts at job 0,
 * optionally on the npv worked-example page left uncomputed. The tests check which keys the shell
 * consumes, when Enter computes, how many jobs reach the worker, and the side_panel_width clamp.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "app/page_actions.h"
#include "app/shell_app.h"
#include "support/quiet_app.h"
#include "support/headless_gui.h"

namespace torvik::app {
namespace {

using testing::QuietApp;

// The shell's frame without a window: key events go through the same queue the window uses.
class ShellFrame : public ::testing::Test {
protected:
    void open(bool capability_page_shown) {
        // A fresh QuietApp's state is moved into the app, while quiet_ keeps its jobs list for
        // counting what the worker received.
        quiet_ = QuietApp();
        app_ = std::make_unique<ShellApp>(std::move(quiet_.state), &keys_,
                                          [](std::vector<compute::RenderedFigure>) { return std::vector<FigureTexture>{}; });
        if (capability_page_shown) resolve_capability(state(), "valmora", "npv", false);
    }
    AppState& state() { return app_->state(); }

    void press(int key, int mods = 0) {
        // Both events are queued, but feeding hands over the press and holds the release until the
        // next frame, so one frame sees the key down.
        keys_.push(key, GLFW_PRESS, mods);
        keys_.push(key, GLFW_RELEASE, mods);
    }
    void frame() {
        keys_.feed(gui_.io());
        gui_.frame([&] { app_->update(); });
    }

    testing::HeadlessGui gui_;
    KeyEvents keys_;
    QuietApp quiet_;
    std::unique_ptr<ShellApp> app_;
};

TEST_F(ShellFrame, CtrlKAsksForTheSearchAndNoWidgetSeesTheKey) {
    open(false);
    frame();
    // Control stays held, and the K carries both the Control and Shift flags; the shell takes it
    // before any widget sees it.
    keys_.push(GLFW_KEY_LEFT_CONTROL, GLFW_PRESS, 0);
    press(GLFW_KEY_K, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT);
    frame();
    EXPECT_FALSE(ImGui::IsKeyPressed(GLFW_KEY_K));
    EXPECT_FALSE(state().focus_search);  // the search field took the request
    frame();
    EXPECT_TRUE(ImGui::IsAnyItemActive());
    EXPECT_EQ(state().search, "");
}

TEST_F(ShellFrame, EnterAndCtrlEnterComputeOnlyACapabilityPage) {
    const struct {
        bool capability;
        int mods;
        std::uint64_t jobs;
    } cases[] = {{true, 0, 1}, {true, GLFW_MOD_CONTROL, 1}, {false, 0, 0}, {false, GLFW_MOD_CONTROL, 0}};
    for (const auto& c : cases) {
        open(c.capability);
        frame();
        if (c.mods != 0) keys_.push(GLFW_KEY_LEFT_CONTROL, GLFW_PRESS, 0);
        // The Ctrl case uses keypad Enter, so both Enter keys are covered.
        press(c.mods != 0 ? GLFW_KEY_KP_ENTER : GLFW_KEY_ENTER, c.mods);
        frame();
        if (c.mods != 0) keys_.push(GLFW_KEY_LEFT_CONTROL, GLFW_RELEASE, 0);
        frame();
        frame();
        EXPECT_EQ(state().job, c.jobs) << c.capability << " " << c.mods;
    }
}

TEST_F(ShellFrame, EnterInAFieldComputesOnceThroughTheFormAlone) {
    open(true);
    // Focusing the rate field takes two frames before a field is active. Enter there must be
    // handled by the form alone, so one job is counted, not two.
    state().focus_input = "rate";
    frame();
    frame();
    ASSERT_TRUE(ImGui::IsAnyItemActive());
    press(GLFW_KEY_ENTER);
    frame();
    frame();
    EXPECT_EQ(state().job, 1U);
    EXPECT_EQ(quiet_.jobs->size(), 1U);
}

TEST_F(ShellFrame, APressAndReleaseBetweenTwoFramesAreBothSeen) {
    open(true);
    frame();
    press(GLFW_KEY_ENTER);
    frame();
    EXPECT_EQ(state().job, 1U);
    EXPECT_TRUE(keys_.pending());  // the release waits for the next frame
    frame();
    EXPECT_FALSE(keys_.pending());
    EXPECT_FALSE(gui_.io().KeysDown[GLFW_KEY_ENTER]);
}

TEST_F(ShellFrame, TheAboutWindowShowsWhileAskedFor) {
    open(false);
    state().about_open = true;
    frame();
    EXPECT_TRUE(gui_.drew("About TORVIK Valmora"));
    state().about_open = false;
    frame();
    EXPECT_FALSE(gui_.drew("About TORVIK Valmora"));
}

TEST(SidePanelWidth, StaysWithinItsRangeAndTheWindow) {
    const struct {
        float wanted;
        float window;
        float width;
    } cases[] = {{330, 1320, 330}, {100, 1320, 250}, {900, 1320, 560}, {330, 300, 300}, {330, -5, 0}};
    // The cases show the clamp: 100 rises to 250, 900 falls to 560, a 300-wide window caps 330 at
    // 300, and a negative window gives 0.
    for (const auto& c : cases) EXPECT_EQ(side_panel_width(c.wanted, c.window), c.width) << c.wanted << " " << c.window;
}

}  // namespace
}  // namespace torvik::app

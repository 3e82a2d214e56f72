// The program's window path from the outside: started as a user would start it, its window
// found on the display by its class, checked and closed the way a window manager closes it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/window_display.h"
#include "support/x11_display.h"

namespace {

using namespace std::chrono_literals;
using namespace torvik::testing;

constexpr const char* program = TORVIK_PROGRAM;

// One test drops the display, the other needs one (and skips without it).
class WindowProgram : public ::testing::Test {
protected:
    void SetUp() override { await_display(); }
};

TEST_F(WindowProgram, WithoutADisplaySaysWhyInTheWindowSystemsWordsAndExitsOne) {
    Child child(program, {"--theme", "dark"}, {"DISPLAY", "WAYLAND_DISPLAY"});
    const Finished finished = child.wait(30s);
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.out, "");
    EXPECT_EQ(finished.err, "TORVIK could not open its window: X11: The DISPLAY environment variable is missing\n");
}

TEST_F(WindowProgram, OpensItsWindowAndExitsZeroWhenTheUserClosesIt) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    const DisplayHandle display(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_NE(display, nullptr);

    const ShownProgram shown = start_shown(display.get(), [] {
        return std::make_unique<Child>(program, std::vector<std::string>{"--theme", "light"}, std::vector<std::string>{});
    });
    Child& child = *shown.child;
    const std::optional<Window> window = shown.window;
    ASSERT_TRUE(window) << "no window of class " << app_id << " appeared; " << child.wait(1s).err;

    EXPECT_EQ(utf8_property(display.get(), *window, "_NET_WM_NAME"), "TORVIK Valmora");

    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display.get(), *window, &attributes));
    EXPECT_EQ(attributes.width, 1320);
    EXPECT_EQ(attributes.height, 860);

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display.get(), *window, &hints, &supplied));
    ASSERT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 760);
    EXPECT_EQ(hints.min_height, 520);

    // The icon: width, height, then one ARGB pixel per item.
    const std::vector<unsigned long> icon = cardinal_property(display.get(), *window, "_NET_WM_ICON");
    ASSERT_EQ(icon.size(), 2u + 256u * 256u);
    EXPECT_EQ(icon[0], 256u);
    EXPECT_EQ(icon[1], 256u);
    EXPECT_EQ(icon[2 + 128 * 256 + 30] & 0xffffffffu, 0xffe0306fu);

    ask_to_close(display.get(), *window);
    const Finished finished = child.wait(30s);
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(finished.out, "");
    EXPECT_EQ(finished.err, "");
}

}  // namespace

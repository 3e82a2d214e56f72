/*
 * Tests that log_text notes a text only in the log attached to the current ImGui context, and that
 * hex_colour writes a colour as "#" and lower-case hex.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "support/headless_gui.h"
#include "ui/text_log.h"

namespace torvik::ui {
namespace {

TEST(TextLog, WritesToTheCurrentContextsLogOnly) {
    testing::HeadlessGui first;
    testing::HeadlessGui second;
    ImGui::SetCurrentContext(&first.context());
    log_text("one", {1, 2, 3}, 12.0F);
    ImGui::SetCurrentContext(&second.context());
    // With a null log attached, log_text on this context notes nothing.
    attach_text_log(second.context(), nullptr);
    log_text("two", {1, 2, 3}, 12.0F);  // no log: nothing noted, nothing fails
    EXPECT_EQ(first.log().texts(), (std::vector<DrawnText>{{"one", {1, 2, 3}, 12.0F}}));
    EXPECT_TRUE(second.log().texts().empty());
}

TEST(TextLog, ColoursAreWrittenAsLowerCaseHex) {
    EXPECT_EQ(hex_colour({0xAB, 0x0C, 0x01}), "#ab0c01");
    EXPECT_EQ(hex_colour({0xFF, 0xFF, 0xFF}), "#ffffff");
}

}  // namespace
}  // namespace torvik::ui

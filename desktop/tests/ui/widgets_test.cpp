/*
 * Tests the link, button and text_field widgets by driving a HeadlessGui through successive frames
 * with mouse and key state set in its io, then checking what each widget returns and what text it
 * logs. click_through places the pointer on a widget after one frame has located it, then presses
 * and releases there over three more frames. The field tests read the log after a single frame,
 * and the Enter test steps through a table of frames, each with its own keys, focus request and
 * expected answer.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <array>
#include <string>
#include <vector>

#include <imgui.h>

#include "support/headless_gui.h"
#include "ui/widgets.h"

namespace torvik::ui {
namespace {

constexpr app::Rgb ink{0x1d, 0x1b, 0x26};
constexpr app::Rgb faint{0x6b, 0x68, 0x78};
constexpr app::Rgb accent{0xe0, 0x30, 0x6f};

// The middle of the last item's rectangle, used as the pointer target.
ImVec2 centre_of_last_item() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return {(min.x + max.x) / 2.0F, (min.y + max.y) / 2.0F};
}

// A press and a release over the centre of what `draw` draws: whether `draw` answered true in
// each of the frames (found, pointer over it, pressed, released).
template <class Draw>
std::array<bool, 4> click_through(testing::HeadlessGui& gui, Draw draw) {
    std::array<bool, 4> answers{};
    ImVec2 centre;
    gui.frame_in_window(400.0F, [&] {
        // This first frame only locates the widget; the pointer has not been moved yet.
        answers[0] = draw();
        centre = centre_of_last_item();
    });
    // The pointer can only be placed once the first frame has drawn the widget and given its
    // position.
    gui.io().MousePos = centre;
    for (std::size_t frame = 1; frame < answers.size(); ++frame) {
        // The button is held only in frame 2, so frame 2 is the press and frame 3 the release.
        gui.io().MouseDown[0] = frame == 2;
        gui.frame_in_window(400.0F, [&] { answers[frame] = draw(); });
    }
    return answers;
}

TEST(Widgets, ALinkAnswersThePressAndTheButtonTheRelease) {
    testing::HeadlessGui gui;
    EXPECT_EQ(click_through(gui, [] { return link("See the derivation", accent); }),
              (std::array{false, false, true, false}));
    EXPECT_TRUE(gui.drew("See the derivation", accent));
    const ButtonLook look{.text_colour = ink, .fill = accent, .min_width = 120.0F};
    // The button answers true on the release frame instead.
    EXPECT_EQ(click_through(gui, [&] { return button("Compute", look); }), (std::array{false, false, false, true}));
    // Though four frames drew the button, the log holds a single entry, the label in text_colour
    // at button_size.
    EXPECT_EQ(gui.log().texts(), (std::vector<DrawnText>{{"Compute", ink, button_size}}));
}

TEST(Widgets, ADisabledButtonNeverClicksButIsStillDrawn) {
    testing::HeadlessGui gui;
    const ButtonLook look{.text_colour = ink};
    // All four frames answer false for a disabled button.
    EXPECT_EQ(click_through(gui, [&] { return button("Compute", look, false); }), (std::array<bool, 4>{}));
    EXPECT_TRUE(gui.drew("Compute", ink));
}

TEST(Widgets, AButtonIsAtLeastItsMinimumSizeAndAsWideAsItSays) {
    testing::HeadlessGui gui;
    // The narrow look's 10 is less than the label needs, so the width comes from the label, and
    // its 40 sets the height. The wide look's 300 sets the width.
    const ButtonLook narrow{.text_colour = ink, .min_width = 10.0F, .min_height = 40.0F};
    const ButtonLook wide{.text_colour = ink, .min_width = 300.0F};
    for (const ButtonLook& look : {narrow, wide}) {
        ImVec2 size;
        gui.frame_in_window(400.0F, [&] {
            button("Compute", look);
            size = ImGui::GetItemRectSize();
        });
        // button_width predicts exactly the width the drawn button takes.
        EXPECT_FLOAT_EQ(size.x, button_width("Compute", look));
        EXPECT_GE(size.x, look.min_width);
        EXPECT_GE(size.y, look.min_height);
    }
}

TEST(Widgets, AFieldLogsItsTextOrWhenEmptyItsHint) {
    struct Case {
        std::string text;
        bool monospace;
        DrawnText logged;
    };
    // An empty field logs its hint in hint_colour, and monospace chooses monospace_size over
    // body_size for either text.
    const Case cases[] = {
        {"", true, {"rate", faint, monospace_size}},
        {"0.05", true, {"0.05", ink, monospace_size}},
        {"", false, {"rate", faint, body_size}},
    };
    testing::HeadlessGui gui;
    for (Case entry : cases) {
        const FieldLook look{.hint = "rate", .width = 120.0F, .text_colour = ink, .hint_colour = faint,
                             .monospace = entry.monospace};
        gui.frame_in_window(400.0F, [&] { text_field("r", entry.text, look); });
        EXPECT_EQ(gui.log().texts(), std::vector<DrawnText>{entry.logged}) << entry.text;
    }
}

// Enter confirms only on the frame it takes the keyboard from the field; leaving it by a click
// elsewhere, or Enter while it is not being edited, confirms nothing.
TEST(Widgets, AFieldReportsLeavingWithEnterOnThatFrameOnly) {
    testing::HeadlessGui gui;
    // Maps ImGui's Enter keys to the GLFW key codes that the frames set in KeysDown.
    gui.io().KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
    gui.io().KeyMap[ImGuiKey_KeyPadEnter] = GLFW_KEY_KP_ENTER;
    std::string text = "0.05";
    const FieldLook look{.hint = "rate", .width = 120.0F, .text_colour = ink, .hint_colour = faint};
    struct Frame {
        bool focus;
        int key;  // held down during the frame, 0 for none
        bool mouse_down_elsewhere;
        bool left_with_enter;
    };
    const Frame frames[] = {
        {true, 0, false, false},                    // focus asked for
        {false, 0, false, false},                   // being edited
        {false, GLFW_KEY_KP_ENTER, false, true},    // Enter
        {false, GLFW_KEY_KP_ENTER, false, false},   // still held
        {false, 0, false, false},
        {true, 0, false, false},                    // edited again
        {false, 0, false, false},
        {false, 0, true, false},                    // left by a click elsewhere
        {false, GLFW_KEY_ENTER, false, false},      // Enter with nothing being edited
    };
    // Well to the right of the 120-wide field, so pressing the mouse here is a click away from it.
    gui.io().MousePos = {380.0F, 600.0F};
    for (std::size_t index = 0; index < std::size(frames); ++index) {
        const Frame& frame = frames[index];
        // Both Enter keys are set on every frame, so a key is released as soon as a frame no
        // longer lists it.
        gui.io().KeysDown[GLFW_KEY_ENTER] = frame.key == GLFW_KEY_ENTER;
        gui.io().KeysDown[GLFW_KEY_KP_ENTER] = frame.key == GLFW_KEY_KP_ENTER;
        gui.io().MouseDown[0] = frame.mouse_down_elsewhere;
        FieldEvents events;
        // A true focus asks the field to take the keyboard on that frame.
        gui.frame_in_window(400.0F, [&] { events = text_field("r", text, look, frame.focus); });
        EXPECT_EQ(events.left_with_enter, frame.left_with_enter) << "frame " << index;
    }
}

}  // namespace
}  // namespace torvik::ui

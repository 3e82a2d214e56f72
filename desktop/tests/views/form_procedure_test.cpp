/*
 * Tests the procedure form view drawn in a headless GUI: the column count it picks for a width,
 * its heading and help line, one row per input with an editor that fits the input's type, the Find
 * box for a chosen target, and the Compute and Reset bar. Pages come either from the "npv"
 * capability form or are built by hand, as in ohm_page. FormFrame draws one frame at a time,
 * merges any compute or restore request into `asked`, and drops the one-frame focus request. Text
 * checks read the GUI's log of drawn texts. Click tests find the Compute button by its dark-theme
 * fill and send pointer input through testing::click, which redraws through the FormFrame.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/palette.h"
#include "compute/capability_form.h"
#include "lib/model.h"
#include "support/headless_gui.h"
#include "ui/text.h"
#include "ui/text_log.h"
#include "views/click_support.h"
#include "views/procedure_form.h"

namespace torvik::views {
namespace {

using testing::HeadlessGui;

// Width of the window every frame is drawn in; the Enter test also clicks just inside its right
// edge to leave a field.
constexpr float card_width = 900.0F;

// The cases set one column per 330 of width, clamped to one through three. 659 is under 2 × 330,
// so one column; 660 gives exactly two; 990 gives three. Zero, negatives, NaN and minus infinity
// fall to one, and infinity stops at three.
TEST(FormColumns, OneColumnPer330AtLeastOneAndAtMostThree) {
    const struct {
        float width;
        int columns;
    } cases[] = {
        {0.0F, 1},    {-5.0F, 1},   {329.0F, 1},  {659.0F, 1},   {660.0F, 2},
        {989.0F, 2},  {990.0F, 3},  {2000.0F, 3}, {std::numeric_limits<float>::quiet_NaN(), 1},
        {std::numeric_limits<float>::infinity(), 3}, {-std::numeric_limits<float>::infinity(), 1},
    };
    // The width is streamed on failure so the failing case is named.
    for (const auto& c : cases) EXPECT_EQ(form_columns(c.width), c.columns) << c.width;
}

// If no "npv" form is found, the EXPECT fails but the request stays default-built, so the later
// checks run on an empty request instead of crashing.
app::CapabilityPage npv_page() {
    app::CapabilityPage page;
    page.key = "npv";
    page.title = "Net present value";
    page.model = &valmora::model_entry;
    std::optional<compute::CapabilityForm> form = compute::capability_form("npv");
    EXPECT_TRUE(form);
    if (form) page.request = std::move(*form);
    return page;
}

// `value` is the text already in the input's entry; empty means nothing typed yet.
compute::FormField input(std::string_view name, std::string_view type, bool required = true,
                         std::string_view value = "") {
    compute::FormField field;
    field.name = name;
    field.type = type;
    field.required = required;
    field.value_entry = value;
    return field;
}

// A number input that also carries a meaning, a base unit, and the text shown in its unit entry.
compute::FormField quantity(std::string_view name, std::string_view meaning, std::string_view unit,
                            std::string_view value, std::string_view unit_entry, bool required = true) {
    compute::FormField field = input(name, "number", required, value);
    field.meaning = meaning;
    field.base_unit = unit;
    field.unit_entry = unit_entry;
    return field;
}

// V = I R with I to find: units on two inputs, none on the optional third.
app::CapabilityPage ohm_page() {
    app::CapabilityPage page;
    page.key = "ohm";
    page.model = &valmora::model_entry;
    page.request.key = "ohm";
    page.request.choose_target = true;
    page.request.target = "i";
    page.request.example_target = "i";
    page.request.fields = {
        quantity("v", "the voltage", "V", "12", "V"),
        quantity("i", "electric current", "A", "", "A"),
        quantity("r", "the resistance", "", "4", "ohm", false),
    };
    return page;
}

// Passed to testing::click as the redraw, so clicks and keys reach the same page, palette and
// accumulated requests. It holds the page by reference, so a test's changes between frames, such
// as the target or `computing`, show in the next frame.
struct FormFrame {
    HeadlessGui& gui;
    app::CapabilityPage& page;
    app::Palette palette;
    std::optional<std::string> focus_input;
    FormRequests asked;  // what any frame so far asked for

    void operator()() {
        gui.frame_in_window(card_width, [&] {
            FormRequests requests;
            procedure_form(page, palette, focus_input, requests);
            // Requests are OR-ed because a click spans several frames; a request raised in any one
            // of them must survive the frames after it.
            asked.compute = asked.compute || requests.compute;
            asked.restore = asked.restore || requests.restore;
        });
        focus_input.reset();  // taken for one frame
    }
};

// Unlike gui.drew, this also matches the text's size, which tells the body-size "Find" label apart
// from other texts with the same words.
bool drew(const HeadlessGui& gui, std::string_view text, app::Rgb colour, float size) {
    return std::ranges::any_of(gui.log().texts(), [&](const ui::DrawnText& drawn) {
        return drawn.text == text && drawn.colour == colour && drawn.size == size;
    });
}

TEST(ProcedureForm, TheNpvFormShowsItsHeadingInputsAndBar) {
    HeadlessGui gui;
    app::CapabilityPage page = npv_page();
    // An untouched copy, used to show that drawing left the request unchanged.
    const app::CapabilityPage before = npv_page();
    FormFrame draw{gui, page, app::palette(false), std::nullopt, {}};
    draw();
    const app::Palette& palette = draw.palette;
    ASSERT_FALSE(gui.log().texts().empty());
    EXPECT_EQ(gui.log().texts().front(), (ui::DrawnText{"Compute", palette.text, 17.0F}));
    EXPECT_TRUE(drew(gui, "Fill in the inputs (prefilled with a worked example), then press Compute.", palette.muted,
                     ui::small_size));
    EXPECT_FALSE(gui.drew("Find"));
    for (const compute::FormField& field : page.request.fields) {
        EXPECT_TRUE(gui.drew(field.name, palette.accent)) << field.name;
        EXPECT_TRUE(gui.drew(field.value_entry)) << field.name;
        // The model's quantities are pure numbers: no unit field.
        EXPECT_FALSE(gui.drew("1")) << field.name;
    }
    // The Compute label is drawn in white on its filled button.
    EXPECT_TRUE(gui.drew("Compute", app::Rgb{0xff, 0xff, 0xff}));
    EXPECT_TRUE(gui.drew("Reset", palette.text));
    EXPECT_EQ(gui.log().texts().back(),
              (ui::DrawnText{"Runs on this computer, offline.", palette.muted, ui::body_size}));
    // Drawing changes nothing and asks for nothing.
    EXPECT_EQ(page.request, before.request);
    EXPECT_FALSE(draw.asked.compute);
    EXPECT_FALSE(draw.asked.restore);
}

TEST(ProcedureForm, TheQuantityToFindHasNoRowButStaysInTheFindBox) {
    HeadlessGui gui;
    app::CapabilityPage page = ohm_page();
    FormFrame draw{gui, page, app::palette(false), std::nullopt, {}};
    draw();
    const app::Palette& palette = draw.palette;
    EXPECT_TRUE(gui.drew(
        "Choose the quantity to find, fill in the others (any unit of the right kind), then press Compute.",
        palette.muted));
    EXPECT_TRUE(drew(gui, "Find", palette.text, ui::body_size));
    EXPECT_TRUE(gui.drew("i — electric current"));
    EXPECT_TRUE(gui.drew("v", palette.accent));
    // "i" is the target, so it gets no accent-coloured row label; it shows only in the Find box as
    // "name — meaning".
    EXPECT_FALSE(gui.drew("i", palette.accent));
    EXPECT_TRUE(gui.drew("the resistance (optional)", palette.muted));
    EXPECT_TRUE(gui.drew("V"));     // v's unit field
    // r's base unit is empty, so its unit entry "ohm" is never drawn, even though unit_entry is
    // set.
    EXPECT_FALSE(gui.drew("ohm"));  // r's kind has no unit: no unit field

    // A target naming no input is shown as it is, and every input keeps its row.
    page.request.target = "power";
    draw();
    EXPECT_TRUE(gui.drew("power"));
    // With a target that matches no field, i's row and its unit "A" come back.
    EXPECT_TRUE(gui.drew("i", palette.accent));
    EXPECT_TRUE(gui.drew("A"));

    // No target: an empty selection.
    page.request.target.reset();
    draw();
    EXPECT_FALSE(gui.drew("i — electric current"));
    EXPECT_TRUE(gui.drew("i", palette.accent));
}

TEST(ProcedureForm, EditorsFollowTheInputsType) {
    compute::FormField timing = input("timing", "choice", false);
    timing.choices = {"ordinary", "due"};
    // Boolean placeholders depend on `required`, and a filled value replaces the placeholder.
    // "leave empty for the default" appears only for an optional number with no value; the
    // optional matrix shows its example instead.
    const struct {
        compute::FormField field;
        std::vector<std::string_view> drawn;
        std::vector<std::string_view> not_drawn;
    } cases[] = {
        {input("flag", "boolean", true), {"— choose —"}, {"— default —"}},
        {input("flag", "boolean", false), {"— default —"}, {"— choose —"}},
        {input("flag", "boolean", true, "false"), {"false"}, {"— choose —"}},
        {timing, {"— default —"}, {"ordinary", "due"}},  // the list stays closed
        {input("flows", "vector"), {"e.g. 1, 2, 3"}, {}},
        {input("grid", "matrix", false), {"e.g. [[1, 2], [3, 4]]"}, {"leave empty for the default"}},
        {input("rate", "number", false), {"leave empty for the default"}, {}},
        {input("rate", "number", true), {}, {"leave empty for the default"}},
        {input("rate", "number", false, "0.1"), {"0.1"}, {"leave empty for the default"}},
    };
    // A single GUI serves every case. The not_drawn checks only hold because the log keeps just
    // the latest frame: case one draws "— choose —", and case two must not find it.
    HeadlessGui gui;
    for (const auto& c : cases) {
        app::CapabilityPage page;
        page.key = "test";
        page.request.fields = {c.field};
        FormFrame draw{gui, page, app::palette(false), std::nullopt, {}};
        draw();
        // Labels failure messages with the case's input name and type.
        const std::string label = c.field.name + " " + c.field.type;
        for (std::string_view text : c.drawn) EXPECT_TRUE(gui.drew(text)) << label << ": " << text;
        for (std::string_view text : c.not_drawn) EXPECT_FALSE(gui.drew(text)) << label << ": " << text;
    }
}

// The Compute button's fill is its own in the dark theme (in the light one it is the accent).
std::optional<testing::Area> compute_button() { return testing::filled_area({0xe0, 0x30, 0x6f}); }

TEST(ProcedureForm, ComputeAndResetAreAskedByAClick) {
    // The dark palette is used so that compute_button's fill colour matches the button.
    HeadlessGui gui(true);
    app::CapabilityPage page = npv_page();
    FormFrame draw{gui, page, app::palette(true), std::nullopt, {}};
    draw();
    const std::optional<testing::Area> compute = compute_button();
    ASSERT_TRUE(compute);
    // The rounded corners' vertices come from the C library's sine and cosine, whose last bits
    // differ between machines: the box is held to the pixel, not to its last bit.
    EXPECT_GE(compute->max.x - compute->min.x, 108.5F);
    EXPECT_GE(compute->max.y - compute->min.y, 28.5F);

    // The click lands on the button's centre.
    testing::click(gui, compute->centre(), draw);
    EXPECT_TRUE(draw.asked.compute);
    EXPECT_FALSE(draw.asked.restore);

    // Reset stands right of Compute.
    draw.asked = {};
    // 30 units past Compute's right edge, at its mid height, is where Reset is expected.
    testing::click(gui, {compute->max.x + 30.0F, compute->centre().y}, draw);
    EXPECT_TRUE(draw.asked.restore);
    EXPECT_FALSE(draw.asked.compute);
}

TEST(ProcedureForm, WhileComputingComputeIsDisabledAndResetIsNot) {
    HeadlessGui gui(true);
    app::CapabilityPage page = npv_page();
    FormFrame draw{gui, page, app::palette(true), std::nullopt, {}};
    draw();
    const std::optional<testing::Area> compute = compute_button();  // found while it is enabled
    ASSERT_TRUE(compute);
    // Set only after the button's area is known; from the next frame on Compute is drawn disabled,
    // and a click on it must raise no compute.
    page.computing = true;
    testing::click(gui, compute->centre(), draw);
    EXPECT_FALSE(draw.asked.compute);
    testing::click(gui, {compute->max.x + 30.0F, compute->centre().y}, draw);
    EXPECT_TRUE(draw.asked.restore);
}

TEST(ProcedureForm, EnterInAFieldComputesButLeavingItOtherwiseDoesNot) {
    HeadlessGui gui;
    gui.io().KeyMap[ImGuiKey_Enter] = 257;  // the window's Enter key code
    app::CapabilityPage page = npv_page();
    // Asks the form to focus the "rate" input; FormFrame clears the request after one frame.
    FormFrame draw{gui, page, app::palette(false), "rate", {}};
    for (int i = 0; i < 3; ++i) draw();  // the focus request takes hold
    gui.io().AddInputCharacter('5');
    draw();
    // Reads the npv form's first field to see whether the typed character landed.
    EXPECT_NE(page.request.fields[0].value_entry.find('5'), std::string::npos);  // the typing reached the field
    EXPECT_FALSE(draw.asked.compute);

    // Clicking elsewhere leaves the field without asking.
    testing::click(gui, {card_width - 5.0F, gui.io().DisplaySize.y - 5.0F}, draw);
    draw();
    EXPECT_FALSE(draw.asked.compute);

    // Enter does ask, after the field is focused again.
    draw.focus_input = "rate";
    for (int i = 0; i < 3; ++i) draw();
    // Enter is held for one frame and released in the next, so both the press and the release fall
    // inside drawn frames.
    gui.io().KeysDown[257] = true;
    draw();
    gui.io().KeysDown[257] = false;
    draw();
    EXPECT_TRUE(draw.asked.compute);
    EXPECT_FALSE(draw.asked.restore);
}

}  // namespace
}  // namespace torvik::views

/*
 * Tests the ui layout helpers Framed, EqualColumns, FlowRow and space by running frames in a
 * headless GUI window 400 wide and reading back item rectangles, available content widths and the
 * cursor. Measurements are captured inside the frame lambda and compared after it returns. The
 * Framed test also walks the finished frame's draw data through first_drawn, to check that each
 * background is emitted before what it holds. Each test builds its own HeadlessGui, so no GUI
 * state carries from one test to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "support/headless_gui.h"
#include "ui/layout.h"
#include "ui/text.h"

namespace torvik::ui {
namespace {

// Four distinct colours, so first_drawn can tell each one's first triangle apart from the others.
constexpr app::Rgb outer_fill{10, 20, 30};
constexpr app::Rgb outer_stroke{25, 35, 45};
constexpr app::Rgb inner_fill{40, 50, 60};
constexpr app::Rgb ink{70, 80, 90};

// Where a colour is first drawn in the frame, in drawing order (the order of the triangles, not
// of the vertices, which channels share); -1 when it is not.
long first_drawn(app::Rgb colour) {
    // Vertices carry packed ImU32 colours; only a vertex drawn with full alpha matches.
    const ImU32 packed = IM_COL32(colour.r, colour.g, colour.b, 255);
    // Reads the draw data of the last frame the GUI finished, so it is only meaningful after a
    // frame has run.
    const ImDrawData& data = *ImGui::GetDrawData();
    // Counts index elements across every list and command in turn, so a smaller position means
    // drawn earlier in the whole frame.
    long position = 0;
    for (int list_index = 0; list_index < data.CmdListsCount; ++list_index) {
        const ImDrawList& list = *data.CmdLists[list_index];
        for (const ImDrawCmd& command : list.CmdBuffer) {
            for (unsigned int element = 0; element < command.ElemCount; ++element, ++position) {
                // A command addresses its indices from IdxOffset and adds VtxOffset to each index
                // to reach the vertex, as ImGui draw commands do.
                const ImDrawIdx index = list.IdxBuffer[static_cast<int>(command.IdxOffset + element)];
                if (list.VtxBuffer[static_cast<int>(command.VtxOffset + index)].col == packed) return position;
            }
        }
    }
    return -1;
}

TEST(Framed, NestsDrawsBehindItsContentAndSizesToIt) {
    testing::HeadlessGui gui;
    // The inner padding is left, right, top, bottom: 16 + 12 across and 10 above, 14 below, as the
    // expectations below use them.
    const FrameLook outer{.inner = {16.0F, 12.0F, 10.0F, 14.0F}, .fill = outer_fill, .stroke = outer_stroke};
    const FrameLook inner{.inner = {10.0F, 10.0F, 5.0F, 5.0F}, .rounding = 6.0F, .fill = inner_fill};
    float outer_content_width = 0.0F;
    float inner_content_width = 0.0F;
    ImVec2 window_origin;
    ImRect inner_box;
    ImRect outer_box;
    ImVec2 cursor_after;
    gui.frame_in_window(400.0F, [&] {
        window_origin = ImGui::GetCursorScreenPos();
        {
            Framed frame(outer);
            // The outer frame leaves 400 − 16 − 12 = 372 for its content.
            outer_content_width = ImGui::GetContentRegionAvail().x;
            {
                Framed nested(inner);
                // The nested frame takes another 10 + 10, leaving 352.
                inner_content_width = ImGui::GetContentRegionAvail().x;
                label("inside", ink);
                ImGui::Dummy({50.0F, 30.0F});
            }
            // Once the nested frame closes it is the last item, so this rectangle is the whole
            // inner frame.
            inner_box = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
        }
        outer_box = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
        cursor_after = ImGui::GetCursorScreenPos();
        EXPECT_FLOAT_EQ(ImGui::GetContentRegionAvail().x, 400.0F);  // given back
    });
    EXPECT_FLOAT_EQ(outer_content_width, 400.0F - 28.0F);
    EXPECT_FLOAT_EQ(inner_content_width, 400.0F - 28.0F - 20.0F);

    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // Inner height is the top pad 5, the label's line advance (body_size plus item spacing,
    // floored), the 30-high dummy and the bottom pad 5.
    const float inner_height = 5.0F + std::floor(body_size + spacing) + 30.0F + 5.0F;
    EXPECT_FLOAT_EQ(inner_box.Min.x, window_origin.x + 16.0F);
    EXPECT_FLOAT_EQ(inner_box.Min.y, window_origin.y + 10.0F);
    // The inner frame spans the outer content width of 372 instead of shrinking to the 50-wide
    // dummy.
    EXPECT_FLOAT_EQ(inner_box.GetWidth(), 400.0F - 28.0F);
    EXPECT_FLOAT_EQ(inner_box.GetHeight(), inner_height);
    EXPECT_FLOAT_EQ(outer_box.Min.x, window_origin.x);
    EXPECT_FLOAT_EQ(outer_box.Min.y, window_origin.y);
    EXPECT_FLOAT_EQ(outer_box.GetWidth(), 400.0F);
    // The outer frame adds its own top 10 and bottom 14 around the inner frame.
    EXPECT_FLOAT_EQ(outer_box.GetHeight(), 10.0F + inner_height + 14.0F);
    // The finished frame counts as one item, so the cursor lands one item spacing below its
    // bottom.
    EXPECT_FLOAT_EQ(cursor_after.y, outer_box.Max.y + spacing);

    // Each frame's background, fill then stroke, comes before what it holds.
    const long outer_at = first_drawn(outer_fill);
    // Asserted first so that a fill never drawn (−1) fails instead of slipping through the
    // less-than checks.
    ASSERT_GE(outer_at, 0);
    EXPECT_LT(outer_at, first_drawn(outer_stroke));
    EXPECT_LT(first_drawn(outer_stroke), first_drawn(inner_fill));
    EXPECT_LT(first_drawn(inner_fill), first_drawn(ink));
    EXPECT_TRUE(gui.drew("inside", ink));
}

TEST(EqualColumns, ShareTheWidthEquallyEdgeToEdge) {
    testing::HeadlessGui gui;
    std::vector<float> lefts;
    std::vector<float> widths;
    float window_left = 0.0F;
    float framed_width = 0.0F;
    gui.frame_in_window(400.0F, [&] {
        window_left = ImGui::GetCursorScreenPos().x;
        EqualColumns columns("three", 3);
        for (int index = 0; index < 3; ++index) {
            columns.column(index);
            lefts.push_back(ImGui::GetCursorScreenPos().x);
            widths.push_back(ImGui::GetContentRegionAvail().x);
            label("column", ink);
        }
        const Framed frame({.inner = {10.0F, 10.0F, 0.0F, 0.0F}, .fill = inner_fill});
        framed_width = ImGui::GetContentRegionAvail().x;  // a frame in the last column spans it
    });
    // A frame with 10 on each side inside the last column leaves that column's width less 20.
    EXPECT_FLOAT_EQ(framed_width, widths.back() - 20.0F);
    ASSERT_EQ(widths.size(), 3U);
    EXPECT_FLOAT_EQ(lefts.front(), window_left);
    // Within a pixel, the last column ends at the window's right edge.
    EXPECT_NEAR(lefts.back() + widths.back(), window_left + 400.0F, 1.0F);
    for (const float width : widths) EXPECT_NEAR(width, widths.front(), 1.0F);
    // Neighbouring columns are separated by exactly one item spacing.
    EXPECT_NEAR(lefts[1] - (lefts[0] + widths[0]), ImGui::GetStyle().ItemSpacing.x, 1.0F);
    // One logged text per column; the frame adds none.
    EXPECT_EQ(gui.log().texts().size(), 3U);
}

TEST(FlowRow, KeepsItemsBesideEachOtherUntilOneDoesNotFit) {
    testing::HeadlessGui gui;
    std::vector<ImVec2> corners;
    gui.frame_in_window(400.0F, [&] {
        FlowRow row;
        // In a 400-wide row, 150 + spacing + 150 fits, a third 150 would not, and 60 fits beside
        // the wrapped third item.
        for (const float width : {150.0F, 150.0F, 150.0F, 60.0F}) {
            row.next(width);
            ImGui::Dummy({width, 20.0F});
            corners.push_back(ImGui::GetItemRectMin());
        }
    });
    ASSERT_EQ(corners.size(), 4U);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    EXPECT_FLOAT_EQ(corners[1].x, corners[0].x + 150.0F + spacing);
    EXPECT_FLOAT_EQ(corners[1].y, corners[0].y);
    EXPECT_EQ(corners[2].x, corners[0].x);
    EXPECT_GT(corners[2].y, corners[0].y);
    EXPECT_FLOAT_EQ(corners[3].x, corners[2].x + 150.0F + spacing);
    EXPECT_FLOAT_EQ(corners[3].y, corners[2].y);
}

TEST(Space, IsTheWholeGapBetweenTwoItems) {
    testing::HeadlessGui gui;
    // A zero gap is included: the two items must then touch, so space adds no item spacing of its
    // own.
    for (const float gap : {0.0F, 2.0F, 4.0F, 16.0F}) {
        float first_bottom = 0.0F;
        float second_top = 0.0F;
        gui.frame_in_window(400.0F, [&] {
            ImGui::Dummy({10.0F, 20.0F});
            first_bottom = ImGui::GetItemRectMax().y;
            space(gap);
            ImGui::Dummy({10.0F, 20.0F});
            second_top = ImGui::GetItemRectMin().y;
        });
        EXPECT_FLOAT_EQ(second_top - first_bottom, gap);
    }
}

}  // namespace
}  // namespace torvik::ui

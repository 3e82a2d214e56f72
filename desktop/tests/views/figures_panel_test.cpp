/*
 * Tests the figures panel in three layers. Pure sizing comes first: figure_display_size and
 * figures_per_row. Drawing in a headless gui comes next: the section heading, the one- or
 * two-column card grid, the message for a figure without pixels, and a centred picture. Last, with
 * a hidden GLFW window and an OpenGL 3.2 core context, it checks the textures upload_figures
 * makes: their pixels, sampling parameters, labels and ownership. text_starts and image_bounds
 * read ImGui's draw data from the last frame, finding text runs by colour and a picture by its
 * texture handle. WindowFigures tests skip through WindowTest when no display is available.
 */
#include "views/figures_panel.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GL/glext.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/upload_figures.h"
#include "support/headless_gui.h"
#include "support/window_display.h"
#include "ui/text.h"

namespace torvik::views {
namespace {

using testing::HeadlessGui;

// The message expected in place of a picture when a figure has no texture.
constexpr const char* could_not_draw = "This figure could not be drawn.";

// The record has no texture or raster, only slug, title and caption, so figure_cell takes its
// no-pixels path for it.
app::FigureTexture figure(const char* title, const char* caption = "") {
    app::FigureTexture texture;
    texture.slug = "npv-live-1";
    texture.title = title;
    texture.caption = caption;
    return texture;
}

// Where each run of text drawn in `colour` starts, top to bottom and left to right: glyphs
// less than two lines apart share a line, and a wide gap on a line starts a new run.
std::vector<ImVec2> text_starts(app::Rgb colour) {
    // Text is drawn as opaque vertices in the wanted colour, so every glyph corner in that colour
    // is collected.
    const ImU32 wanted = IM_COL32(colour.r, colour.g, colour.b, 255);
    std::vector<ImVec2> corners;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int list = 0; list < data->CmdListsCount; ++list) {
        for (const ImDrawVert& vertex : data->CmdLists[list]->VtxBuffer) {
            if (vertex.col == wanted) corners.push_back(vertex.pos);
        }
    }
    // Sorting by y makes each line's first vertex its topmost, so the 30-point test below is
    // measured from the line's top.
    std::ranges::sort(corners, [](ImVec2 a, ImVec2 b) { return a.y < b.y; });
    std::vector<std::vector<ImVec2>> lines;
    for (const ImVec2 corner : corners) {
        if (lines.empty() || corner.y - lines.back().front().y > 30.0F) lines.emplace_back();
        lines.back().push_back(corner);
    }
    std::vector<ImVec2> starts;
    for (std::vector<ImVec2>& line : lines) {
        std::ranges::sort(line, [](ImVec2 a, ImVec2 b) { return a.x < b.x; });
        const float top = std::ranges::min(line, {}, &ImVec2::y).y;
        float right = -std::numeric_limits<float>::infinity();
        for (const ImVec2 corner : line) {
            // right keeps the furthest x seen, so overlapping glyph corners never split a run;
            // only a gap of more than 40 starts a new one.
            if (corner.x - right > 40.0F) starts.push_back({corner.x, top});
            right = std::max(right, corner.x);
        }
    }
    return starts;
}

// The rectangle the last frame drew `texture` in, if it drew it.
std::optional<ImRect> image_bounds(ImTextureID texture) {
    std::optional<ImRect> bounds;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int list = 0; list < data->CmdListsCount; ++list) {
        const ImDrawList& drawn = *data->CmdLists[list];
        for (const ImDrawCmd& command : drawn.CmdBuffer) {
            if (command.UserCallback != nullptr || command.GetTexID() != texture) continue;
            for (unsigned int i = 0; i < command.ElemCount; ++i) {
                // Vertices are reached through the command's indices, offset by VtxOffset, so only
                // the vertices that command draws count.
                const ImDrawIdx index = drawn.IdxBuffer[static_cast<int>(command.IdxOffset + i)];
                const ImVec2 at = drawn.VtxBuffer[static_cast<int>(command.VtxOffset + index)].pos;
                if (!bounds) bounds = ImRect(at, at);
                bounds->Add(at);
            }
        }
    }
    return bounds;
}

// A figure shows at 0.8 of its pixel size, capped at the available width with its aspect kept.
// 1040 × 680 shows as 832 × 544; with 500 available it shows as 500 × 680 × 500 / 1040 ≈ 326.92.
// Any empty, non-positive or NaN input gives an empty size.
TEST(FiguresPanel, ShowsAFigureAtMostAtItsOwnSizeTimes1Point6) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* rule;
        float width, height, available;
        PictureSize shown;
    } cases[] = {
        {"a window figure in a wide card", 1040.0F, 680.0F, 1200.0F, {832.0F, 544.0F}},
        {"exactly as wide as the card", 1040.0F, 680.0F, 832.0F, {832.0F, 544.0F}},
        {"a narrow card scales both sides", 1040.0F, 680.0F, 500.0F, {500.0F, 326.923065F}},
        {"a figure at its own size", 520.0F, 340.0F, 1200.0F, {416.0F, 272.0F}},
        {"a tall figure", 100.0F, 4000.0F, 1200.0F, {80.0F, 3200.0F}},
        {"no columns of pixels", 0.0F, 680.0F, 1200.0F, {}},
        {"no rows of pixels", 1040.0F, 0.0F, 1200.0F, {}},
        {"no room", 1040.0F, 680.0F, 0.0F, {}},
        {"less than no room", 1040.0F, 680.0F, -20.0F, {}},
        {"a width that is not a number", 1040.0F, 680.0F, nan, {}},
        {"a texture size that is not a number", nan, 680.0F, 1200.0F, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const PictureSize shown = figure_display_size(c.width, c.height, c.available);
        // The width is compared exactly, and the height only to float precision.
        EXPECT_EQ(shown.width, c.shown.width);
        EXPECT_FLOAT_EQ(shown.height, c.shown.height);
    }
}

// Two figures stand per row from exactly 900; zero and NaN widths give one.
TEST(FiguresPanel, FiguresStandTwoAbreastFrom900) {
    const struct {
        float width;
        int per_row;
    } cases[] = {{899.0F, 1}, {900.0F, 2}, {1180.0F, 2}, {0.0F, 1}, {NAN, 1}};
    for (const auto& c : cases) EXPECT_EQ(figures_per_row(c.width), c.per_row) << c.width;
}

// In both palettes the first text is the heading, muted at 11.5.
TEST(FiguresPanel, HeadsTheSectionInSmallBoldMutedText) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        HeadlessGui gui(dark);
        const app::Palette palette = app::palette(dark);
        const app::FigureTexture figures[] = {figure("Figure 1")};
        gui.frame_in_window(1000.0F, [&] { figures_panel(figures, palette); });
        ASSERT_FALSE(gui.log().texts().empty());
        EXPECT_EQ(gui.log().texts().front(), (ui::DrawnText{"Figures for these inputs", palette.muted, 11.5F}));
    }
}

// Each case gives a page width, a figure count and the figures expected on each line of titles.
TEST(FiguresPanel, SetsTwoCardsSideBySideFrom900AndLeavesALastLoneCardOnTheLeft) {
    const struct {
        const char* rule;
        float width;
        int figures;
        std::vector<std::vector<int>> rows;  // the figures on each line of titles, left to right
    } cases[] = {
        {"just too narrow", 899.0F, 2, {{0}, {1}}},
        {"just wide enough", 900.0F, 2, {{0, 1}}},
        {"three on a wide page", 1180.0F, 3, {{0, 1}, {2}}},
        {"three on a narrow page", 600.0F, 3, {{0}, {1}, {2}}},
        {"four on a wide page", 1180.0F, 4, {{0, 1}, {2, 3}}},
    };
    // Titles of one first letter start equally far into their cards.
    const char* titles[] = {"Figure 1", "Figure 2", "Figure 3", "Figure 4"};
    const app::Palette palette = app::palette(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        HeadlessGui gui;
        std::vector<app::FigureTexture> figures;
        for (int i = 0; i < c.figures; ++i) figures.push_back(figure(titles[i], "A caption."));
        gui.frame_in_window(c.width, [&] { figures_panel(figures, palette); });

        // Titles are the only text in the default colour.
        const std::vector<ImVec2> starts = text_starts(palette.text);
        ASSERT_EQ(starts.size(), static_cast<std::size_t>(c.figures));
        // The right column starts half the width and half the columns' spacing further on.
        const float left = starts.front().x;
        // For example, at 1180 wide with item spacing s, the right column starts (1180 + s) / 2
        // after the left one.
        const float right = left + (c.width + ImGui::GetStyle().ItemSpacing.x) / 2.0F;
        // Titles start the window padding plus 16 in from the window's left, within 2.
        EXPECT_NEAR(left, ImGui::GetStyle().WindowPadding.x + 16.0F, 2.0F);
        std::size_t at = 0;
        float line_top = -1.0F;
        for (const std::vector<int>& row : c.rows) {
            ASSERT_LE(at + row.size(), starts.size());
            // Each row of titles must lie below the previous one.
            EXPECT_GT(starts[at].y, line_top);
            line_top = starts[at].y;
            // The first card of every row stands in the left column, the second in the right.
            EXPECT_FLOAT_EQ(starts[at].x, left);
            if (row.size() == 2) {
                EXPECT_FLOAT_EQ(starts[at + 1].y, line_top);
                EXPECT_NEAR(starts[at + 1].x, right, 1.0F);
            }
            at += row.size();
        }
        // The titles come in the figures' order.
        std::vector<std::string> drawn;
        for (const ui::DrawnText& text : gui.log().texts()) {
            if (text.colour == palette.text) drawn.push_back(text.text);
        }
        EXPECT_EQ(drawn, std::vector<std::string>(titles, titles + c.figures));
    }
}

// The title draws at 15 in the text colour, the message in the bad colour, and the caption muted,
// both at body size; an empty caption draws nothing.
TEST(FiguresPanel, AFigureWithoutPixelsSaysSoBetweenItsTitleAndCaption) {
    const app::Palette palette = app::palette(true);
    const struct {
        const char* rule;
        const char* caption;
        std::vector<ui::DrawnText> texts;
    } cases[] = {
        {"with a caption",
         "Discounted at 10%.",
         {{"NPV against the rate", palette.text, 15.0F},
          {could_not_draw, palette.bad, ui::body_size},
          {"Discounted at 10%.", palette.muted, ui::body_size}}},
        {"without a caption",
         "",
         {{"NPV against the rate", palette.text, 15.0F}, {could_not_draw, palette.bad, ui::body_size}}},
    };
    std::vector<float> heights;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        HeadlessGui gui(true);
        const app::FigureTexture shown = figure("NPV against the rate", c.caption);
        gui.frame_in_window(600.0F, [&] {
            const float top = ImGui::GetCursorPosY();
            figure_cell(shown, palette);
            heights.push_back(ImGui::GetCursorPosY() - top);
        });
        EXPECT_EQ(gui.log().texts(), c.texts);
    }
    // An empty caption leaves no blank line either.
    EXPECT_GT(heights.at(0), heights.at(1) + ui::line_height() / 2.0F);
}

// Any nonzero handle works here: image_bounds finds the picture by handle alone, and nothing binds
// it.
TEST(FiguresPanel, APictureIsCentredAtExactlyItsSize) {
    const auto texture = reinterpret_cast<ImTextureID>(std::intptr_t{7});
    const struct {
        const char* rule;
        float available;
        PictureSize size;
        float left;  // from the region's left edge
    } cases[] = {
        {"narrower than the region", 1200.0F, {832.0F, 544.0F}, 184.0F},
        {"as wide as the region", 500.0F, {500.0F, 326.923065F}, 0.0F},
        {"wider than the region", 400.0F, {500.0F, 326.923065F}, 0.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // A 1600 × 1000 display keeps the whole picture on screen, so its bounds are not clipped.
        HeadlessGui gui(false, {1600.0F, 1000.0F});
        float region_left = 0.0F;
        gui.frame_in_window(c.available, [&] {
            region_left = ImGui::GetCursorScreenPos().x;
            figure_picture(texture, c.size);
        });
        const std::optional<ImRect> drawn = image_bounds(texture);
        ASSERT_TRUE(drawn);
        EXPECT_FLOAT_EQ(drawn->Min.x - region_left, c.left);
        EXPECT_FLOAT_EQ(drawn->GetWidth(), c.size.width);
        EXPECT_FLOAT_EQ(drawn->GetHeight(), c.size.height);
    }
}

// With a window's GL context, as the program makes its textures; without a display these skip
// (the test run under a virtual one sets it).
class WindowFigures : public testing::WindowTest {
protected:
    void SetUp() override {
        testing::WindowTest::SetUp();
        // A skipped or failed base setup returns before GLFW is touched, and TearDown then has
        // nothing to undo.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(glfwInit(), GLFW_TRUE);
        // Set right after a successful init, so TearDown terminates GLFW only when it was started.
        glfw_ = true;
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        // A hidden window is enough: the tests need only its GL context.
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        // Creates the window, and once more after a failure; the check returns nothing on success
        // or GLFW's error text.
        window_ = testing::open_with_one_retry(
            [] { return glfwCreateWindow(64, 64, "figures test", nullptr, nullptr); },
            [](GLFWwindow* window) -> std::optional<std::string> {
                const char* description = nullptr;
                if (window != nullptr) return std::nullopt;
                glfwGetError(&description);
                return description != nullptr ? description : "no error text";
            });
        ASSERT_NE(window_, nullptr);
        // Makes this context current so the uploads and GL queries in the tests go to it.
        glfwMakeContextCurrent(window_);
    }
    void TearDown() override {
        // The window is destroyed before GLFW is terminated.
        if (window_ != nullptr) glfwDestroyWindow(window_);
        if (glfw_) glfwTerminate();
    }

    // The label a debugger would show for a texture; none when the context keeps no labels.
    std::optional<std::string> texture_label(GLuint texture) const {
        // Version 3.2 gives 32; object labels need 4.3 or the GL_KHR_debug extension.
        const int version = glfwGetWindowAttrib(window_, GLFW_CONTEXT_VERSION_MAJOR) * 10 +
                            glfwGetWindowAttrib(window_, GLFW_CONTEXT_VERSION_MINOR);
        if (version < 43 && glfwExtensionSupported("GL_KHR_debug") == GLFW_FALSE) return std::nullopt;
        const auto get_label = reinterpret_cast<PFNGLGETOBJECTLABELPROC>(glfwGetProcAddress("glGetObjectLabel"));
        if (get_label == nullptr) return std::nullopt;
        char text[256] = {};
        GLsizei length = 0;
        // The length the call reports, not the buffer size, bounds the returned string.
        get_label(GL_TEXTURE, texture, sizeof text, &length, text);
        return std::string(text, static_cast<std::size_t>(length));
    }

private:
    bool glfw_ = false;
    GLFWwindow* window_ = nullptr;
};

// A window figure's pixels with every channel varying, alpha included.
std::shared_ptr<const compute::FigureRaster> window_raster() {
    // 1040 × 680 RGBA bytes, as the card sizes above assume.
    auto raster = std::make_shared<compute::FigureRaster>();
    raster->width = 1040;
    raster->height = 680;
    raster->pixels.resize(std::size_t{1040} * 680 * 4);
    for (std::size_t i = 0; i < raster->pixels.size(); ++i) {
        // The formula varies every byte, alpha included, so premultiplied or reordered pixels
        // would not read back equal.
        raster->pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 4093);
    }
    return raster;
}

std::vector<app::FigureTexture> uploaded_npv_figures() {
    std::vector<compute::RenderedFigure> rendered(2);
    rendered[0].slug = "npv-live-1";
    rendered[0].title = "Present value of each cash flow";
    rendered[0].raster = window_raster();
    rendered[1].slug = "npv-live-2";
    rendered[1].title = "NPV against the rate";
    // The second figure has no raster, so upload_figures gives it no texture.
    return app::upload_figures(std::move(rendered));
}

GLint texture_parameter(GLenum name) {
    GLint value = 0;
    // Reads from whatever 2D texture is bound; callers bind first.
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

TEST_F(WindowFigures, UploadsTheStraightPixelsAsATextureNamedAfterTheFigure) {
    const std::vector<app::FigureTexture> figures = uploaded_npv_figures();
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_FALSE(figures[1].texture);
    ASSERT_TRUE(figures[0].texture);
    const app::GlTexture& texture = *figures[0].texture;
    EXPECT_EQ(texture.name(), "fig-npv-live-1");
    // value_or lets the label check pass when the context keeps no labels, and compares the label
    // when it does.
    EXPECT_EQ(texture_label(texture.id()).value_or("fig-npv-live-1"), "fig-npv-live-1");
    EXPECT_EQ(texture.width(), 1040u);
    EXPECT_EQ(texture.height(), 680u);

    glBindTexture(GL_TEXTURE_2D, texture.id());
    EXPECT_EQ(texture_parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texture_parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texture_parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texture_parameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    GLint level_width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &level_width);
    EXPECT_EQ(level_width, GL_RGBA8);
    // A width of 0 at level 1 shows no mipmap levels were made.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level_width);
    EXPECT_EQ(level_width, 0) << "no smaller levels";

    std::vector<std::uint8_t> read(figures[0].raster->pixels.size());
    // An alignment of 1 makes the read-back exactly width × height × 4 bytes with no row padding,
    // the same size as the raster.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    EXPECT_TRUE(read == figures[0].raster->pixels) << "the pixels as given, not premultiplied";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// GlTexture owns its GL name. It is freed when its owner is destroyed, or when another texture is
// move-assigned into it, but not when its vector is moved.
TEST_F(WindowFigures, ATextureIsFreedWithItsOwnerOnly) {
    std::vector<app::FigureTexture> figures = uploaded_npv_figures();
    ASSERT_TRUE(figures[0].texture);
    const GLuint first = figures[0].texture->id();
    EXPECT_EQ(glIsTexture(first), GL_TRUE);

    // Moving the records keeps the texture.
    std::vector<app::FigureTexture> kept = std::move(figures);
    EXPECT_EQ(glIsTexture(first), GL_TRUE);

    // A texture given a new one frees the old; the new one stays.
    std::vector<app::FigureTexture> newer = uploaded_npv_figures();
    const GLuint second = newer[0].texture->id();
    ASSERT_NE(second, first);
    *kept[0].texture = std::move(*newer[0].texture);
    EXPECT_EQ(glIsTexture(first), GL_FALSE);
    // Both uploads use the same slug, so the name after the move is unchanged.
    EXPECT_EQ(kept[0].texture->name(), "fig-npv-live-1");
    newer.clear();
    // The second name now belongs to kept, so clearing newer does not free it.
    EXPECT_EQ(glIsTexture(second), GL_TRUE);

    kept.clear();
    EXPECT_EQ(glIsTexture(second), GL_FALSE);
}

TEST_F(WindowFigures, AFigureIsShownCentredAtMostAt0Point8OfItsPixelWidth) {
    const std::vector<app::FigureTexture> figures = uploaded_npv_figures();
    ASSERT_TRUE(figures[0].texture);
    // The figure's GL name serves as the ImGui texture handle, so image_bounds can find its quad.
    const auto handle = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(figures[0].texture->id()));
    const struct {
        float available;
        PictureSize shown;
        float left;  // from the card's left edge
    } cases[] = {{1200.0F, {832.0F, 544.0F}, 184.0F}, {500.0F, {500.0F, 326.923065F}, 0.0F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.available);
        HeadlessGui gui(false, {1600.0F, 1000.0F});
        // The headless font atlas goes by handle 1, the first name GL gives a texture.
        gui.io().Fonts->SetTexID(reinterpret_cast<ImTextureID>(~std::intptr_t{0}));
        float card_left = 0.0F;
        gui.frame_in_window(c.available, [&] {
            card_left = ImGui::GetCursorScreenPos().x;
            figure_cell(figures[0], app::palette(false));
        });
        const std::optional<ImRect> drawn = image_bounds(handle);
        ASSERT_TRUE(drawn);
        EXPECT_FLOAT_EQ(drawn->GetWidth(), c.shown.width);
        EXPECT_FLOAT_EQ(drawn->GetHeight(), c.shown.height);
        // At 1200 the 832-wide picture sits 184 from the card's left edge; at 500 it fills the
        // card.
        EXPECT_FLOAT_EQ(drawn->Min.x - card_left, c.left);
        EXPECT_TRUE(gui.drew("Present value of each cash flow"));
        EXPECT_FALSE(gui.drew(could_not_draw));
    }
}

}  // namespace
}  // namespace torvik::views

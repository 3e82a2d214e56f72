/*
 * Runs one frame of the window's application over the shared AppState and lays it out as three
 * fixed panels, plus the About window when it is open. update first applies worker results and
 * keyboard shortcuts. It then draws the top bar across the full width, the resizable side panel on
 * the left below it, and the page to the right of that; each panel is placed from the top height
 * and side width kept between frames. The top panel measures its own content as it draws, so each
 * frame's height comes from the frame before, and the first frame starts from the frame height
 * plus the margins. Panel is a scoped guard: its constructor begins a fixed, undecorated window
 * and its destructor ends it.
 */
#include "app/shell_app.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/launch.h"
#include "app/page_actions.h"
#include "app/upload_figures.h"
#include "ui/colour.h"
#include "ui/text.h"
#include "ui/text_log.h"
#include "views/about_view.h"
#include "views/page_scroll.h"
#include "views/search_panel.h"
#include "views/top_bar.h"

namespace torvik::app {

namespace {

// Pixel limits for the side panel's width; side_panel_width applies them before the limit set by
// the window's width.
constexpr float side_min_width = 250.0F;
constexpr float side_max_width = 560.0F;
constexpr float top_min_height = 20.0F;
constexpr float top_margin_x = 14.0F;
constexpr float top_margin_y = 9.0F;
constexpr float side_margin = 12.0F;
constexpr float page_margin_x = 20.0F;
constexpr float page_margin_y = 14.0F;
constexpr float about_width = 420.0F;
constexpr float edge_grip = 4.0F;  // how near the side panel's edge a drag takes it

// Matches the K key for the command-K search shortcut.
bool is_k(int key) noexcept { return key == GLFW_KEY_K; }

// A panel: a window fixed in place, filled, with the given margins and border.
class Panel {
public:
    // The style variables and colours are popped right after Begin, because they only need to hold
    // while the window is begun. With no stroke, the border width is 0 and its colour is the
    // fill's.
    Panel(const char* id, ImVec2 position, ImVec2 size, ImVec2 margins, Rgb fill, std::optional<Rgb> stroke) {
        ImGui::SetNextWindowPos(position);
        ImGui::SetNextWindowSize(size);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, margins);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0F);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, stroke ? 1.0F : 0.0F);
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ui::to_imgui(fill));
        ImGui::PushStyleColor(ImGuiCol_Border, ui::to_imgui(stroke.value_or(fill)));
        // NoBringToFrontOnFocus keeps a clicked panel from rising over other windows;
        // NoScrollWithMouse stops the panel itself from scrolling with the wheel.
        ImGui::Begin(id, nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
        ImGui::PopStyleColor(2);
        ImGui::PopStyleVar(3);
    }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    // Ends the window when the caller's drawing scope ends, after the content drawn inside it.
    ~Panel() { ImGui::End(); }
};

}  // namespace

float side_panel_width(float wanted, float window_width) noexcept {
    // The window's width is applied last, so a 200-wide window gives 200 despite the 250 minimum,
    // and a width of 0 or less gives 0. For example, wanting 600 in a 1000-wide window gives 560.
    const float clamped = std::clamp(wanted, side_min_width, side_max_width);
    return std::max(0.0F, std::min(clamped, window_width));
}

ShellApp::ShellApp(std::unique_ptr<AppState> state, KeyEvents* keys, FigureUploader upload)
    : state_(std::move(state)), keys_(keys), upload_(upload ? std::move(upload) : FigureUploader(upload_figures)) {}

void ShellApp::update() {
    AppState& app = *state_;
    // Results are applied first so that this frame draws them, with the uploader turning their
    // figures into textures.
    apply_results(app, upload_);
    const Palette colours = palette(app.dark);
    handle_shortcuts();
    // The panels of one frame share the top panel's height; what its content needs is known
    // only once it is drawn, and counts from the next frame.
    if (top_height_ == 0.0F) top_height_ = ImGui::GetFrameHeight() + 2.0F * top_margin_y;
    const float top = top_height_;
    top_panel(colours);
    side_panel(colours, top);
    central_panel(colours, top);
    about_window(colours);
}

void ShellApp::handle_shortcuts() {
    if (!keys_) return;
    AppState& app = *state_;
    ImGuiIO& io = ImGui::GetIO();
    std::vector<KeyPress>& presses = keys_->presses();
    // A command-K press asks for focus on the search box, and the later checks still run.
    if (take_command_press(io, presses, is_k)) app.focus_search = true;
    // Whether a widget is active is read before the Enter checks.
    const bool widget_focused = ImGui::IsAnyItemActive();
    // Command-Enter computes the shown page; start_computation does nothing when no capability
    // page is shown.
    if (take_command_press(io, presses, is_enter)) {
        start_computation(app);
        return;
    }
    // A plain Enter computes only when no widget is active and a capability page is shown, so
    // Enter typed into a text field stays with that field.
    const bool enter = std::ranges::any_of(presses, [](const KeyPress& press) { return is_enter(press.key); });
    if (enter && !widget_focused && std::holds_alternative<std::unique_ptr<CapabilityPage>>(app.page)) {
        start_computation(app);
    }
}

void ShellApp::top_panel(const Palette& colours) {
    const ImGuiIO& io = ImGui::GetIO();
    const Panel panel("##top-panel", {0.0F, 0.0F}, {io.DisplaySize.x, top_height_}, {top_margin_x, top_margin_y},
                      colours.panel, colours.card_stroke);
    // The content height runs from the cursor before the row to the cursor after it, less the item
    // spacing added below the last item.
    const float top = ImGui::GetCursorPosY();
    views::top_bar_row(*state_, colours);
    const float content = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y - top;
    // For example, content of 26 with margins of 9 gives 44; the height never drops below 20.
    top_height_ = std::max(top_min_height, content + 2.0F * top_margin_y);
}

void ShellApp::side_panel(const Palette& colours, float top) {
    const ImGuiIO& io = ImGui::GetIO();
    // The panel's right edge is dragged to resize it.
    const bool below_top = io.MousePos.y >= top;
    // The grip reaches 4 pixels either side of the edge, and only below the top panel.
    const bool over_edge = below_top && std::fabs(io.MousePos.x - side_width_) <= edge_grip;
    // A drag starts only on a fresh click when no widget is active, and ends as soon as the button
    // is released; while it lasts, the edge follows the mouse.
    if (over_edge && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !ImGui::IsAnyItemActive()) dragging_side_ = true;
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) dragging_side_ = false;
    if (dragging_side_) side_width_ = io.MousePos.x;
    if (over_edge || dragging_side_) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    // The width is clamped every frame, so a shrinking window also narrows the panel.
    side_width_ = side_panel_width(side_width_, io.DisplaySize.x);

    const Panel panel("##side-panel", {0.0F, top}, {side_width_, io.DisplaySize.y - top},
                      {side_margin, side_margin}, colours.panel, colours.card_stroke);
    views::search_panel(*state_, colours);
}

void ShellApp::central_panel(const Palette& colours, float top) {
    const ImGuiIO& io = ImGui::GetIO();
    // The page fills the remaining width, which is 0 when the side panel takes it all, and it has
    // no border.
    const Panel panel("##page", {side_width_, top}, {std::max(0.0F, io.DisplaySize.x - side_width_), io.DisplaySize.y - top},
                      {page_margin_x, page_margin_y}, colours.page, std::nullopt);
    views::page_scroll(*state_, colours);
}

void ShellApp::about_window(const Palette& colours) {
    AppState& app = *state_;
    // The close button writes into a local copy that is stored back into the state, so closing the
    // window clears about_open.
    bool open = app.about_open;
    if (open) {
        const std::string title = "About " + window_title();
        // As wide as it was made; as high as its content (a zero height fits it every frame).
        ImGui::SetNextWindowSize({about_width, 0.0F}, ImGuiCond_Always);
        ImGui::Begin(title.c_str(), &open,
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings);
        ui::log_text(title, colours.text, ui::body_size);
        views::about_view(colours);
        ImGui::End();
    }
    app.about_open = open;
}

std::array<float, 4> ShellApp::clear_colour() const {
    // The panels cover the window; under them, before the first frame, is the page colour.
    const ImVec4 page = ui::to_imgui(palette(state_->dark).page);
    return {page.x, page.y, page.z, page.w};
}

}  // namespace torvik::app

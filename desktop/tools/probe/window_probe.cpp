/*
 * Opens the program's real window from the same arguments the program takes, lets it draw a set
 * number of frames, and then prints one JSON line describing the window as it stood. read_options
 * separates the probe's own flags from the program's arguments. The program's launch_action must
 * agree to open a window. The creator wraps the application in ProbedApp and keeps a raw pointer
 * to it. The frame observer wakes the loop until the last frame, then captures the size, page,
 * theme, selection fill and an optional screenshot, and closes the window. The report is then
 * written to standard output.
 */
#include "window_probe.h"

#include "window_frame.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <vector>

#include "app/create_app.h"
#include "app/fonts.h"
#include "app/launch.h"
#include "app/palette.h"
#include "app/window_shell.h"
#include "json/json.h"
#include "num/float_text.h"

namespace torvik::probe {

namespace {

using qor::json::JsonValue;

// frames defaults to 3 and is never 0 once read. shot is the PNG path, or none for no screenshot.
struct ProbeOptions {
    std::uint64_t frames = 3;
    std::optional<std::string> shot;
    bool specimen = false;
    std::vector<std::string> program_arguments;  // everything else, for the program
};

// Later flags override earlier ones. A flag that is missing its value, such as "--frames" as the
// last argument, falls to the else branch and is passed to the program.
std::optional<ProbeOptions> read_options(std::span<const std::string> arguments) {
    ProbeOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--frames" && i + 1 < arguments.size()) {
            const std::string& count = arguments[++i];
            const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), options.frames);
            // Rejects trailing text ("3x"), a sign ("-1", which from_chars on an unsigned target
            // refuses), overflow and 0. This is the only failure, which is why the caller's
            // message mentions only --frames.
            if (error != std::errc{} || end != count.data() + count.size() || options.frames == 0) return std::nullopt;
        } else if (argument == "--shot" && i + 1 < arguments.size()) {
            options.shot = arguments[++i];
        } else if (argument == "--specimen") {
            options.specimen = true;
        } else {
            options.program_arguments.push_back(argument);
        }
    }
    return options;
}

// The shell's application with, on request, one sample line per font family over the page.
class ProbedApp final : public app::WindowApp {
public:
    // state and keys go to the shell. gui is kept for looking up fonts by family while drawing the
    // specimen.
    ProbedApp(std::unique_ptr<app::AppState> state, app::KeyEvents* keys, ImGuiContext& gui, bool specimen)
        : shell_(std::move(state), keys), gui_(gui), specimen_(specimen) {}

    void update() override {
        shell_.update();
        if (specimen_) draw_specimen();
    }
    std::array<float, 4> clear_colour() const override { return shell_.clear_colour(); }
    const app::AppState& state() const { return shell_.state(); }

private:
    // Draws a fixed-position, auto-sized window with one line per font family. Each line mixes
    // Greek letters, math operators and superscripts, so a glyph that a family lacks shows up in
    // the screenshot.
    void draw_specimen() {
        ImGui::SetNextWindowPos(ImVec2(20, 20));
        ImGui::Begin("specimen", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
        for (const auto& [family, faces] : app::font_families()) {
            ImFont* font = app::family_font(gui_, family);
            // When a family has no loaded font, its line is drawn in the current font instead, and
            // nothing is pushed that would need popping.
            if (font) ImGui::PushFont(font);
            ImGui::Text("%s: NPV = ∑ CF / (1 + r)²  αβγ ≤ √2 − 1", family.c_str());
            if (font) ImGui::PopFont();
        }
        ImGui::End();
    }

    app::ShellApp shell_;
    ImGuiContext& gui_;
    bool specimen_;
};

// Numbers go through number_text, so the JSON keeps the exact digits chosen by float_repr or
// to_string.
JsonValue number(double value) { return JsonValue::number_text(qor::num::float_repr(value)); }
JsonValue whole(std::uint64_t value) { return JsonValue::number_text(std::to_string(value)); }

JsonValue pair_of(std::uint64_t a, std::uint64_t b) {
    JsonValue pair = JsonValue::array({});
    pair.push_back(whole(a));
    pair.push_back(whole(b));
    return pair;
}

// The selection fill as the theme left it, premultiplied as the window blends it.
JsonValue selection_fill_of(const ImGuiStyle& style) {
    const ImVec4 fill = style.Colors[ImGuiCol_TextSelectedBg];
    JsonValue rgba = JsonValue::array({});
    // Each colour channel is multiplied by alpha and scaled to 0..255, rounding half up. For
    // example, (1, 0.5, 0, 0.5) becomes 128, 64, 0, 128.
    for (const float channel : {fill.x * fill.w, fill.y * fill.w, fill.z * fill.w, fill.w}) {
        rgba.push_back(whole(static_cast<std::uint64_t>(std::floor(channel * 255.0F + 0.5F))));
    }
    return rgba;
}

// Maps each font family to the list of its face names, in the order font_families gives them.
JsonValue fonts_object() {
    JsonValue fonts = JsonValue::object();
    for (const auto& [family, faces] : app::font_families()) {
        JsonValue names = JsonValue::array({});
        for (const std::string& face : faces) names.push_back(JsonValue::from_string(face));
        fonts.set(family, std::move(names));
    }
    return fonts;
}

// What the window was when it closed.
struct WindowReport {
    std::uint64_t frames = 0;
    double first_frame_ms = 0.0;
    int width = 0;
    int height = 0;
    bool dark = false;
    std::string page = "home";
    std::string ask;
    JsonValue selection_fill;
    bool shot_written = false;
};

}  // namespace

// Returns 2 for arguments the probe or the program refuses, 1 when the window cannot open, and 0
// once the report is printed.
int window(std::span<const std::string> arguments) {
    const std::optional<ProbeOptions> options = read_options(arguments);
    if (!options) {
        std::cerr << "torvik-probe window: --frames takes a whole number above 0\n";
        return 2;
    }
    // Only a LaunchOptions result opens a window. Any other action the program would take for
    // these arguments ends the probe.
    app::LaunchAction action = app::launch_action(options->program_arguments);
    if (!std::holds_alternative<app::LaunchOptions>(action)) {
        std::cerr << "torvik-probe window: the program would not open its window with these options\n";
        return 2;
    }

    app::WindowOptions window_options;
    window_options.title = app::window_title();
    window_options.app_id = app::program_name();
    window_options.icon = app::embedded_window_icon();

    // Taken before run_window, so first_frame_ms includes opening the window and creating the
    // application, not just drawing.
    const auto started = std::chrono::steady_clock::now();
    WindowReport report;
    ProbedApp* shown = nullptr;  // the window's application, alive while frames are drawn
    // Ownership of the application passes to run_window. shown keeps a non-owning pointer so that
    // the observer can read the state later.
    const app::AppCreator create = [&](app::WindowContext& context) {
        auto application = std::make_unique<ProbedApp>(
            app::create_app(std::get<app::LaunchOptions>(std::move(action)), context), context.keys, *context.gui,
            options->specimen);
        shown = application.get();
        return application;
    };
    // frame counts from 1. With frames = 3, frames 1 and 2 only post a wake-up, and frame 3 takes
    // the readings and asks the window to close.
    const app::FrameObserver observe = [&](GLFWwindow* window, std::uint64_t frame) {
        report.frames = frame;
        if (frame == 1) {
            report.first_frame_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        }
        if (frame < options->frames) {
            glfwPostEmptyEvent();  // no user moves the mouse here: wake for the next frame
            return;
        }
        // The screenshot is taken first, while the frame just drawn is still in the framebuffer.
        if (options->shot) report.shot_written = write_shot(window, *options->shot);
        glfwGetWindowSize(window, &report.width, &report.height);
        // This relies on shown having been set by the creator before any frame is observed.
        report.dark = shown->state().dark;
        report.page = page_name(shown->state().page);
        report.ask = shown->state().ask;
        report.selection_fill = selection_fill_of(ImGui::GetStyle());
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    };
    // run_window returns error text when the window fails and none on success. The report is only
    // meaningful on success.
    if (const std::optional<std::string> error = app::run_window(window_options, create, observe)) {
        std::cerr << "TORVIK could not open its window: " << *error << '\n';
        return 1;
    }

    JsonValue line = JsonValue::object();
    line.set("title", JsonValue::from_string(window_options.title));
    line.set("app_id", JsonValue::from_string(window_options.app_id));
    line.set("size", pair_of(static_cast<std::uint64_t>(report.width), static_cast<std::uint64_t>(report.height)));
    // A window without an embedded icon reports null here instead of a size.
    line.set("icon", window_options.icon ? pair_of(static_cast<std::uint64_t>(window_options.icon->width),
                                                   static_cast<std::uint64_t>(window_options.icon->height))
                                         : JsonValue());
    line.set("dark", JsonValue::from_bool(report.dark));
    line.set("page", JsonValue::from_string(report.page));
    line.set("ask", JsonValue::from_string(report.ask));
    line.set("fonts", fonts_object());
    line.set("selection_fill", std::move(report.selection_fill));
    line.set("frames", whole(report.frames));
    // Rounded to three decimals, that is to the microsecond. For example, 12.34567 ms becomes
    // 12346 / 1000 = 12.346.
    line.set("first_frame_ms", number(std::round(report.first_frame_ms * 1000.0) / 1000.0));
    // null when no --shot was given or the PNG could not be written.
    line.set("shot", report.shot_written ? JsonValue::from_string(*options->shot) : JsonValue());
    std::cout << qor::json::write_json(line) << '\n';
    return 0;
}

}  // namespace torvik::probe

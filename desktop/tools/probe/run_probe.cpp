/*
 * Runs the program's window unchanged, or, when TORVIK_CAPTURE names a folder, with a FrameCapture
 * hooked in. The capture attaches a text log to the GUI context when that context is created.
 * After each drawn frame it builds a JSON record of the app state and the texts the frame drew.
 * When that record differs from the previous one, it writes the frame's pixels and then the
 * numbered record, each through a partial file renamed into place.
 */
#include "run_probe.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "app/launch.h"
#include "app/shell_app.h"
#include "json/json.h"
#include "num/float_text.h"
#include "ui/text_log.h"
#include "json_text.h"
#include "window_frame.h"

namespace torvik::probe {

namespace {

using qor::json::JsonValue;

// A count written as a JSON number from its decimal digits.
JsonValue whole(std::uint64_t value) { return JsonValue::number_text(std::to_string(value)); }

// Everything a frame's record holds but its number.
JsonValue frame_record(GLFWwindow* window, const app::ShellApp& shell, const ui::TextLog& log) {
    const app::AppState& state = shell.state();
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    // Null unless the current page is a capability page. In that case "computing" is false and
    // "outcome" is null.
    const auto* page = std::get_if<std::unique_ptr<app::CapabilityPage>>(&state.page);
    JsonValue record = JsonValue::object();
    record.set("width", whole(static_cast<std::uint64_t>(width)));
    record.set("height", whole(static_cast<std::uint64_t>(height)));
    record.set("dark", JsonValue::from_bool(state.dark));
    record.set("job", whole(state.job));
    record.set("page", text_json(page_name(state.page)));
    record.set("computing", JsonValue::from_bool(page && (*page)->computing));
    record.set("outcome", page && (*page)->result ? text_json((*page)->result->outcome) : JsonValue());
    record.set("ask", text_json(state.ask));
    record.set("search", text_json(state.search));
    record.set("search_selection", whole(state.search_selection));
    record.set("about_open", JsonValue::from_bool(state.about_open));
    record.set("reading", state.reading ? text_json(state.reading->hit.key) : JsonValue());
    record.set("not_read", JsonValue::from_bool(state.not_read.has_value()));
    JsonValue texts = JsonValue::array({});
    for (const ui::DrawnText& drawn : log.texts()) {
        JsonValue text = JsonValue::object();
        text.set("text", text_json(drawn.text));
        text.set("color", text_json(ui::hex_colour(drawn.colour)));
        // The size goes through f32_json, so a non-finite size appears as a string.
        text.set("size", f32_json(drawn.size));
        texts.push_back(std::move(text));
    }
    record.set("texts", std::move(texts));
    return record;
}

// Writes `path` whole or not at all: a reader never sees half a file.
bool write_by_rename(const std::filesystem::path& path, const auto& write) {
    // The partial file sits beside the target, for example frame.png.partial, so the rename stays
    // within one folder.
    std::filesystem::path partial = path;
    partial += ".partial";
    if (!write(partial)) return false;
    std::error_code error;
    // If the rename fails, the partial file stays behind and the call reports false.
    std::filesystem::rename(partial, path, error);
    return !error;
}

// Writes frame.png and frame.json into `directory` after each frame whose record changed.
class FrameCapture {
public:
    explicit FrameCapture(std::filesystem::path directory) : directory_(std::move(directory)) {}

    // The log is attached by pointer, so it must live as long as the GUI context uses it. The
    // capture object lives through the whole of run_app.
    void created(ImGuiContext& gui) { ui::attach_text_log(gui, &log_); }

    void frame_drawn(GLFWwindow* window, std::uint64_t frame, const app::ShellApp& shell) {
        JsonValue record = frame_record(window, shell, log_);
        // Cleared after each frame so that the next record lists only the texts that frame drew.
        log_.clear();
        std::string text = qor::json::write_json(record);
        // The comparison is on the written text, without the frame number, so a frame that looks
        // like the previous one writes nothing.
        if (text == last_) return;
        last_ = text;
        // The PNG is renamed into place before the JSON. A reader that sees a new frame.json
        // therefore finds that frame's picture already written.
        write_by_rename(directory_ / "frame.png", [&](const std::filesystem::path& path) { return write_shot(window, path.string()); });
        JsonValue numbered = JsonValue::object();
        numbered.set("frame", whole(frame));
        // The frame number is set first, then each member of the record is moved over.
        for (auto& member : record.members()) numbered.set(std::move(member.first), std::move(member.second));
        const std::string json = qor::json::write_json(numbered) + "\n";
        // Opened in binary so the newline is written as a single byte. Success means the stream is
        // still good after the flush.
        write_by_rename(directory_ / "frame.json", [&](const std::filesystem::path& path) {
            std::ofstream out(path, std::ios::binary);
            out << json;
            return static_cast<bool>(out.flush());
        });
    }

private:
    std::filesystem::path directory_;
    ui::TextLog log_;
    std::string last_;
};

}  // namespace

int run(std::span<const std::string> arguments) {
    const char* directory = std::getenv("TORVIK_CAPTURE");
    // Without a folder, whether unset or empty, the window runs with no hooks at all.
    if (!directory || *directory == '\0') return app::run_app(arguments);
    std::error_code error;
    // Makes the folder and any missing parents. A folder that already exists is not an error.
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::cerr << "torvik-probe run: cannot make the capture folder " << directory << ": " << error.message() << '\n';
        return 2;
    }
    FrameCapture capture(directory);
    app::ShellHooks hooks;
    // Both hooks hold `capture` by reference, and it outlives run_app.
    hooks.created = [&](ImGuiContext& gui) { capture.created(gui); };
    hooks.frame_drawn = [&](GLFWwindow* window, std::uint64_t frame, const app::ShellApp& shell) {
        capture.frame_drawn(window, frame, shell);
    };
    return app::run_app(arguments, hooks);
}

}  // namespace torvik::probe

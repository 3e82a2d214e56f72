// The window program as the test driver runs it: started with a capability to open, its
// frames read from the capture folder, and keys sent to its window as a keyboard would.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "json/json.h"
#include "support/child_process.h"
#include "support/x11_display.h"

namespace {

using namespace std::chrono_literals;
using namespace torvik::testing;
using qor::json::JsonValue;

constexpr const char* probe = TORVIK_PROBE;

// A fresh capture folder, removed with the test.
class CaptureFolder {
public:
    CaptureFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() / ("torvik-capture-" + std::to_string(getpid()) + "-" + test->name());
        std::filesystem::remove_all(path_);
    }
    CaptureFolder(const CaptureFolder&) = delete;
    CaptureFolder& operator=(const CaptureFolder&) = delete;
    ~CaptureFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

    std::optional<JsonValue> last_frame() const {
        std::ifstream in(path_ / "frame.json", std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        qor::json::ParseResult parsed = qor::json::parse_json(text.str());
        if (!parsed) return std::nullopt;
        return std::move(*parsed);
    }

    // The first captured frame that satisfies `wanted`, waiting up to `limit`; else the last.
    std::optional<JsonValue> wait_for(const std::function<bool(const JsonValue&)>& wanted,
                                      std::chrono::milliseconds limit = 60s) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::optional<JsonValue> frame;
        while (std::chrono::steady_clock::now() < deadline) {
            frame = last_frame();
            if (frame && wanted(*frame)) return frame;
            std::this_thread::sleep_for(20ms);
        }
        return frame;
    }

private:
    std::filesystem::path path_;
};

std::uint64_t job_of(const JsonValue& frame) { return std::stoull(std::string(frame.find("job")->number_text())); }
bool computing(const JsonValue& frame) { return frame.find("computing")->as_bool(); }

bool drew(const JsonValue& frame, std::string_view text, std::string_view colour = {}) {
    for (const JsonValue& drawn : frame.find("texts")->items()) {
        if (drawn.find("text")->as_string() == text && (colour.empty() || drawn.find("color")->as_string() == colour)) return true;
    }
    return false;
}

bool drew_containing(const JsonValue& frame, std::string_view part) {
    for (const JsonValue& drawn : frame.find("texts")->items()) {
        if (drawn.find("text")->as_string().find(part) != std::string::npos) return true;
    }
    return false;
}

std::function<bool(const JsonValue&)> answered(std::uint64_t job) {
    return [job](const JsonValue& frame) { return job_of(frame) == job && !computing(frame) && drew(frame, "-21.0368"); };
}

TEST(WindowRun, OpensNpvComputedAndRecomputesOnCtrlEnterAndEnter) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    const DisplayHandle display(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_NE(display, nullptr);
    const CaptureFolder capture;
    Child child(probe, {"run", "--theme", "light", "--open", "valmora/npv"}, {}, {"TORVIK_CAPTURE=" + capture.path().string()});
    const std::optional<Window> window = wait_for_window(display.get(), 30s);
    ASSERT_TRUE(window) << child.wait(1s).err;

    std::optional<JsonValue> frame = capture.wait_for(answered(1));
    ASSERT_TRUE(frame && answered(1)(*frame)) << (frame ? qor::json::write_json(*frame) : "no frame");
    EXPECT_EQ(frame->find("page")->as_string(), "capability:npv");
    EXPECT_EQ(frame->find("outcome")->as_string(), "SOLVED");
    EXPECT_FALSE(frame->find("dark")->as_bool());
    EXPECT_TRUE(drew(*frame, "Answer", "#128a5e"));
    EXPECT_TRUE(drew_containing(*frame, "value of -21.0368"));
    EXPECT_TRUE(drew_containing(*frame, "discount rate of 0.1"));
    EXPECT_TRUE(std::filesystem::exists(capture.path() / "frame.png"));

    send_key(display.get(), *window, XK_Control_L);
    send_key(display.get(), *window, XK_Return, ControlMask);
    frame = capture.wait_for(answered(2));
    EXPECT_TRUE(frame && answered(2)(*frame)) << (frame ? qor::json::write_json(*frame) : "no frame");

    send_key(display.get(), *window, XK_Return);
    frame = capture.wait_for(answered(3));
    EXPECT_TRUE(frame && answered(3)(*frame)) << (frame ? qor::json::write_json(*frame) : "no frame");

    ask_to_close(display.get(), *window);
    const Finished finished = child.wait(30s);
    EXPECT_EQ(finished.status, 0) << finished.err;
}

TEST(WindowRun, AKeyTheModelLacksOrAnotherModelStaysHome) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    const DisplayHandle display(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_NE(display, nullptr);
    for (const char* open : {"valmora/nope", "other/npv"}) {
        const CaptureFolder capture;
        Child child(probe, {"run", "--open", open}, {}, {"TORVIK_CAPTURE=" + capture.path().string()});
        const std::optional<Window> window = wait_for_window(display.get(), 30s);
        ASSERT_TRUE(window) << child.wait(1s).err;
        const std::optional<JsonValue> frame = capture.wait_for([](const JsonValue& f) { return drew(f, "Valmora"); });
        ASSERT_TRUE(frame) << open;
        EXPECT_EQ(frame->find("page")->as_string(), "home") << open;
        EXPECT_EQ(job_of(*frame), 0U) << open;
        ask_to_close(display.get(), *window);
        EXPECT_EQ(child.wait(30s).status, 0) << open;
    }
}

}  // namespace

// The window program as the test driver runs it: started with a capability to open, its
// frames read from the capture folder, and keys sent to its window as a keyboard would.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "compute/desktop_services.h"
#include "compute/search_box.h"
#include "lib/model.h"
#include "json/json.h"
#include "support/child_process.h"
#include "support/window_display.h"
#include "support/x11_display.h"

namespace {

using namespace std::chrono_literals;
using namespace torvik::testing;
using qor::json::JsonValue;

// Path of the driver program, supplied at build time through the TORVIK_PROBE macro.
constexpr const char* probe = TORVIK_PROBE;

class WindowRun : public WindowTest {};

// The driver's run command with `options`, its frames captured in `capture`.
std::function<std::unique_ptr<Child>()> run_command(std::vector<std::string> options, const std::filesystem::path& capture) {
    // The driver's subcommand goes first: {"--theme", "light"} becomes run --theme light.
    options.insert(options.begin(), "run");
    // The options and the folder are captured by value, so start_shown can call this more than
    // once. Each call starts a new child with the same arguments and TORVIK_CAPTURE set to the
    // folder.
    return [options = std::move(options), capture] {
        return std::make_unique<Child>(probe, options, std::vector<std::string>{},
                                       std::vector<std::string>{"TORVIK_CAPTURE=" + capture.string()});
    };
}

// A fresh capture folder, removed with the test.
class CaptureFolder {
public:
    CaptureFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep concurrent runs and different tests apart;
        // remove_all clears anything an earlier run with the same id and name left behind.
        path_ = std::filesystem::temp_directory_path() / ("torvik-capture-" + std::to_string(getpid()) + "-" + test->name());
        std::filesystem::remove_all(path_);
    }
    CaptureFolder(const CaptureFolder&) = delete;
    CaptureFolder& operator=(const CaptureFolder&) = delete;
    ~CaptureFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

    // Reads frame.json whole and parses it. A missing or unparsable file gives nullopt, as before
    // the driver has written a frame, and the poller simply tries again.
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
        // Polls every 20 ms. On timeout it returns the last frame read even though that frame
        // failed the check, or nullopt if none parsed, so callers re-check the predicate and print
        // the frame.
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

// Parses the member's number text as an unsigned integer, so it compares exactly with job numbers.
std::uint64_t job_of(const JsonValue& frame) { return std::stoull(std::string(frame.find("job")->number_text())); }
bool computing(const JsonValue& frame) { return frame.find("computing")->as_bool(); }

// An empty colour matches any colour; otherwise text and colour must both match one drawn entry.
bool drew(const JsonValue& frame, std::string_view text, std::string_view colour = {}) {
    for (const JsonValue& drawn : frame.find("texts")->items()) {
        if (drawn.find("text")->as_string() == text && (colour.empty() || drawn.find("color")->as_string() == colour)) return true;
    }
    return false;
}

// The size is compared as JSON number text, so expected sizes are written in that form, e.g.
// "30.45".
bool drew_at(const JsonValue& frame, std::string_view text, std::string_view size) {
    for (const JsonValue& drawn : frame.find("texts")->items()) {
        if (drawn.find("text")->as_string() == text && drawn.find("size")->number_text() == size) return true;
    }
    return false;
}

// Counts the drawn entries that match both text and colour; each comparison adds 0 or 1.
std::size_t times_drawn(const JsonValue& frame, std::string_view text, std::string_view colour) {
    std::size_t count = 0;
    for (const JsonValue& drawn : frame.find("texts")->items()) {
        count += drawn.find("text")->as_string() == text && drawn.find("color")->as_string() == colour;
    }
    return count;
}

bool drew_containing(const JsonValue& frame, std::string_view part) {
    for (const JsonValue& drawn : frame.find("texts")->items()) {
        if (drawn.find("text")->as_string().find(part) != std::string::npos) return true;
    }
    return false;
}

// Matches a frame for this job number that has finished computing and shows -21.0368, the worked
// example's answer text. Checking the job number keeps an earlier job's frame from passing.
std::function<bool(const JsonValue&)> answered(std::uint64_t job) {
    return [job](const JsonValue& frame) { return job_of(frame) == job && !computing(frame) && drew(frame, "-21.0368"); };
}

TEST_F(WindowRun, OpensNpvComputedAndRecomputesOnCtrlEnterAndEnter) {
    const DisplayHandle display(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_NE(display, nullptr);
    const CaptureFolder capture;
    const ShownProgram shown = start_shown(display.get(), run_command({"--theme", "light", "--open", "valmora/npv"}, capture.path()));
    Child& child = *shown.child;
    const std::optional<Window> window = shown.window;
    ASSERT_TRUE(window) << child.wait(1s).err;

    // Job 1 is the computation started by --open.
    std::optional<JsonValue> frame = capture.wait_for(answered(1));
    ASSERT_TRUE(frame && answered(1)(*frame)) << (frame ? qor::json::write_json(*frame) : "no frame");
    EXPECT_EQ(frame->find("page")->as_string(), "capability:npv");
    EXPECT_EQ(frame->find("outcome")->as_string(), "SOLVED");
    EXPECT_FALSE(frame->find("dark")->as_bool());
    EXPECT_TRUE(drew(*frame, "Answer", "#128a5e"));
    EXPECT_TRUE(drew_containing(*frame, "value of -21.0368"));
    EXPECT_TRUE(drew_containing(*frame, "discount rate of 0.1"));
    EXPECT_TRUE(std::filesystem::exists(capture.path() / "frame.png"));
    // The header's equation and conditions, typeset.
    EXPECT_TRUE(drew_at(*frame, "\u2211", "30.45"));
    for (const char* letter : {"N", "P", "V"}) EXPECT_TRUE(drew_at(*frame, letter, "21")) << letter;
    EXPECT_TRUE(drew_at(*frame, "rate", "15.5"));
    // The bullets of the two conditions are drawn in the light accent, #e0306f.
    EXPECT_EQ(times_drawn(*frame, "\u2022", "#e0306f"), 2U);
    EXPECT_TRUE(drew(*frame, "at least two cash flows"));

    // Ctrl+Return and then plain Return each start a new computation, so jobs 2 and 3 must be
    // answered in turn.
    send_ctrl_key(display.get(), *window, XK_Return);
    frame = capture.wait_for(answered(2));
    EXPECT_TRUE(frame && answered(2)(*frame)) << (frame ? qor::json::write_json(*frame) : "no frame");

    send_key(display.get(), *window, XK_Return);
    frame = capture.wait_for(answered(3));
    EXPECT_TRUE(frame && answered(3)(*frame)) << (frame ? qor::json::write_json(*frame) : "no frame");

    // Closing the window as a window manager would must end the driver with status 0.
    ask_to_close(display.get(), *window);
    const Finished finished = child.wait(30s);
    EXPECT_EQ(finished.status, 0) << finished.err;
}

// A missing or non-string member reads as "(none)", which no expected text equals and which shows
// plainly in failure output.
std::string text_of(const JsonValue& frame, std::string_view member) {
    const JsonValue* value = frame.find(member);
    return value && value->is_string() ? std::string(value->as_string()) : std::string("(none)");
}

// A window of the driver's run command, its capture read as frames come.
class RunWindow {
public:
    // If the display cannot be opened nothing is started and open() is false; the tests assert
    // open() before they use window().
    explicit RunWindow(std::vector<std::string> options) : display_(XOpenDisplay(nullptr), XCloseDisplay) {
        if (display_) shown_ = start_shown(display_.get(), run_command(std::move(options), capture_.path()));
    }
    // Closes only a window that was found, then waits up to 30 s for the child to exit.
    ~RunWindow() {
        if (open()) {
            ask_to_close(display_.get(), *shown_.window);
            shown_.child->wait(30s);
        }
    }
    RunWindow(const RunWindow&) = delete;
    RunWindow& operator=(const RunWindow&) = delete;

    bool open() const { return shown_.window.has_value(); }
    Display* display() const { return display_.get(); }
    Window window() const { return *shown_.window; }
    std::optional<JsonValue> wait_for(const std::function<bool(const JsonValue&)>& wanted,
                                      std::chrono::milliseconds limit = 60s) const {
        return capture_.wait_for(wanted, limit);
    }

private:
    // Declared first so it exists before the constructor passes its path to run_command. It is
    // also destroyed last, after the destructor has closed the program, so the folder is removed
    // once nothing writes to it.
    CaptureFolder capture_;
    DisplayHandle display_;
    ShownProgram shown_;
};

// Ctrl+K, then `text` typed into the search field once it has the keyboard: the field takes
// it a frame after the request, so the first character is sent again until it arrives.
bool type_into_search(const RunWindow& run, std::string_view before, std::string_view text) {
    // The awaited text is what the field should hold after one character: before "irr" with text
    // "x" gives "irrx". Each attempt re-sends Ctrl+K, waits 100 ms, types the first character and
    // waits 2 s for it to appear; 20 attempts bound the total wait.
    const std::string first = std::string(before) + text.front();
    bool focused = false;
    for (int attempt = 0; attempt < 20 && !focused; ++attempt) {
        send_ctrl_key(run.display(), run.window(), XK_k);
        std::this_thread::sleep_for(100ms);
        type_text(run.display(), run.window(), text.substr(0, 1));
        const auto frame = run.wait_for([&](const JsonValue& f) { return text_of(f, "search") == first; }, 2s);
        focused = frame && text_of(*frame, "search") == first;
    }
    if (!focused) return false;
    // The rest is typed only after the first character shows in the field, so none of it goes to
    // another widget.
    type_text(run.display(), run.window(), text.substr(1));
    const std::string all = std::string(before) + std::string(text);
    const auto frame = run.wait_for([&](const JsonValue& f) { return text_of(f, "search") == all; });
    return frame && text_of(*frame, "search") == all;
}

std::string shown(const std::optional<JsonValue>& frame) { return frame ? qor::json::write_json(*frame) : "no frame"; }

TEST_F(WindowRun, AnAskedQuestionOpensItsReadingAnswered) {
    // A dark-theme run asked this question should read it as npv, take rate 0.1 from 10% along
    // with the four cash flows, and show the answer in the dark theme's good colour #3dd69b.
    const RunWindow run({"--theme", "dark", "--ask",
                         "Find the net present value with rate = 10%, cash flows = [-1000, 300, 400, 500]."});
    ASSERT_TRUE(run.open());
    const auto frame = run.wait_for([](const JsonValue& f) { return job_of(f) == 1 && !computing(f) && drew(f, "Answer"); });
    ASSERT_TRUE(frame) << shown(frame);
    EXPECT_EQ(text_of(*frame, "reading"), "npv");
    EXPECT_EQ(text_of(*frame, "page"), "capability:npv");
    EXPECT_TRUE(drew(*frame, "Read as:"));
    EXPECT_TRUE(drew(*frame, "Net present value"));
    EXPECT_TRUE(drew(*frame, "Read from the question: rate = 0.1, cash_flows = [-1000, 300, 400, 500]."));
    EXPECT_TRUE(drew(*frame, "Answer", "#3dd69b"));
    // The toggle is labelled with the theme it switches to; the light run further down shows
    // "Dark" on it.
    EXPECT_TRUE(drew(*frame, "\u2600 Light"));
    EXPECT_TRUE(drew(*frame, "Capital budgeting"));
    EXPECT_TRUE(drew(*frame, "NPV crossover rate of two projects"));  // the section of the reading is open
}

TEST_F(WindowRun, AQuestionNoModelReadsOrThatLacksAValueIsNotComputed) {
    {
        // Each block is scoped so its window is closed before the next one starts. A question
        // nothing reads stays on home with not_read set.
        const RunWindow run({"--ask", "xyzzy plugh"});
        ASSERT_TRUE(run.open());
        const auto frame = run.wait_for([](const JsonValue& f) { return drew(f, "Not read"); });
        ASSERT_TRUE(frame && drew(*frame, "Not read")) << shown(frame);
        EXPECT_EQ(text_of(*frame, "page"), "home");
        EXPECT_TRUE(frame->find("not_read")->as_bool());
    }
    {
        // A question with a rate but no cash flows is read as npv yet not computed: the job stays
        // 0, and the message is drawn in the light bad colour #b43a2a.
        const RunWindow run({"--theme", "light", "--ask", "Find the net present value with rate = 12%."});
        ASSERT_TRUE(run.open());
        const auto frame = run.wait_for([](const JsonValue& f) { return drew(f, "Read as:"); });
        ASSERT_TRUE(frame && drew(*frame, "Read as:")) << shown(frame);
        EXPECT_EQ(text_of(*frame, "page"), "capability:npv");
        EXPECT_EQ(job_of(*frame), 0U);
        bool message_in_bad = false;
        for (const JsonValue& drawn : frame->find("texts")->items()) {
            message_in_bad |= drawn.find("text")->as_string().starts_with("This looks like Net present value") &&
                              drawn.find("color")->as_string() == "#b43a2a";
        }
        EXPECT_TRUE(message_in_bad) << shown(frame);
    }
}

TEST_F(WindowRun, TheSearchIsWorkedByKeyboard) {
    const RunWindow run({"--theme", "light"});
    ASSERT_TRUE(run.open());
    Display* display = run.display();
    const Window window = run.window();
    // Drawing "Valmora" marks the home page as ready for keys.
    ASSERT_TRUE(run.wait_for([](const JsonValue& f) { return drew(f, "Valmora"); }));

    // Ctrl+K, a query and Enter open its first hit, computed.
    ASSERT_TRUE(type_into_search(run, "", "irr"));
    send_key(display, window, XK_Return);
    auto frame = run.wait_for([](const JsonValue& f) { return text_of(f, "page") == "capability:irr" && !computing(f); });
    ASSERT_TRUE(frame && text_of(*frame, "page") == "capability:irr") << shown(frame);
    EXPECT_EQ(text_of(*frame, "outcome"), "SOLVED");

    // Esc empties the field; a query nothing matches says so.
    ASSERT_TRUE(type_into_search(run, "irr", "x"));
    send_key(display, window, XK_Escape);
    frame = run.wait_for([](const JsonValue& f) { return text_of(f, "search").empty(); });
    ASSERT_TRUE(frame && text_of(*frame, "search").empty()) << shown(frame);
    ASSERT_TRUE(type_into_search(run, "", "qqqq"));
    frame = run.wait_for([](const JsonValue& f) { return drew(f, "Nothing matches. Try fewer or shorter words."); });
    ASSERT_TRUE(frame && text_of(*frame, "search") == "qqqq") << shown(frame);
    send_key(display, window, XK_Escape);
    ASSERT_TRUE(run.wait_for([](const JsonValue& f) { return text_of(f, "search").empty(); }));

    // Down moves the highlight to the second hit, which Enter opens.
    const std::vector<torvik::compute::SearchHit> hits = torvik::compute::search_box("rate", 60);
    ASSERT_GE(hits.size(), 2U);
    ASSERT_TRUE(type_into_search(run, "", "rate"));
    send_key(display, window, XK_Down);
    // search_selection counts from 0, so 1 is the second hit.
    ASSERT_TRUE(run.wait_for([](const JsonValue& f) { return job_of(f) >= 1 && f.find("search_selection")->number_text() == "1"; }));
    send_key(display, window, XK_Return);
    const std::string second = "capability:" + hits[1].key;
    frame = run.wait_for([&](const JsonValue& f) { return text_of(f, "page") == second; });
    EXPECT_TRUE(frame && text_of(*frame, "page") == second) << shown(frame);
}

TEST_F(WindowRun, AThemeNamedInAnotherCaseIsLight) {
    // Only the lower-case name selects dark: "Dark" falls back to light, whose toggle offers Dark.
    const RunWindow run({"--theme", "Dark"});
    ASSERT_TRUE(run.open());
    const auto frame = run.wait_for([](const JsonValue& f) { return drew(f, "Valmora"); });
    ASSERT_TRUE(frame) << shown(frame);
    EXPECT_FALSE(frame->find("dark")->as_bool());
    EXPECT_TRUE(drew(*frame, "\u263e Dark"));
}

TEST_F(WindowRun, AKeyTheModelLacksOrAnotherModelStaysHome) {
    const DisplayHandle display(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_NE(display, nullptr);
    // An unknown key and an unknown model each leave the driver on home with no job, and the
    // driver still exits 0 when closed.
    for (const char* open : {"valmora/nope", "other/npv"}) {
        // A fresh capture folder for each case keeps the first case's frame from satisfying the
        // second case's wait.
        const CaptureFolder capture;
        const ShownProgram shown = start_shown(display.get(), run_command({"--open", open}, capture.path()));
        Child& child = *shown.child;
        const std::optional<Window> window = shown.window;
        ASSERT_TRUE(window) << child.wait(1s).err;
        const std::optional<JsonValue> frame = capture.wait_for([](const JsonValue& f) { return drew(f, "Valmora"); });
        ASSERT_TRUE(frame) << open;
        EXPECT_EQ(frame->find("page")->as_string(), "home") << open;
        EXPECT_EQ(job_of(*frame), 0U) << open;
        ask_to_close(display.get(), *window);
        EXPECT_EQ(child.wait(30s).status, 0) << open;
    }
}

// Text, colour and size must all match a single drawn entry.
bool drew_in(const JsonValue& frame, std::string_view text, std::string_view colour, std::string_view size) {
    for (const JsonValue& drawn : frame.find("texts")->items()) {
        if (drawn.find("text")->as_string() == text && drawn.find("color")->as_string() == colour &&
            drawn.find("size")->number_text() == size) {
            return true;
        }
    }
    return false;
}

// Pixels within 2 of `rgb` in every channel.
std::size_t pixels_near(const std::vector<std::uint32_t>& pixels, std::uint32_t rgb) {
    // Only bits 0 to 23 are read, so the top byte is ignored. For 0xe0306f, a pixel with channels
    // 0x6e, 0x32, 0xe0 counts, because each differs by at most 2.
    const auto channel = [](std::uint32_t value, int shift) { return static_cast<int>((value >> shift) & 0xFFU); };
    std::size_t count = 0;
    for (const std::uint32_t pixel : pixels) {
        bool near = true;
        for (const int shift : {0, 8, 16}) near = near && std::abs(channel(pixel, shift) - channel(rgb, shift)) <= 2;
        count += near;
    }
    return count;
}

TEST_F(WindowRun, NpvInTheDarkThemeShowsItsFiguresDrawn) {
    std::vector<std::string> titles;
    // The figures expected for the worked example's inputs are computed in this process, so their
    // titles can be looked for in the window's frame.
    for (const auto& figure : torvik::compute::figures_for_result(
             valmora::pack_model, R"({"key":"npv","inputs":{"rate":"0.1","cash_flows":"-1000, 300, 400, 500"},"target":null})",
             true, 1.0F)) {
        titles.push_back(figure.title);
    }
    ASSERT_FALSE(titles.empty());

    const RunWindow run({"--theme", "dark", "--open", "valmora/npv"});
    ASSERT_TRUE(run.open());
    const auto with_figures = [&](const JsonValue& f) {
        // The page must be answered for job 1, show the figures heading, and draw every expected
        // title at size 15.
        if (!answered(1)(f) || !drew(f, "Figures for these inputs")) return false;
        for (const std::string& title : titles) {
            if (!drew_at(f, title, "15")) return false;
        }
        return true;
    };
    const auto frame = run.wait_for(with_figures);
    ASSERT_TRUE(frame && with_figures(*frame)) << shown(frame);
    EXPECT_TRUE(frame->find("dark")->as_bool());
    // The heading is drawn in the dark muted colour #a09dac.
    EXPECT_TRUE(drew_in(*frame, "Figures for these inputs", "#a09dac", "11.5"));
    EXPECT_FALSE(drew(*frame, "No figure is drawn for these inputs."));
    EXPECT_FALSE(drew(*frame, "This figure could not be drawn."));

    // The figures are at the foot of the page: the wheel brings them into view, and the
    // series' colour shows in the lower half of the window. Only the figures' pixels can give
    // it there: the accent-coloured button and bullets are scrolled up and away by then.
    for (int notch = 0; notch < 40; ++notch) send_button(run.display(), run.window(), 900, 500, 5);
    std::size_t series = 0;
    // Drawing may lag behind the scroll, so the window is sampled up to ten times, a second apart,
    // until 200 pixels near the accent are found.
    for (int attempt = 0; attempt < 10 && series < 200; ++attempt) {
        std::this_thread::sleep_for(1000ms);
        int width = 0;
        int height = 0;
        const std::vector<std::uint32_t> pixels = window_pixels(run.display(), run.window(), width, height);
        // The second half of the pixel buffer is taken as the window's lower half.
        const auto lower_half = pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 2);
        series = pixels_near({lower_half, pixels.end()}, 0xe0306fU);
    }
    EXPECT_GE(series, 200U);
}

}  // namespace

// The program's window path from the outside: started as a user would start it, its window
// found on the display by its class, checked and closed the way a window manager closes it.

#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// After the test framework: the X11 headers define macros (None, Bool, Status) that its
// templates use as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr const char* program = TORVIK_PROGRAM;
constexpr std::string_view app_id = "torvik-valmora-model";

struct Finished {
    int status = -1;  // the exit code; -1 when it did not exit by itself
    std::string out;
    std::string err;
};

// A started copy of the program with its standard output and error read through pipes.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& drop_environment) {
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e) {
            const std::string_view entry = *e;
            bool dropped = false;
            for (const std::string& name : drop_environment) dropped |= entry.starts_with(name + "=");
            if (!dropped) envp.push_back(*e);
        }
        envp.push_back(nullptr);

        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        const int failed = posix_spawn(&pid_, program, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
        if (failed != 0) throw std::runtime_error("cannot start the program");
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        close(err_);
    }

    // Waits for the exit, reading both streams meanwhile; gives up after `limit`.
    Finished wait(std::chrono::milliseconds limit) {
        Finished finished;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        bool out_open = true, err_open = true;
        while ((out_open || err_open) && std::chrono::steady_clock::now() < deadline) {
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            if (poll(fds, 2, 50) <= 0) continue;
            out_open = out_open && drain(fds[0], finished.out);
            err_open = err_open && drain(fds[1], finished.err);
        }
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                if (WIFEXITED(status)) finished.status = WEXITSTATUS(status);
                return finished;
            }
            std::this_thread::sleep_for(10ms);
        }
        return finished;
    }

private:
    static bool drain(const pollfd& fd, std::string& into) {
        if (!(fd.revents & (POLLIN | POLLHUP))) return true;
        char buffer[4096];
        const ssize_t n = read(fd.fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = 0;
    int out_ = -1;
    int err_ = -1;
};

TEST(WindowProgram, WithoutADisplaySaysWhyInTheWindowSystemsWordsAndExitsOne) {
    Child child({"--theme", "dark"}, {"DISPLAY", "WAYLAND_DISPLAY"});
    const Finished finished = child.wait(30s);
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.out, "");
    EXPECT_EQ(finished.err, "TORVIK could not open its window: X11: The DISPLAY environment variable is missing\n");
}

// --- The display side: finding the window and reading what the window manager would read.

using DisplayHandle = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

std::optional<std::string> class_of(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return std::nullopt;
    std::string text = std::string(hint.res_name ? hint.res_name : "") + "/" + (hint.res_class ? hint.res_class : "");
    XFree(hint.res_name);
    XFree(hint.res_class);
    return text;
}

// The program's top-level window once it is shown; none when it does not show in time.
std::optional<Window> wait_for_window(Display* display, std::chrono::milliseconds limit) {
    const std::string wanted = std::string(app_id) + "/" + std::string(app_id);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::optional<Window> found;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                XWindowAttributes attributes{};
                if (class_of(display, children[i]) == wanted &&
                    XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
                    found = children[i];
                }
            }
            XFree(children);
        }
        if (found) return found;
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

std::vector<unsigned long> cardinal_property(Display* display, Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1L << 20, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
        XFree(data);
    }
    return values;
}

std::string utf8_property(Display* display, Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
        data) {
        text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

// What a window manager sends when the user clicks the window's close button.
void ask_to_close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

TEST(WindowProgram, OpensItsWindowAndExitsZeroWhenTheUserClosesIt) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    const DisplayHandle display(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_NE(display, nullptr);

    Child child({"--theme", "light"}, {});
    const std::optional<Window> window = wait_for_window(display.get(), 30s);
    ASSERT_TRUE(window) << "no window of class " << app_id << " appeared; " << child.wait(1s).err;

    EXPECT_EQ(utf8_property(display.get(), *window, "_NET_WM_NAME"), "TORVIK Valmora");

    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display.get(), *window, &attributes));
    EXPECT_EQ(attributes.width, 1320);
    EXPECT_EQ(attributes.height, 860);

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display.get(), *window, &hints, &supplied));
    ASSERT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 760);
    EXPECT_EQ(hints.min_height, 520);

    // The icon: width, height, then one ARGB pixel per item.
    const std::vector<unsigned long> icon = cardinal_property(display.get(), *window, "_NET_WM_ICON");
    ASSERT_EQ(icon.size(), 2u + 256u * 256u);
    EXPECT_EQ(icon[0], 256u);
    EXPECT_EQ(icon[1], 256u);
    EXPECT_EQ(icon[2 + 128 * 256 + 30] & 0xffffffffu, 0xffe0306fu);

    ask_to_close(display.get(), *window);
    const Finished finished = child.wait(30s);
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(finished.out, "");
    EXPECT_EQ(finished.err, "");
}

}  // namespace

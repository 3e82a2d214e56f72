#pragma once

// The display side of the window tests: finding the program's window by its class, reading
// what a window manager reads, and sending what a window manager or a keyboard sends.
// Include after the test framework: the X11 headers define macros (None, Bool, Status) that
// its templates use as names.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace torvik::testing {

inline constexpr std::string_view app_id = "torvik-valmora-model";

using DisplayHandle = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

inline std::optional<std::string> class_of(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return std::nullopt;
    std::string text = std::string(hint.res_name ? hint.res_name : "") + "/" + (hint.res_class ? hint.res_class : "");
    XFree(hint.res_name);
    XFree(hint.res_class);
    return text;
}

// The program's top-level window once it is shown; none when it does not show in time.
inline std::optional<Window> wait_for_window(Display* display, std::chrono::milliseconds limit) {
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
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

inline std::vector<unsigned long> cardinal_property(Display* display, Window window, const char* name) {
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

inline std::string utf8_property(Display* display, Window window, const char* name) {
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
inline void ask_to_close(Display* display, Window window) {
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

// A key pressed and released in `window` with the given modifier mask (ShiftMask,
// ControlMask, ...), as the keyboard would send it.
inline void send_key(Display* display, Window window, KeySym key, unsigned modifiers = 0) {
    for (const int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.subwindow = 0;
        event.xkey.time = CurrentTime;
        event.xkey.same_screen = True;
        event.xkey.state = modifiers;
        event.xkey.keycode = XKeysymToKeycode(display, key);
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(display);
}

// Types printable ASCII text into `window`, one key per character.
inline void type_text(Display* display, Window window, std::string_view text) {
    for (const char c : text) {
        const bool upper = c >= 'A' && c <= 'Z';
        send_key(display, window, static_cast<KeySym>(static_cast<unsigned char>(upper ? c - 'A' + 'a' : c)),
                 upper ? ShiftMask : 0);
    }
}

// Ctrl held with `key`, as a keyboard sends it.
inline void send_ctrl_key(Display* display, Window window, KeySym key) {
    send_key(display, window, XK_Control_L);
    send_key(display, window, key, ControlMask);
}

// `window` given the keyboard focus and the pointer moved to (x, y) in it, then `button`
// pressed and released there: 1 is the left button, 4 and 5 turn the wheel up and down by one
// notch. The toolkit reads the pointer's position from the server, and only in a focused window.
inline void send_button(Display* display, Window window, int x, int y, unsigned button) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XWarpPointer(display, 0, window, 0, 0, 0, 0, x, y);
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.time = CurrentTime;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = button;
        event.xbutton.same_screen = True;
        XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XFlush(display);
}

// What `window` shows now, as 0xRRGGBB values row by row; empty when it cannot be read.
inline std::vector<std::uint32_t> window_pixels(Display* display, Window window, int& width, int& height) {
    XWindowAttributes attributes{};
    width = height = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return {};
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    width = attributes.width;
    height = attributes.height;
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFU);
    }
    XDestroyImage(image);
    return pixels;
}

}  // namespace torvik::testing

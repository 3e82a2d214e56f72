#include "app/window_shell.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <GL/gl.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <utility>

#include "app/window_errors.h"

namespace torvik::app {

namespace {

// OpenGL 3.2 core, the oldest core profile the renderer backend draws with, and its shader
// language.
constexpr int gl_major = 3;
constexpr int gl_minor = 2;
constexpr const char* glsl_version = "#version 150";

// Frames drawn after each wake: the GUI settles sizes, scrolling and focus requests one or
// two frames after the input that caused them. Then the loop sleeps until the next event.
constexpr int frames_per_wake = 3;

// The window, its GUI and its application, torn down in the one order that is safe: the
// repaint handle goes quiet first (a worker may still call it, and must not reach a window
// system that is gone), then the application (its textures need the GL context), the
// backends, the GUI context, the window, the window system.
class WindowSession {
public:
    WindowSession() = default;
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;
    ~WindowSession();

    // The error text when the window or its contexts cannot be made.
    std::optional<std::string> open(const WindowOptions& options);
    void create_app(const AppCreator& create) { app_ = create(context_); }
    void run(const FrameObserver& observer);

private:
    void draw_frame();

    WindowErrorListener errors_;
    bool glfw_ = false;
    GLFWwindow* window_ = nullptr;
    ImGuiContext* previous_gui_ = nullptr;
    ImGuiContext* gui_ = nullptr;
    bool platform_backend_ = false;
    bool renderer_backend_ = false;
    KeyEvents keys_;
    WindowContext context_;
    std::unique_ptr<WindowApp> app_;
};

WindowSession::~WindowSession() {
    context_.repaint.close();
    app_.reset();
    if (renderer_backend_) ImGui_ImplOpenGL3_Shutdown();
    if (platform_backend_) ImGui_ImplGlfw_Shutdown();
    if (gui_) {
        ImGui::DestroyContext(gui_);
        ImGui::SetCurrentContext(previous_gui_);
    }
    if (window_) {
        glfwSetKeyCallback(window_, nullptr);
        glfwDestroyWindow(window_);
    }
    if (glfw_) glfwTerminate();
}

std::optional<std::string> WindowSession::open(const WindowOptions& options) {
    errors_.clear();
    glfw_ = glfwInit() == GLFW_TRUE;
    if (!glfw_) return errors_.text();

    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, gl_major);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, gl_minor);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());
    // Shown once its limits and icon are set, so that the desktop never sees it without them.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    errors_.clear();
    window_ = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (!window_) return errors_.text();

    glfwSetWindowSizeLimits(window_, options.min_width, options.min_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
    if (options.icon) {
        // The window system copies the pixels; it only lacks the const in its signature.
        GLFWimage image{options.icon->width, options.icon->height,
                        const_cast<unsigned char*>(options.icon->rgba.data())};
        glfwSetWindowIcon(window_, 1, &image);
    }
    glfwShowWindow(window_);
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(1);

    IMGUI_CHECKVERSION();
    previous_gui_ = ImGui::GetCurrentContext();
    gui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(gui_);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing is stored between runs: no settings file, no log file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    platform_backend_ = ImGui_ImplGlfw_InitForOpenGL(window_, true);
    if (!platform_backend_) return "the GUI could not attach to the window";
    renderer_backend_ = ImGui_ImplOpenGL3_Init(glsl_version);
    if (!renderer_backend_) return "the GUI could not start its OpenGL renderer";
    // Keys reach the GUI through the queue, a change per key and frame, not all at once.
    glfwSetWindowUserPointer(window_, &keys_);
    glfwSetKeyCallback(window_, [](GLFWwindow* window, int key, int, int action, int mods) {
        static_cast<KeyEvents*>(glfwGetWindowUserPointer(window))->push(key, action, mods);
    });

    context_.window = window_;
    context_.gui = gui_;
    context_.repaint = workers::RepaintHandle([] { glfwPostEmptyEvent(); });
    context_.keys = &keys_;
    return std::nullopt;
}

void WindowSession::draw_frame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    keys_.feed(ImGui::GetIO());
    ImGui::NewFrame();
    app_->update();
    ImGui::Render();

    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    glViewport(0, 0, width, height);
    const std::array<float, 4> clear = app_->clear_colour();
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void WindowSession::run(const FrameObserver& observer) {
    std::uint64_t frame = 0;
    int settling = frames_per_wake;
    while (!glfwWindowShouldClose(window_)) {
        if (settling == 0 && !keys_.pending()) {
            glfwWaitEvents();
            settling = frames_per_wake;
        } else {
            glfwPollEvents();
        }
        if (settling > 0) --settling;
        if (glfwWindowShouldClose(window_)) break;
        draw_frame();
        ++frame;
        if (observer) observer(window_, frame);
        glfwSwapBuffers(window_);
    }
}

}  // namespace

std::optional<std::string> run_window(const WindowOptions& options, const AppCreator& create,
                                      const FrameObserver& observer) {
    WindowSession session;
    if (std::optional<std::string> error = session.open(options)) return error;
    session.create_app(create);
    session.run(observer);
    return std::nullopt;
}

}  // namespace torvik::app

/*
 * Reads back what the window has just drawn: its framebuffer's pixels, saved as an RGBA PNG, and a
 * short name for the page the application state shows. write_shot reads whatever framebuffer is
 * current through OpenGL, so it must be called while the window's context is current and the frame
 * is complete.
 */
#include "window_frame.h"

#include <GLFW/glfw3.h>

#include <cstdint>
#include <vector>

#include "png_file.h"

namespace torvik::probe {

// OpenGL hands the rows back bottom-up.
bool write_shot(GLFWwindow* window, const std::string& path) {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    if (width <= 0 || height <= 0) return false;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // With an alignment of 1, rows are packed with no padding, so width × height × 4 bytes always
    // holds the whole read.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return write_rgba_png(path, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), pixels,
                          RowOrder::bottom_up);
}

// Checks the model page first, then a capability page (named by its key). Any other alternative of
// the variant is reported as "home".
std::string page_name(const app::Page& page) {
    if (std::holds_alternative<app::ModelPage>(page)) return "model";
    if (const auto* capability = std::get_if<std::unique_ptr<app::CapabilityPage>>(&page)) {
        return "capability:" + (*capability)->key;
    }
    return "home";
}

}  // namespace torvik::probe

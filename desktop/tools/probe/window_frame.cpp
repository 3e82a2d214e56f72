#include "window_frame.h"

#include <GLFW/glfw3.h>
#include <png.h>

#include <cstdint>
#include <vector>

namespace torvik::probe {

// Its rows are read bottom-up.
bool write_shot(GLFWwindow* window, const std::string& path) {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    if (width <= 0 || height <= 0) return false;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    const int bottom_up = -(width * 4);
    const int written = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), bottom_up, nullptr);
    png_image_free(&image);
    return written != 0;
}

std::string page_name(const app::Page& page) {
    if (std::holds_alternative<app::ModelPage>(page)) return "model";
    if (const auto* capability = std::get_if<std::unique_ptr<app::CapabilityPage>>(&page)) {
        return "capability:" + (*capability)->key;
    }
    return "home";
}

}  // namespace torvik::probe

#include "app/gl_texture.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GL/glext.h>
#include <GLFW/glfw3.h>

#include <utility>

namespace torvik::app {

namespace {

// The current context's call that names an object, for debuggers: part of GL 4.3 and of the
// KHR_debug extension, so missing from the oldest contexts the window accepts. Looked up for
// each texture rather than kept, as it belongs to the context current at the time; an answer
// makes only a handful of textures.
PFNGLOBJECTLABELPROC object_label_function() {
    GLFWwindow* context = glfwGetCurrentContext();
    if (context == nullptr) return nullptr;
    const int version = glfwGetWindowAttrib(context, GLFW_CONTEXT_VERSION_MAJOR) * 10 +
                        glfwGetWindowAttrib(context, GLFW_CONTEXT_VERSION_MINOR);
    if (version < 43 && glfwExtensionSupported("GL_KHR_debug") == GLFW_FALSE) return nullptr;
    return reinterpret_cast<PFNGLOBJECTLABELPROC>(glfwGetProcAddress("glObjectLabel"));
}

}  // namespace

GlTexture::GlTexture(const compute::FigureRaster& raster, std::string name)
    : width_(raster.width), height_(raster.height), name_(std::move(name)) {
    GLuint id = 0;
    glGenTextures(1, &id);
    id_ = id;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(raster.width), static_cast<GLsizei>(raster.height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, raster.pixels.data());
    if (const PFNGLOBJECTLABELPROC label = object_label_function()) {
        label(GL_TEXTURE, id, static_cast<GLsizei>(name_.size()), name_.data());
    }
}

GlTexture::GlTexture(GlTexture&& other) noexcept
    : id_(std::exchange(other.id_, 0)), width_(other.width_), height_(other.height_), name_(std::move(other.name_)) {}

GlTexture& GlTexture::operator=(GlTexture&& other) noexcept {
    if (this != &other) {
        GlTexture gone(std::move(*this));
        id_ = std::exchange(other.id_, 0);
        width_ = other.width_;
        height_ = other.height_;
        name_ = std::move(other.name_);
    }
    return *this;
}

GlTexture::~GlTexture() {
    if (id_ != 0) {
        const GLuint id = id_;
        glDeleteTextures(1, &id);
    }
}

}  // namespace torvik::app

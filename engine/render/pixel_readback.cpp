/*
 * Copies pixels from GL into an Image. Both public functions save the bound framebuffer, bind the
 * one to read, let readBound fetch the rectangle, and bind the old one again. A texture is read by
 * attaching it to a temporary framebuffer.
 */
#include "engine/render/pixel_readback.h"

#include "engine/base/log.h"

namespace engine {

namespace {

RefPtr<Image> readBound(int x, int y, int width, int height, bool topRowFirst, bool premultiplied) {
    GLint previousAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    // Rows must be packed tightly to fit the buffer. With an alignment of 8 left by other code, a
    // row 3 pixels wide would take 16 bytes rather than 12 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    RefPtr<Image> image = Image::make();
    image->initWithRawData(pixels.data(), width, height, premultiplied);
    if (topRowFirst) image->flipVertical();
    return image;
}

}  // namespace

RefPtr<Image> readFramebufferPixels(GLuint framebuffer, int x, int y, int width, int height, bool topRowFirst,
                                    bool premultiplied) {
    if (width <= 0 || height <= 0) {
        log(LogPriority::Error, "render", "read pixels: empty rectangle %d x %d", width, height);
        return nullptr;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    RefPtr<Image> image = readBound(x, y, width, height, topRowFirst, premultiplied);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return image;
}

RefPtr<Image> readTexturePixels(GLuint texture, int width, int height, bool premultiplied) {
    if (!texture || width <= 0 || height <= 0) {
        log(LogPriority::Error, "render", "read texture %u: nothing to read (%d x %d)", texture, width,
            height);
        return nullptr;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint scratch = 0;
    glGenFramebuffers(1, &scratch);
    glBindFramebuffer(GL_FRAMEBUFFER, scratch);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    RefPtr<Image> image;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        // Row 0 of the attached texture is the framebuffer's bottom row, which glReadPixels
        // returns first, so the texture's own order needs no flip.
        image = readBound(0, 0, width, height, false, premultiplied);
    } else {
        log(LogPriority::Error, "render", "read texture %u: it cannot be attached to a framebuffer", texture);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Only the temporary framebuffer goes; the texture stays with the caller.
    glDeleteFramebuffers(1, &scratch);
    return image;
}

}  // namespace engine

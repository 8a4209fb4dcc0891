/*
 * Builds a framebuffer that renders into a texture: create makes the colour texture, hangs it on a
 * new framebuffer, adds depth and stencil through attachDepthStencil when asked, and checks the
 * result for completeness. GL names are stored in the target as they are made, so a target given
 * up halfway is released by the same destructor as a finished one. The caller's framebuffer and
 * renderbuffer bindings are saved first and put back.
 */
#include "engine/render/offscreen_target.h"

#include <GLES2/gl2ext.h>

#include <cstring>

#include "engine/base/log.h"
#include "engine/render/gl_state_cache.h"

namespace engine {

namespace {
bool hasPackedDepthStencil() {
    // glGetString gives null on error, for example with no current context; that counts as not
    // supported, so separate buffers are used.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_OES_packed_depth_stencil");
}
}  // namespace

void attachDepthStencil(int width, int height, GLuint* depthStencil, GLuint* stencil) {
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    *stencil = 0;
    glGenRenderbuffers(1, depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, *depthStencil);
    if (hasPackedDepthStencil()) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        // ES 2 has no joint depth-stencil attachment point, so the one packed buffer is attached
        // twice.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *depthStencil);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depthStencil);
        glGenRenderbuffers(1, stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, *stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *stencil);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
}

std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int width, int height, bool depthStencil) {
    if (width <= 0 || height <= 0) {
        log(LogPriority::Error, "render", "offscreen target: bad size %d x %d", width, height);
        return nullptr;
    }
    std::unique_ptr<OffscreenTarget> target(new OffscreenTarget());
    target->_width = width;
    target->_height = height;

    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);

    glGenTextures(1, &target->_colorTexture);
    gl::bindTexture2D(target->_colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter reads mipmaps, which this texture lacks, so without this line
    // it would be incomplete for sampling. The clamping below is what plain ES 2 requires for
    // sizes that are not powers of two, such as 960 x 640.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenFramebuffers(1, &target->_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->_colorTexture, 0);
    if (depthStencil) attachDepthStencil(width, height, &target->_depthStencil, &target->_stencil);

    // The check looks at the bound framebuffer, so it comes before the old one is bound again;
    // that comes before the test, so both exits leave the caller's framebuffer bound.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log(LogPriority::Error, "render", "offscreen target %d x %d incomplete: 0x%x", width, height, status);
        return nullptr;
    }
    return target;
}

OffscreenTarget::~OffscreenTarget() {
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
    if (_stencil) glDeleteRenderbuffers(1, &_stencil);
    if (_colorTexture) gl::deleteTexture(_colorTexture);
}

}  // namespace engine

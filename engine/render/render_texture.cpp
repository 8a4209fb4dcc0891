/*
 * Draws nodes into a texture by wrapping it in a framebuffer that is pushed on the RenderTargets
 * stack and popped again. The director's matrices change at once in begin and end, because nodes
 * read them while being visited, but in queued mode the target switch and the clears are custom
 * commands that run when the renderer executes. Both modes end in the same onBegin, onEnd and
 * clearWith. Code that touches the framebuffer outside that path saves the current GL binding and
 * puts it back.
 */
#include "engine/render/render_texture.h"

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl_state_cache.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/pixel_readback.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"

namespace engine {

namespace {
// The same depth range as the director's 2D projection.
constexpr float kNear = -1024, kFar = 1024;
}  // namespace

RenderTexture* RenderTexture::create(int width, int height, bool depthStencil) {
    auto* texture = new RenderTexture();
    if (!texture->initWithWidthAndHeight(width, height, depthStencil)) {
        // The destructor frees whatever GL names a failed init had already made.
        texture->release();
        return nullptr;
    }
    // The caller does not own the result: it must retain it or add it to a parent to keep it.
    texture->autorelease();
    return texture;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, bool depthStencil) {
    if (!Node::init()) return false;
    if (width <= 0 || height <= 0) {
        log(LogPriority::Error, "render", "render texture: bad size %d x %d", width, height);
        return false;
    }
    _width = width;
    _height = height;
    _wantsDepthStencil = depthStencil;
    _texture = Texture2D::create();
    if (!_texture->initWithData(nullptr, width, height, true)) return false;
    if (!makeFramebuffer()) return false;
    // New depth and stencil storage has undefined contents, so the first use must start from known
    // values: transparent black, the far depth 1 and stencil 0.
    clearWith(GL_COLOR_BUFFER_BIT | (depthStencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0),
              Color4F(0, 0, 0, 0), 1, 0);

    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _sprite = Sprite::createWithTexture(_texture.get());
    // GL stores the bottom row first, so the sprite is flipped to show the picture upright.
    _sprite->setFlippedY(true);
    _sprite->setAnchorPoint(Vec2(0, 0));
    _sprite->setPosition(0, 0);
    addChild(_sprite.get());
    return true;
}

RenderTexture::~RenderTexture() {
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_depthStencilBuffer) glDeleteRenderbuffers(1, &_depthStencilBuffer);
    if (_stencilBuffer) glDeleteRenderbuffers(1, &_stencilBuffer);
}

// Builds the framebuffer around the texture's current GL name, replacing an earlier one if there
// is any. The colour pixels live in the texture, so they outlast the framebuffer. On failure the
// names stay in the fields and the destructor deletes them.
bool RenderTexture::makeFramebuffer() {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_depthStencilBuffer) glDeleteRenderbuffers(1, &_depthStencilBuffer);
    if (_stencilBuffer) glDeleteRenderbuffers(1, &_stencilBuffer);
    // Without depth-stencil nothing below sets these again, and stale names would later be deleted
    // a second time.
    _depthStencilBuffer = _stencilBuffer = 0;
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
    if (_wantsDepthStencil) attachDepthStencil(_width, _height, &_depthStencilBuffer, &_stencilBuffer);
    // The check looks at the bound framebuffer, so it has to come before the previous one is bound
    // again.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log(LogPriority::Error, "render", "render texture %d x %d: framebuffer incomplete (0x%x)", _width,
            _height, status);
        return false;
    }
    return true;
}

// Built afresh from the size on each call. For a 200 x 100 texture, the point (50, 25) becomes
// (-0.5, -0.5) after projection, which the view port maps to texel position (50, 25).
RenderTarget RenderTexture::target() const {
    RenderTarget t;
    t.framebuffer = _framebuffer;
    t.viewport = {0, 0, _width, _height};
    t.projection =
        Mat4::orthographic(0, static_cast<float>(_width), 0, static_cast<float>(_height), kNear, kFar);
    return t;
}

// Each begin needs one end, with the same queue mode at both: end looks at the mode again to
// decide whether there is a group to close. Without a renderer, queued mode changes only the
// matrices.
void RenderTexture::begin() {
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::PROJECTION);
    director->loadMatrix(MatrixStackType::PROJECTION, target().projection);
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadIdentityMatrix(MatrixStackType::MODELVIEW);
    ++_beginDepth;
    if (!_queued) {
        onBegin();
        return;
    }
    if (Renderer* renderer = director->getRenderer()) {
        // The group is opened first so that the command binding the target lies inside it,
        // together with what is queued until end.
        renderer->pushGroup(getGlobalZOrder());
        RefPtr<RenderTexture> self(this);  // alive until the command has run
        renderer->addCommand(CustomCommand{getGlobalZOrder(), [self] { self->onBegin(); }});
    }
}

void RenderTexture::end() {
    // Returning here leaves the matrix stacks and the renderer's groups alone; popping them would
    // take entries that belong to someone else.
    if (_beginDepth == 0) {
        log(LogPriority::Warn, "render", "render texture: end without begin");
        return;
    }
    --_beginDepth;
    Director* director = Director::getInstance();
    if (!_queued) {
        onEnd();
    } else if (Renderer* renderer = director->getRenderer()) {
        RefPtr<RenderTexture> self(this);
        // Queued before the group closes, so the target is popped within the same group that
        // pushed it.
        renderer->addCommand(CustomCommand{getGlobalZOrder(), [self] { self->onEnd(); }});
        renderer->popGroup();
    }
    director->popMatrix(MatrixStackType::MODELVIEW);
    director->popMatrix(MatrixStackType::PROJECTION);
}

void RenderTexture::onBegin() {
    RenderTargets::push(target());
}

void RenderTexture::onEnd() {
    RenderTargets::pop();
}

// Leaves the texture begun: the caller draws and then calls end.
void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    onClear(GL_COLOR_BUFFER_BIT, Color4F(r, g, b, a), 1, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth) {
    begin();
    onClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, Color4F(r, g, b, a), depth, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    begin();
    onClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, Color4F(r, g, b, a), depth,
            stencil);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depth) {
    begin();
    // The mask names the depth buffer alone, so the colour and stencil values passed along have no
    // effect.
    onClear(GL_DEPTH_BUFFER_BIT, Color4F(), depth, 0);
    end();
}

void RenderTexture::clearStencil(int stencil) {
    begin();
    onClear(GL_STENCIL_BUFFER_BIT, Color4F(), 1, stencil);
    end();
}

// Inside a begin: queued as a command, or at once in immediate mode.
void RenderTexture::onClear(GLbitfield mask, Color4F color, float depth, int stencil) {
    if (!_queued) {
        clearWith(mask, color, depth, stencil);
        return;
    }
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        // The command holds a reference, so the texture cannot be destroyed between queueing and
        // execution.
        RefPtr<RenderTexture> self(this);
        renderer->addCommand(CustomCommand{getGlobalZOrder(), [self, mask, color, depth, stencil] {
                                               self->clearWith(mask, color, depth, stencil);
                                           }});
    }
}

// Clears the bound framebuffer (the texture's, inside a begin) and puts the clear
// values and write masks back as they were.
void RenderTexture::clearWith(GLbitfield mask, Color4F color, float depth, int stencil) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // Init clears before any begin, when another framebuffer is bound; inside a begin the two
    // names match and no rebinding is needed.
    bool outside = static_cast<GLuint>(previous) != _framebuffer;
    if (outside) glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    GLfloat oldColor[4];
    GLfloat oldDepth = 1;
    GLint oldStencil = 0;
    GLboolean oldDepthMask = GL_TRUE;
    GLint oldStencilMask = 0xFF;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &oldStencilMask);

    glClearColor(color.r, color.g, color.b, color.a);
    glClearDepthf(depth);
    glClearStencil(stencil);
    // glClear obeys the write masks: with depth writes off, or a stencil mask of 0, those buffers
    // would keep their old contents.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClear(mask);

    glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    glClearDepthf(oldDepth);
    glClearStencil(oldStencil);
    glDepthMask(oldDepthMask);
    glStencilMask(static_cast<GLuint>(oldStencilMask));
    if (outside) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

RefPtr<Image> RenderTexture::newImage(bool flipImage) const {
    return readFramebufferPixels(_framebuffer, 0, 0, _width, _height, flipImage,
                                 _texture->hasPremultipliedAlpha());
}

bool RenderTexture::readImage(Image* image) const {
    // The buffer must hold exactly four bytes per pixel, as glReadPixels writes without knowing
    // its length: a 100 x 50 texture needs 20000 bytes. The cast comes first so that the product
    // is computed in size_t rather than int.
    if (!image || image->getWidth() != _width || image->getHeight() != _height ||
        image->getDataLen() != static_cast<size_t>(_width) * _height * 4) {
        log(LogPriority::Error, "render", "render texture: readImage needs an RGBA image of %d x %d", _width,
            _height);
        return false;
    }
    GLint previous = 0, alignment = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    // Rows must follow each other without padding to fit the length checked above. With an
    // alignment of 8, a row of 3 pixels would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image->getData());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return true;
}

bool RenderTexture::saveToFile(const std::string& path, bool toRGB) {
    // Without a renderer nothing can be queued there, and the pixels are saved as they stand.
    if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->flush();
    FileUtils& files = FileUtils::getInstance();
    std::string fullPath = files.isAbsolutePath(path) ? path : files.getWritablePath() + path;
    RefPtr<Image> image = newImage(true);
    // A failed read gives a null image, which is reported as false without writing a file.
    return image && image->saveToFile(fullPath, toRGB);
}

void RenderTexture::renderTextureChanged() {
    makeFramebuffer();
}

bool RenderTexture::replaceWithImage(Image* image) {
    // When the texture refuses the image, the existing framebuffer is kept as it is.
    if (!_texture->replaceTextureFromImage(image)) return false;
    renderTextureChanged();
    return true;
}

}  // namespace engine

/*
 * Draws a pen's stamp either through the engine's queue or at once with GL calls, as the canvas's
 * static switch says. ZXPen::nextStamp reads the same switch: a queued stamp needs a sprite of its
 * own, while an immediate one is finished when draw returns, so one sprite can be moved and drawn
 * again.
 */
#include "toolkit/drawing/zx_pen_sprite.h"

#include <GLES2/gl2.h>

#include <cstddef>

#include "engine/render/gl_program.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/gl_state_cache.h"
#include "engine/render/renderer.h"
#include "toolkit/drawing/zx_canvas.h"

ZXPenSprite* ZXPenSprite::create(const std::string& file) {
    return engine::createInitialised(new ZXPenSprite(),
                                     [&](ZXPenSprite* s) { return s->initWithFile(file); });
}

ZXPenSprite* ZXPenSprite::createWithTexture(engine::Texture2D* texture) {
    if (!texture) return nullptr;
    return engine::createInitialised(new ZXPenSprite(),
                                     [&](ZXPenSprite* s) { return s->initWithTexture(texture); });
}

bool ZXPenSprite::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    if (!engine::Sprite::initWithTexture(texture, rect, rotated)) return false;
    // drawNow sends the quad's vertices untransformed and gives the transform to the program
    // state, so the program must apply the matrix itself.
    setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

void ZXPenSprite::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (ZXCanvas::isUseRenderQueueMode()) {
        engine::Sprite::draw(renderer, transform, flags);
        return;
    }
    drawNow(renderer, transform);
}

void ZXPenSprite::drawNow(engine::Renderer* renderer, const engine::Mat4& transform) {
    // An empty texture rectangle covers no pixels, so no GL state is touched for it.
    if (_rect.size.width <= 0 || _rect.size.height <= 0) return;
    engine::GLProgramState* state = getGLProgramState();
    if (!state) return;
    state->apply(transform);
    engine::gl::bindTexture2D(0, (_texture ? _texture.get() : whiteTexture())->getName());
    engine::gl::blendFunc(_blendFunc.src, _blendFunc.dst);
    engine::gl::enableVertexAttribs(engine::gl::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    // Stamps overlap, and a depth test could reject a later one; drawing order alone decides.
    glDisable(GL_DEPTH_TEST);
    // The attributes point into the quad itself: no buffer may be bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // GL reads this client memory during glDrawArrays, so the quad must stay unchanged only until
    // that call returns.
    const auto* base = reinterpret_cast<const unsigned char*>(&_quad);
    glVertexAttribPointer(engine::gl::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(engine::Vertex),
                          base + offsetof(engine::Vertex, position));
    // GL_TRUE scales colour bytes to 0..1: 255 becomes 1.0.
    glVertexAttribPointer(engine::gl::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                          sizeof(engine::Vertex), base + offsetof(engine::Vertex, color));
    glVertexAttribPointer(engine::gl::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(engine::Vertex),
                          base + offsetof(engine::Vertex, texCoord));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Immediate stamps are counted here by hand, one batch and four vertices each; without a
    // renderer they are drawn but not counted.
    if (renderer) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(4);
    }
}

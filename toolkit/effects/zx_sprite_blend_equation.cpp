/*
 * Wraps a sprite's visit in two queued commands that share its global Z order, so the order of the
 * addCommand calls matters. The hooks read the blend mode when the commands run, not when visit
 * queues them, and pass _equationChanged from the first to the second.
 */
#include "toolkit/effects/zx_sprite_blend_equation.h"

#include <GLES2/gl2.h>

#include "engine/render/render_command.h"
#include "engine/render/renderer.h"

ZXSpriteBlendEquation* ZXSpriteBlendEquation::create(const std::string& file) {
    auto* sprite = new ZXSpriteBlendEquation();
    if (!sprite->initWithFile(file, true)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

void ZXSpriteBlendEquation::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
                                  uint32_t parentFlags) {
    if (!renderer || !isVisible()) {
        ZXSprite::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The commands outlive this call, so each captures a reference that keeps the sprite alive
    // until the command is gone.
    engine::RefPtr<ZXSpriteBlendEquation> self(this);
    renderer->addCommand(engine::CustomCommand{getGlobalZOrder(), [self] { self->onBeforeVisitScissor(); }});
    ZXSprite::visit(renderer, parentTransform, parentFlags);
    renderer->addCommand(engine::CustomCommand{getGlobalZOrder(), [self] { self->onAfterVisitScissor(); }});
}

void ZXSpriteBlendEquation::onBeforeVisitScissor() {
    switch (_blendMode) {
        case kBlendSubtract:
            glBlendEquation(GL_FUNC_SUBTRACT);
            _equationChanged = true;
            break;
        case kBlendReverseSubtract:
            glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
            _equationChanged = true;
            break;
        default:
            break;
    }
}

void ZXSpriteBlendEquation::onAfterVisitScissor() {
    // A sprite in add mode whose before hook changed nothing makes no GL call here.
    if (_blendMode != kBlendAdd || _equationChanged) glBlendEquation(GL_FUNC_ADD);
    _equationChanged = false;
}

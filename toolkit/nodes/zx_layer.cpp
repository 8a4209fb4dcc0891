#include "toolkit/nodes/zx_layer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/math/mat4.h"
#include "engine/platform/gl_view.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// Starting bounds of the content rectangle; a bound still at its start means "none found".
constexpr float kNoEdge = 99999;

}  // namespace

ZXLayer::ZXLayer() : ZXBase(this) {}

ZXLayer::~ZXLayer() = default;

ZXLayer* ZXLayer::create() {
    auto* layer = new ZXLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ZXLayer::init() {
    if (!engine::Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// ---- clipping

void ZXLayer::setClipArea(const engine::Rect& rect, bool inParentSpace) {
    _clipRect = rect;
    _clipInParentSpace = inParentSpace;
    _clipEnabled = true;
}

// ---- rectangles

engine::Rect ZXLayer::getSelfRectInNode() {
    return engine::Rect(0, 0, _contentSize.width, _contentSize.height);
}

engine::Rect ZXLayer::getSelfRectInWorld() {
    return engine::transformRect(getSelfRectInNode(), getNodeToWorldTransform());
}

engine::Rect ZXLayer::getContentRectInWorld() {
    if (!_children.empty()) {
        float minX = kNoEdge, minY = kNoEdge, maxX = -kNoEdge, maxY = -kNoEdge;
        initContentRectInWorldEdge(&minX, &minY, &maxX, &maxY);
        for (engine::Node* child : _children) {
            ZXBase* base = convertToZXBase(child);
            if (!base) continue;
            engine::Rect r = base->getContentRectInWorld();
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
        if (minX != kNoEdge) return engine::Rect(minX, minY, maxX - minX, maxY - minY);
    }
    return getSelfRectInWorld();
}

engine::Rect ZXLayer::getContentRectInNode() {
    return engine::transformRect(getContentRectInWorld(), getWorldToNodeTransform());
}

engine::Size ZXLayer::getContentScaleSize() {
    return getContentRectInWorld().size;
}

// ---- pictures

void ZXLayer::loadSpriteTexture(bool async) {
    setVisible(true);
    for (engine::Node* child : engine::RefVector<engine::Node>(_children)) {
        if (ZXBase* base = convertToZXBase(child)) base->loadSpriteTexture(async);
    }
}

void ZXLayer::unloadSpriteTexture() {
    setVisible(false);
    for (engine::Node* child : engine::RefVector<engine::Node>(_children)) {
        if (ZXBase* base = convertToZXBase(child)) base->unloadSpriteTexture();
    }
}

void ZXLayer::loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& file, bool async) {
    for (engine::Node* child : engine::RefVector<engine::Node>(_children)) {
        if (ZXBase* base = convertToZXBase(child)) base->loadSpriteTextureAddSuffix(suffix, file, async);
    }
}

void ZXLayer::loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) {
    for (engine::Node* child : engine::RefVector<engine::Node>(_children)) {
        if (ZXBase* base = convertToZXBase(child)) base->loadSpriteTextureRemoveSuffix(suffix, async);
    }
}

ZXBase* ZXLayer::clone(bool copyTouch, bool cloneOtherChildren) {
    ZXLayer* copy = ZXLayer::create();
    if (!copy) return nullptr;
    copy->setContentSize(getContentSize());
    copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    copyProperties(this, copy, copyTouch);
    if (_protectedNode)
        cloneSubNodes(_protectedNode, copy->getProtectedNode(), copyTouch, cloneOtherChildren);
    cloneSubNodes(this, copy, copyTouch, cloneOtherChildren);
    return copy;
}

// ---- lifecycle

void ZXLayer::onEnter() {
    doOnEnter();
    ProtectedNodeHost::onEnter();
}

void ZXLayer::onExit() {
    doOnExit();
    ProtectedNodeHost::onExit();
}

// ---- drawing

void ZXLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    if (!_clipEnabled || !renderer) {
        ProtectedNodeHost::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The commands hold the layer, so it outlives the frame that draws it.
    engine::RefPtr<ZXLayer> self(this);
    renderer->addCommand(engine::CustomCommand{_globalZOrder, [self] { self->onBeforeVisitScissor(); }});
    ProtectedNodeHost::visit(renderer, parentTransform, parentFlags);
    renderer->addCommand(engine::CustomCommand{_globalZOrder, [self] { self->onAfterVisitScissor(); }});
}

namespace {

// Layout files can give a clip box of any size, or not a number: GL takes integers, and
// refuses a negative size by keeping the box it had. The box's edges are held to a range
// far beyond any screen, so its part on screen stays what it was.
GLint toPixels(float value) {
    constexpr float kLimit = 1 << 29;
    if (std::isnan(value)) return 0;
    return static_cast<GLint>(std::clamp(value, -kLimit, kLimit));
}

void setScissor(const engine::Rect& box) {
    GLint left = toPixels(box.origin.x), bottom = toPixels(box.origin.y);
    GLint right = toPixels(box.origin.x + box.size.width), top = toPixels(box.origin.y + box.size.height);
    if (std::isnan(box.size.width) || std::isnan(box.size.height)) right = left, top = bottom;
    glScissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
}

}  // namespace

void ZXLayer::onBeforeVisitScissor() {
    _outerScissorOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (_outerScissorOn) {
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        _outerScissorBox = engine::Rect(static_cast<float>(box[0]), static_cast<float>(box[1]),
                                        static_cast<float>(box[2]), static_cast<float>(box[3]));
    }
    glEnable(GL_SCISSOR_TEST);

    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    float scaleX = view ? view->getScaleX() : 1, scaleY = view ? view->getScaleY() : 1;
    engine::Vec2 origin = view ? view->getViewPortRect().origin : engine::Vec2();

    if (ZXUtils::s_isCaptureScreen) {
        // The capture draws the tree moved by the offset into a target of its own: the box
        // of the last on-screen drawing, taken into the target's space. A layer never drawn
        // on screen has no box and captures nothing.
        engine::Rect box = _screenScissorBox;
        box.origin -= origin;
        if (!ZXUtils::s_isCaptureScreenFrameSize) {
            box = engine::Rect(box.origin.x / scaleX, box.origin.y / scaleY, box.size.width / scaleX,
                               box.size.height / scaleY);
        }
        box.origin += ZXUtils::s_isCaptureScreenOffset;
        setScissor(box);
        return;
    }

    engine::Mat4 toWorld = getNodeToWorldTransform();
    if (_clipInParentSpace) toWorld = _parent ? _parent->getNodeToWorldTransform() : engine::Mat4();
    engine::Rect world = engine::transformRect(_clipRect, toWorld);
    _screenScissorBox = engine::Rect(world.origin.x * scaleX + origin.x, world.origin.y * scaleY + origin.y,
                                     world.size.width * scaleX, world.size.height * scaleY);
    if (_outerScissorOn) {
        const engine::Rect& a = _screenScissorBox;
        const engine::Rect& b = _outerScissorBox;
        float minX = std::max(a.getMinX(), b.getMinX()), minY = std::max(a.getMinY(), b.getMinY());
        float maxX = std::min(a.getMaxX(), b.getMaxX()), maxY = std::min(a.getMaxY(), b.getMaxY());
        // Boxes that do not overlap leave nothing to draw.
        _screenScissorBox = (minX < maxX && minY < maxY) ? engine::Rect(minX, minY, maxX - minX, maxY - minY)
                                                         : engine::Rect();
    }
    setScissor(_screenScissorBox);
}

void ZXLayer::onAfterVisitScissor() {
    // The hook restores the current render target's own view port (a render texture's too).
    if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView())
        view->resetStandardViewport();
    if (_outerScissorOn) {
        setScissor(_outerScissorBox);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

/*
 * Keeps a drawing in an off-screen main render and lets a pen stamp lines into it. A stroke runs
 * from beginContinuousLine through pairs of beginDraw and endDraw to endContinuousLine. Depending
 * on the pen and the recording flags, it goes straight into the main render or first into a
 * temporary one that is later merged or kept. A double pen draws outline and fill into two further
 * renders, which endDraw combines in the temporary one. A flag shared by all canvases decides
 * whether pen drawing and clearing are queued or run at once.
 */
#include "toolkit/drawing/zx_canvas.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/director.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/drawing/zx_pen.h"
#include "toolkit/drawing/zx_pen_double.h"

namespace {

bool s_useRenderQueueMode = true;

// The initializer runs while the program loads and registers the reset, which brings the shared
// flag back to its default.
const bool s_registered = [] {
    engine::addStateReset("ZXCanvas", [] { s_useRenderQueueMode = true; });
    return true;
}();

// A render of the canvas at its z, hidden: the temporary and the pen renders.
constexpr int kTempRenderZ = 10;
constexpr int kPenRenderZ = 98;
constexpr int kChildPenRenderZ = 99;
constexpr int kPenZ = 100;

}  // namespace

void ZXCanvas::setUseRenderQueueMode(bool queued) {
    s_useRenderQueueMode = queued;
}

bool ZXCanvas::isUseRenderQueueMode() {
    return s_useRenderQueueMode;
}

ZXCanvas::ZXCanvas() {
    setTouchSwallowsTouches(true);
}

ZXCanvas::~ZXCanvas() = default;

ZXCanvas* ZXCanvas::create(int width, int height) {
    auto* canvas = new ZXCanvas();
    if (!canvas->initWithSize(width, height)) {
        canvas->release();
        return nullptr;
    }
    canvas->autorelease();
    return canvas;
}

bool ZXCanvas::initWithSize(int width, int height) {
    if (!ZXLayer::init()) return false;
    if (width <= 0 || height <= 0) {
        engine::log(engine::LogPriority::Error, "ZXCanvas", "create canvas failed: bad size %d x %d", width,
                    height);
        return false;
    }
    setCanvasSize(width, height);
    // setCanvasSize returns nothing, so a missing main render is the sign that creation failed.
    return _mainRender != nullptr;
}

// ---- size and renders

void ZXCanvas::setCanvasSize(int width, int height) {
    if (width == _canvasWidth && height == _canvasHeight) return;
    if (width <= 0 || height <= 0) {
        engine::log(engine::LogPriority::Error, "ZXCanvas", "setCanvasSize: bad size %d x %d", width, height);
        return;
    }
    // The new size has to be stored before the render is made, because newRender reads it from
    // these fields.
    int oldWidth = _canvasWidth, oldHeight = _canvasHeight;
    _canvasWidth = width;
    _canvasHeight = height;
    if (!recreateRender(true)) {
        // The old render and its picture stay, so the size does too.
        _canvasWidth = oldWidth;
        _canvasHeight = oldHeight;
        return;
    }
    _drawRect = engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    setContentSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
}

engine::Size ZXCanvas::getCanvasSize() const {
    return engine::Size(static_cast<float>(_canvasWidth), static_cast<float>(_canvasHeight));
}

engine::Sprite* ZXCanvas::getCanvasSprite() const {
    return _mainRender ? _mainRender->getSprite() : nullptr;
}

engine::RenderTexture* ZXCanvas::newRender() {
    engine::RenderTexture* render = engine::RenderTexture::create(_canvasWidth, _canvasHeight);
    if (!render) return nullptr;
    render->getTexture()->setAntiAliasTexParameters();
    render->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    render->setIgnoreAnchorPointForPosition(false);
    render->setPosition(static_cast<float>(_canvasWidth / 2), static_cast<float>(_canvasHeight / 2));
    return render;
}

// The new render is made before the old one is touched, so a failure leaves the canvas and its
// picture as they were.
bool ZXCanvas::recreateRender(bool flip) {
    engine::RefPtr<engine::RenderTexture> render = newRender();
    if (!render) {
        engine::log(engine::LogPriority::Error, "ZXCanvas", "create render failed: %d x %d", _canvasWidth,
                    _canvasHeight);
        return false;
    }
    // This reference keeps the old picture alive after its render is removed, until it has been
    // drawn into the new one.
    engine::RefPtr<engine::Texture2D> old;
    if (_mainRender) {
        old = _mainRender->getTexture();
        removeChild(_mainRender.get(), true);
    }
    _mainRender = render;
    addChild(_mainRender.get(), 0);
    if (old) {
        // Render textures hold their rows bottom-up: a sprite of one shows it upside down.
        engine::Sprite* picture = engine::Sprite::createWithTexture(old.get());
        picture->setFlippedY(flip);
        // The old picture is centred and not scaled. Going from 100 x 100 to 200 x 100 puts its
        // middle at (100, 50).
        picture->setPosition(static_cast<float>(_canvasWidth) / 2, static_cast<float>(_canvasHeight) / 2);
        drawNodesInto(_mainRender.get(), {picture});
    }
    // The other renders have the old size: made again on their next use.
    if (_tempRender) {
        bool shown = _tempRender->isVisible();
        removeChild(_tempRender.get(), true);
        _tempRender = nullptr;
        if (shown) tempRender()->setVisible(true);
    }
    for (auto* penRender : {&_penRender, &_childPenRender}) {
        if (!*penRender) continue;
        removeChild(penRender->get(), true);
        *penRender = nullptr;
    }
    return true;
}

// Made on first use and hidden until a stroke needs it. After a failure the member stays null, so
// the next call tries again.
engine::RenderTexture* ZXCanvas::tempRender() {
    if (!_tempRender) {
        _tempRender = newRender();
        if (!_tempRender) return nullptr;
        _tempRender->setVisible(false);
        addChild(_tempRender.get(), kTempRenderZ);
    }
    return _tempRender.get();
}

// Each render is checked on its own, so if just one of them could not be made, the next call makes
// only that one.
void ZXCanvas::ensurePenRenders() {
    if (!_penRender) {
        _penRender = newRender();
        if (_penRender) {
            _penRender->setVisible(false);
            addChild(_penRender.get(), kPenRenderZ);
        }
    }
    if (!_childPenRender) {
        _childPenRender = newRender();
        if (_childPenRender) {
            _childPenRender->setVisible(false);
            addChild(_childPenRender.get(), kChildPenRenderZ);
        }
    }
}

void ZXCanvas::flushRenderer() {
    if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->flush();
}

void ZXCanvas::clearRender(engine::RenderTexture* render, float r, float g, float b, float a) {
    if (!render) return;
    // In immediate mode the clear would overtake drawing that is still queued, and that drawing
    // would then land on the cleared render. Flushing first keeps the order.
    if (!s_useRenderQueueMode) flushRenderer();
    render->setQueueRenderMode(s_useRenderQueueMode);
    render->clear(r, g, b, a);
    render->setQueueRenderMode(true);
}

void ZXCanvas::beginRender(engine::RenderTexture* render) {
    render->setQueueRenderMode(s_useRenderQueueMode);
    render->begin();
}

// Going back to queued mode matters because drawNodesInto begins renders without setting the mode
// itself.
void ZXCanvas::endRender(engine::RenderTexture* render) {
    render->end();
    render->setQueueRenderMode(true);
}

void ZXCanvas::drawNodesInto(engine::RenderTexture* render, std::initializer_list<engine::Node*> nodes) {
    if (!render) return;
    render->begin();
    for (engine::Node* node : nodes)
        if (node) node->visit();
    render->end();
    // Flushing here runs the queued drawing before the caller hides or clears the nodes it passed
    // in.
    flushRenderer();
}

// The canvas holds its pen both as a member and as a child above all renders. Null takes the
// current pen away, after which the drawing methods do nothing.
void ZXCanvas::setPen(ZXPen* pen) {
    if (pen == _pen.get()) return;
    if (_pen) removeChild(_pen.get(), true);
    _pen = pen;
    if (pen) addChild(pen, kPenZ);
}

// ---- clearing

void ZXCanvas::clear(float r, float g, float b, float a) {
    // Touches the main render only; a stroke held in the temporary render stays.
    clearRender(_mainRender.get(), r, g, b, a);
}

void ZXCanvas::clearWithRandomColor() {
    if (!_randomColors.empty()) {
        const engine::Color3B& c = _randomColors[static_cast<std::size_t>(
            ZXUtils::randomInt(static_cast<long>(_randomColors.size())))];
        clear(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
        return;
    }
    // Dividing by 2 to the power of 31 maps the generator's range to 0 through 1; 1073741824
    // becomes 0.5.
    auto channel = [] { return static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0); };
    // Separate variables fix the order in which the three numbers are drawn. As call arguments
    // their order would be up to the compiler, and a seeded sequence could give other colours.
    float r = channel(), g = channel(), b = channel();
    clear(r, g, b, 1);
}

// ---- drawing

void ZXCanvas::beginDraw() {
    if (!_pen) return;
    if (_pen->isDoublePen() && _pen->isDrawContinuousLine()) {
        // The pens begin their own renders around each stamp run.
        if (_penRender) _penRender->setVisible(true);
        if (_childPenRender) _childPenRender->setVisible(true);
        // The null entry tells endDraw that no render was begun here and that the two pen renders
        // must be combined instead.
        _drawTargets.emplace_back(nullptr);
        return;
    }
    // A single pen uses the temporary render only during a continuous line, and only when the line
    // is to be kept or smoothed. Anything else goes into the main render.
    engine::RenderTexture* target =
        (_keepInTemp || _recordSmooth) && _pen->isDrawContinuousLine() ? tempRender() : _mainRender.get();
    if (!target) return;
    beginRender(target);
    _drawTargets.emplace_back(target);
}

void ZXCanvas::endDraw() {
    if (!_pen || _drawTargets.empty()) return;
    // The render to close comes from the stack and is not worked out again, because the pen's
    // state may change in between: endContinuousLine ends the pen's line between beginDraw and
    // endDraw.
    engine::RefPtr<engine::RenderTexture> target = _drawTargets.back();
    _drawTargets.pop_back();
    if (target) {
        endRender(target.get());
    } else {
        // The temporary render takes the composite of the outline and the fill.
        engine::RenderTexture* temp = tempRender();
        // The pen renders collect the whole line since beginContinuousLine, so the composite is
        // built afresh each time. Drawing over the previous one would blend soft edges twice.
        clearRender(temp, 0, 0, 0, 0);
        drawNodesInto(temp, {_penRender.get(), _childPenRender.get()});
        if (_penRender) _penRender->setVisible(false);
        if (_childPenRender) _childPenRender->setVisible(false);
    }
    // Queued stamps are carried out first, and only then do the batch indices go back. The child
    // pen of a double pen has its own index.
    if (s_useRenderQueueMode) {
        flushRenderer();
        _pen->resetBatchIndex();
        if (_pen->isDoublePen()) static_cast<ZXPenDouble*>(_pen.get())->getChildPen()->resetBatchIndex();
    }
}

void ZXCanvas::beginDrawWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    beginDraw();
}

void ZXCanvas::drawLine(const engine::Vec2& from, const engine::Vec2& to) {
    if (_pen) _pen->drawLine(from, to);
}

void ZXCanvas::drawPoint(const engine::Vec2& point) {
    // A point is a line whose two ends are the same.
    if (_pen) _pen->drawLine(point, point);
}

void ZXCanvas::drawBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                          const engine::Vec2& p3) {
    if (_pen) _pen->drawBezier(p0, p1, p2, p3);
}

void ZXCanvas::drawSmoothLine(const std::vector<engine::Vec2>& points, float smoothing) {
    if (_pen) _pen->drawSmoothLine(points, smoothing);
}

void ZXCanvas::beginContinuousLine(bool commitDirect) {
    if (!_pen) return;
    if (_pen->isDoublePen()) {
        ensurePenRenders();
        // Both pen renders are emptied before the pen receives them, or the previous line would
        // appear in the first composite of this one.
        clearRender(_penRender.get(), 0, 0, 0, 0);
        clearRender(_childPenRender.get(), 0, 0, 0, 0);
        static_cast<ZXPenDouble*>(_pen.get())->setPenRender(_penRender.get(), _childPenRender.get());
    }
    if (_pen->isDoublePen() || !commitDirect || _keepInTemp || _recordSmooth) {
        if (engine::RenderTexture* temp = tempRender()) {
            clearRender(temp, 0, 0, 0, 0);
            temp->setVisible(true);
        }
    }
    _pen->beginDrawContinuousLine();
}

void ZXCanvas::endContinuousLine(bool commit) {
    if (!_pen) return;
    if (_tempRender && _tempRender->isVisible()) {
        // Replaces the finger's stroke with a smoothed one: key points are computed from the
        // recorded touches, the rough stroke is wiped, and the curve is drawn through the same
        // temporary render.
        if (commit && _recordSmooth && !_keepInTemp) {
            _pen->restorePenColor();
            computeBezierCurveKeyPoint(_touchPoints, _smoothPoints);
            // A pending stamp of the finger's stroke goes into the temporary render, which
            // is cleared right after.
            beginDraw();
            _pen->endDrawContinuousLine();
            endDraw();
            // The line is begun again so that beginDraw treats the smoothed curve as part of a
            // continuous line and picks the same targets as before.
            _pen->beginDrawContinuousLine();
            if (_pen->isDoublePen()) {
                // Without this the rough stroke would still be in the pen renders and return with
                // the next composite.
                clearRender(_penRender.get(), 0, 0, 0, 0);
                clearRender(_childPenRender.get(), 0, 0, 0, 0);
            }
            clearRender(_tempRender.get(), 0, 0, 0, 0);
            beginDraw();
            _pen->drawSmoothLine(_smoothPoints, 0);
            endDraw();
        }
        if (commit && _keepInTemp) {
            // The main render is left unchanged here. The stroke stays in the hidden temporary
            // render until something clears it, such as the next line that uses that render.
            _tempRender->setVisible(false);
        } else {
            // The merge comes before the hiding, so the stroke is still visible when it is drawn.
            drawNodesInto(_mainRender.get(), {_tempRender.get()});
            _tempRender->setVisible(false);
        }
    }
    if (_pen->isPenAutoRotate()) {
        // Its last pending stamp must land in a begun render.
        beginDraw();
        _pen->endDrawContinuousLine();
        endDraw();
    } else {
        _pen->endDrawContinuousLine();
    }
    // The pen gives up the two renders at the end of the line, since a later size change removes
    // them from the canvas.
    if (_pen->isDoublePen()) static_cast<ZXPenDouble*>(_pen.get())->setPenRender(nullptr, nullptr);
}

void ZXCanvas::drawSprite(engine::Node* sprite, const engine::Vec2& position) {
    if (!sprite) return;
    // The node keeps this position after the call; it is moved, not copied.
    sprite->setPosition(position);
    drawNodesInto(_mainRender.get(), {sprite});
}

// Opens the main render so the caller can visit nodes of its own, without the pen or the stack of
// draw targets. Each call needs a matching endRenderVisit, which also flushes.
void ZXCanvas::beginRenderVisit() {
    if (_mainRender) _mainRender->begin();
}

void ZXCanvas::endRenderVisit(bool) {
    if (!_mainRender) return;
    _mainRender->end();
    flushRenderer();
}

// ---- pictures

engine::RefPtr<engine::Image> ZXCanvas::getCanvasImageNew() {
    if (!_mainRender) return nullptr;
    // Drawing that is still queued has not reached the pixels yet, so it must run before they are
    // read.
    flushRenderer();
    return _mainRender->newImage(true);
}

// Fills an image the caller supplies, where getCanvasImageNew hands out a new one. Without a main
// render it returns false and leaves the image alone.
bool ZXCanvas::readCanvasImage(engine::Image* image) {
    if (!_mainRender) return false;
    flushRenderer();
    return _mainRender->readImage(image);
}

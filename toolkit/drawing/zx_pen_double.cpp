/*
 * Pairs a pen with a child pen and repeats size, step, continuous-line and drawing calls on both,
 * this pen first. Setters that are not overridden, such as colour and opacity, change this pen
 * alone; the child's are set through getChildPen.
 */
#include "toolkit/drawing/zx_pen_double.h"

ZXPenDouble* ZXPenDouble::create(const std::string& file, uint8_t opacity, const std::string& file2) {
    auto* pen = new ZXPenDouble();
    // The child is loaded only after this pen's own picture, so one null check covers both
    // failures and releases the half-built pen.
    ZXPen* child = pen->initWithFile(file) ? ZXPen::create(file2) : nullptr;
    if (!child) {
        pen->release();
        return nullptr;
    }
    pen->autorelease();
    pen->setPenOpacity(opacity);
    pen->_childPen = child;
    pen->addChild(child, 1);
    return pen;
}

void ZXPenDouble::setPenRender(engine::RenderTexture* render, engine::RenderTexture* childRender) {
    setDrawContinuousLineRender(render);
    _childPen->setDrawContinuousLineRender(childRender);
}

void ZXPenDouble::beginDrawContinuousLine() {
    ZXPen::beginDrawContinuousLine();
    // The child checks its own continuous-line flag and render in beginDraw, so it has to be
    // opened and closed along with this pen.
    _childPen->beginDrawContinuousLine();
}

void ZXPenDouble::endDrawContinuousLine() {
    ZXPen::endDrawContinuousLine();
    _childPen->endDrawContinuousLine();
}

bool ZXPenDouble::drawLine(const engine::Vec2& from, const engine::Vec2& to) {
    // The child draws whatever this result is; callers learn only about this pen's line.
    bool drawn = ZXPen::drawLine(from, to);
    _childPen->drawLine(from, to);
    return drawn;
}

void ZXPenDouble::drawBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                             const engine::Vec2& p3) {
    ZXPen::drawBezier(p0, p1, p2, p3);
    _childPen->drawBezier(p0, p1, p2, p3);
}

void ZXPenDouble::drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& control,
                                      const engine::Vec2& p2) {
    ZXPen::drawQuadraticBezier(p0, control, p2);
    _childPen->drawQuadraticBezier(p0, control, p2);
}

void ZXPenDouble::setPenSize(float size) {
    ZXPen::setPenSize(size);
    _childPen->setPenSize(size);
}

float ZXPenDouble::getPenSize() const {
    return ZXPen::getPenSize();
}

void ZXPenDouble::setDrawStep(int step) {
    ZXPen::setDrawStep(step);
    _childPen->setDrawStep(step);
}

ZXPen* ZXPenDouble::clone() {
    ZXPenDouble* pen = create(_fileName, getPenOpacity(), _childPen->getPenImageFileName());
    if (!pen) return nullptr;
    copyPenSettingsTo(pen);
    // Copying into the new pen also set its child's size and step, so the child's own settings
    // must be copied last.
    _childPen->copyPenSettingsTo(pen->_childPen.get());
    return pen;
}

#pragma once
// ZXPenDouble: a pen that draws every stroke twice, with a second pen as its child at z 1:
// an outline under a fill. Each drawing operation runs on this pen first, then on the
// child; each pen stamps into its own continuous-line render while a continuous line is
// open (the canvas composites the two). GL thread only.

#include <string>

#include "toolkit/drawing/zx_pen.h"

class ZXPenDouble : public ZXPen {
  public:
    // Null when either stamp cannot be loaded. This pen's stamps get the opacity.
    static ZXPenDouble* create(const std::string& file, uint8_t opacity, const std::string& file2);

    ZXPen* getChildPen() const { return _childPen.get(); }
    // The continuous-line renders of this pen and of the child; either may be null.
    void setPenRender(engine::RenderTexture* render, engine::RenderTexture* childRender);

    void beginDrawContinuousLine() override;
    void endDrawContinuousLine() override;
    bool drawLine(const engine::Vec2& from, const engine::Vec2& to) override;
    void drawBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                    const engine::Vec2& p3) override;
    void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& control,
                             const engine::Vec2& p2) override;
    void setPenSize(float size) override;
    float getPenSize() const override;
    void setDrawStep(int step) override;
    bool isDoublePen() const override { return true; }
    // A double pen again: the child's file and settings are kept too.
    ZXPen* clone() override;

  protected:
    ZXPenDouble() = default;

    engine::RefPtr<ZXPen> _childPen;
};

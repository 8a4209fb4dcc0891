#pragma once
// ZXPen: paints strokes by drawing a stamp picture again and again along them.
//
// The pen is a node that draws nothing itself; it owns its stamps (never children). Lines,
// cubic and quadratic Bezier curves and smoothed polylines become stamp positions spaced
// by the draw step, each stamp optionally recoloured (random or smoothly cycling colours),
// turned (randomly or along the stroke) and resized. Stamps land in the render texture
// that is begun when they are drawn: the canvas's, or the pen's own continuous-line
// render while a continuous line is open.
//
// A stroke: the first drawing call after the draw depth was 0 (or after
// beginDrawContinuousLine) starts at its `from` point and stamps it; every later call
// continues from the last stamp, so spacing runs on across calls.
//
// Render-queue mode (the canvas's static switch): on, each stamp of a frame needs its own
// sprite, so stamps are taken from the stamp list by the batch index, which grows to the
// most stamps drawn in one frame and is reset by resetBatchIndex(); off, the main stamp
// draws every stamp at once with direct GL calls.
//
// The geometry (lines, curves, smoothing) lives in zx_pen_stroke.cpp, the colours in
// zx_pen_color.cpp, the rest in zx_pen.cpp. GL thread only.

#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref_vector.h"
#include "engine/math/color.h"
#include "engine/math/types.h"
#include "engine/math/vec2.h"
#include "engine/render/render_texture.h"
#include "engine/scene/node.h"
#include "toolkit/drawing/zx_pen_sprite.h"

class ZXPen : public engine::Node {
  public:
    // The last point of a stroke that has no point yet.
    static constexpr float kNoPoint = -99999;
    // Longer lines and curves draw nothing (with a log line): beyond the diagonal of the
    // largest render texture a GL makes (32768 a side).
    static constexpr float kLongestLine = 65536;

    // A pen whose main stamp is the file's picture; null when it cannot be loaded.
    static ZXPen* create(const std::string& file);
    virtual bool initWithFile(const std::string& file);

    const std::string& getPenImageFileName() const { return _fileName; }
    // The main stamp (element 0 of the stamp list).
    ZXPenSprite* getPenSprite() const { return _sprite.get(); }
    const engine::RefVector<ZXPenSprite>& getPenSprites() const { return _sprites; }

    // ---- look; setters reach every stamp, getters read the main stamp
    void setPenColor(const engine::Color3B& color);
    const engine::Color3B& getPenColor() const;
    void setPenOpacity(uint8_t opacity);
    uint8_t getPenOpacity() const;
    // Minimum = maximum = size, every stamp scaled to it.
    virtual void setPenSize(float size);
    // The main stamp's scale.
    virtual float getPenSize() const;
    // Each stamp gets a random scale in [min, max); equal values are setPenSize(min).
    void setRandomPenSize(float minSize, float maxSize);
    float getMinPenSize() const { return _minSize; }
    float getMaxPenSize() const { return _maxSize; }
    // The larger side of the main stamp's picture times its scale, truncated.
    int getPenTextureSize() const;
    void setPenRotate(float degrees);
    float getPenRotation() const;
    // Each stamp turned along the stroke.
    void setPenAutoRotate(bool on) { _autoRotate = on; }
    bool isPenAutoRotate() const { return _autoRotate; }
    // Each stamp turned by a whole random angle in (-range, range]; a range of 0 or less
    // turns every stamp to 0.
    void setRandomPenRotate(bool on, int range);
    bool isRandomPenRotate() const { return _randomRotate; }
    int getRandomPenRotateRange() const { return _randomRotateRange; }
    void setPenBlendMode(const engine::BlendFunc& blend);
    const engine::BlendFunc& getPenBlendMode() const;
    // On: stamps take alpha away (ZERO, ONE_MINUS_SRC_ALPHA); off: normal premultiplied blending.
    void setPenEraserMode(bool on);
    // Linear filtering on the main stamp's texture.
    void setAntiAliasTexParameters();

    // ---- colours (zx_pen_color.cpp)
    void setPenColorArray(const std::vector<engine::Color3B>& colors) { _colors = colors; }
    const std::vector<engine::Color3B>& getPenColorArray() const { return _colors; }
    void setRandomPenColorEveryPoint(bool on) { _randomColorEveryPoint = on; }
    bool isRandomPenColorEveryPoint() const { return _randomColorEveryPoint; }
    // Each stamp takes the next colour of a blend cycle through the colour array, `steps`
    // stamps from one colour to the next. On also starts the cycle at a random place.
    void setSmoothPenColorEveryPoint(bool on, int steps);
    bool isSmoothPenColorEveryPoint() const { return _smoothColorEveryPoint; }
    int getSmoothPenColorSteps() const { return _smoothSteps; }
    // A random colour index and a random step of the cycle.
    void randomSmoothPenColor();
    // With smooth colours a random start of the cycle, else a random colour.
    virtual void randomPenColor();
    // A random entry of the colour array; with an empty array three random bytes.
    engine::Color3B getPenRandomColor() const;
    // Advances the cycle one step and returns its colour. With an empty array nothing
    // advances and the pen colour is returned: the stamps keep their colour.
    engine::Color3B getNextSmoothPenColor();
    // Places the cycle at colour `index` and colours the pen with it. An offset within
    // -k .. k (k the smooth steps) is the step; a larger one moves the index by whole
    // colours (offset / k, towards zero) and keeps the remainder, a negative one plus k.
    void setSmoothPenColor(int index, int offset);
    int getSmoothPenColorIndex() const { return _smoothIndex; }
    int getSmoothPenColorStep() const { return _smoothStep; }
    // Keeps the colour and the cycle's place; restorePenColor puts them back.
    virtual void backupPenColor();
    virtual void restorePenColor();

    // ---- drawing (zx_pen_stroke.cpp)
    // Only positive steps are taken.
    virtual void setDrawStep(int step);
    int getDrawStep() const { return _drawStep; }
    // The render a continuous line draws into (begun around each drawing call); may be null.
    void setDrawContinuousLineRender(engine::RenderTexture* render) { _continuousRender = render; }
    engine::RenderTexture* getDrawContinuousLineRender() const { return _continuousRender.get(); }
    // Every drawing call until endDrawContinuousLine continues one stroke.
    virtual void beginDrawContinuousLine();
    // With auto rotation and no stamp made yet, one stamp is left at the last point.
    virtual void endDrawContinuousLine();
    bool isDrawContinuousLine() const { return _continuousLine; }
    // False when the line was too short to stamp anything, or longer than kLongestLine.
    virtual bool drawLine(const engine::Vec2& from, const engine::Vec2& to);
    virtual void drawBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                            const engine::Vec2& p3);
    virtual void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& control,
                                     const engine::Vec2& p2);
    // A smooth curve through the points; the first point repeated at the end closes it.
    // A smoothing of 0 takes each corner's own from its angle.
    virtual void drawSmoothLine(const std::vector<engine::Vec2>& points, float smoothing);
    // The two control points around b for a smooth curve through a, b, c: on a's side first.
    static std::pair<engine::Vec2, engine::Vec2> computeControlPoint(const engine::Vec2& a,
                                                                     const engine::Vec2& b,
                                                                     const engine::Vec2& c, float smoothing);
    void resetBatchIndex() { _batchIndex = -1; }
    int getBatchIndex() const { return _batchIndex; }
    const engine::Vec2& getLastPoint() const { return _lastPoint; }
    int getDrawDepth() const { return _drawDepth; }

    virtual bool isDoublePen() const { return false; }
    // A new pen from the same file with the same size and size range, colour, opacity,
    // stamp rotation, blend function and draw step.
    virtual ZXPen* clone();
    // What clone copies, into another pen.
    void copyPenSettingsTo(ZXPen* pen) const;

  protected:
    ZXPen() = default;
    ~ZXPen() override;

    // Around every drawing call: begins the continuous-line render when a continuous line
    // is open, and starts a new stroke when the depth was 0.
    void beginDraw();
    void endDraw();
    // The stamps of one line, continuing the stroke.
    bool stampLine(const engine::Vec2& from, const engine::Vec2& to);
    void stampBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                     const engine::Vec2& p3);
    // One stamp at `at`, turned along from -> to when the pen rotates automatically.
    void drawStamp(const engine::Vec2& at, const engine::Vec2& from, const engine::Vec2& to);
    // The stamp for the next stamp of this frame in queue mode; the main stamp otherwise.
    ZXPenSprite* nextStamp();
    // The colour of the cycle at its current place.
    engine::Color3B smoothColorAt() const;

    std::string _fileName;
    engine::RefPtr<ZXPenSprite> _sprite;
    engine::RefVector<ZXPenSprite> _sprites;
    int _batchIndex = -1;

    engine::Vec2 _lastPoint{kNoPoint, kNoPoint};
    bool _firstPoint = false;
    int _drawStep = 1;
    int _drawDepth = 0;
    // The renders begun by beginDraw and not ended yet, innermost last.
    std::vector<engine::RefPtr<engine::RenderTexture>> _begunRenders;

    std::vector<engine::Color3B> _colors;
    bool _randomColorEveryPoint = false;
    bool _smoothColorEveryPoint = false;
    int _smoothSteps = 1;
    int _smoothIndex = 0;
    int _smoothStep = 0;
    engine::Color3B _backupColor;
    int _backupSmoothIndex = 0;
    int _backupSmoothStep = 0;

    bool _continuousLine = false;
    engine::RefPtr<engine::RenderTexture> _continuousRender;

    bool _randomRotate = false;
    int _randomRotateRange = 0;
    bool _autoRotate = false;
    bool _pendingAutoRotate = false;

    float _minSize = 1.0f;
    float _maxSize = 1.0f;
};

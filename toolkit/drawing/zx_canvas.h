#pragma once
// ZXCanvas: a painting surface of a fixed pixel size that keeps what is painted in a
// render texture, with a pen as its child.
//
// Children: the main render (z 0, always shown), the temporary render (z 10, shown only
// during a stroke that is kept apart or redrawn smoothed), two pen renders (z 98 and 99,
// hidden, for a double pen's outline and fill) and the pen (z 100). All renders are as
// large as the canvas and centred on it, so canvas space is texel space: a stamp at canvas
// point (x, y) lands on texel (x, y) counted from the bottom left.
//
// A stroke runs from doTouchBegan to doTouchEnded, driven by the canvas's own touch
// listener or from outside. It is painted into the main render directly, or into the
// temporary render and committed at its end, optionally replaced by a smooth curve through
// key points of the finger's path.
//
// Render-queue mode (static, on by default): renders are drawn through the renderer's
// command queue and the renderer is flushed after every stroke step so the texture is
// current. Off, every begin, end and clear of a stroke acts at once and the pens stamp with
// direct GL calls, which costs no render command per stamp.
//
// The undo stack (off unless asked for) keeps unflipped images of the main render.
// Touch drawing lives in zx_canvas_touch.cpp, undo and cloning in zx_canvas_undo.cpp,
// the rest in zx_canvas.cpp. GL thread only.

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/ref_vector.h"
#include "engine/events/event_listener_touch.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "toolkit/drawing/zx_pen.h"
#include "toolkit/nodes/zx_layer.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class ZXCanvas;

// What the undo-changed callback reports.
enum class CanvasUndoType : int {
    Cleared = 0,
    Pushed = 1,
    Undone = 2,
    // Pushed after the oldest image was dropped to make room.
    PushedDroppingOldest = 3,
};

// `touch` may be null when the stroke was driven without one.
using ZXCanvasTouchCallback = std::function<void(ZXCanvas* canvas, engine::Touch* touch)>;
using ZXCanvasUndoCallback = std::function<void(ZXCanvas* canvas, CanvasUndoType type)>;
// Images of the main render, oldest first; several canvases may share one.
using ZXCanvasUndoStack = engine::RefVector<engine::Image>;

class ZXCanvas : public ZXLayer {
  public:
    // The stroke keeps only moves at least this far from the last recorded point.
    static constexpr float kSmoothRecordDistance = 5;

    // Null for a size the GL cannot make a render texture of.
    static ZXCanvas* create(int width, int height);
    ~ZXCanvas() override;

    static void setUseRenderQueueMode(bool queued);
    static bool isUseRenderQueueMode();

    // ---- size and renders
    // Keeps the picture, centred; resets the drawing rectangle. Nothing when unchanged, or
    // (with a log line) when no render of the new size can be made.
    void setCanvasSize(int width, int height);
    engine::Size getCanvasSize() const;
    engine::RenderTexture* getRender() const { return _mainRender.get(); }
    engine::Sprite* getCanvasSprite() const;
    // Null until a stroke needed it.
    engine::RenderTexture* getTempRender() const { return _tempRender.get(); }

    // The old pen is removed with cleanup; null leaves the canvas without one.
    void setPen(ZXPen* pen);
    ZXPen* getPen() const { return _pen.get(); }

    // ---- clearing (channels 0..1)
    void clear(float r, float g, float b, float a);
    // A random entry of the random colours, or a random opaque colour without any.
    void clearWithRandomColor();
    void setRandomCanvasColorArray(const std::vector<engine::Color3B>& colors) { _randomColors = colors; }

    // ---- drawing with the pen; each does nothing without one
    void beginDraw();
    void endDraw();
    void beginDrawWithClear(float r, float g, float b, float a);
    void drawLine(const engine::Vec2& from, const engine::Vec2& to);
    // A line from the point to itself: one dot.
    void drawPoint(const engine::Vec2& point);
    void drawBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                    const engine::Vec2& p3);
    void drawSmoothLine(const std::vector<engine::Vec2>& points, float smoothing);
    // Opens a stroke. The temporary render is cleared and shown for a double pen, for
    // `commitDirect` false, and with keep-in-temp or recording; only the last two (and a
    // double pen, through its composite) draw the stroke into it.
    void beginContinuousLine(bool commitDirect);
    // Closes the stroke: commits the temporary render into the main one unless `commit` is
    // set with keep-in-temp, after redrawing it smoothed when recording.
    void endContinuousLine(bool commit);

    // ---- drawing other nodes into the main render (flushed at once)
    void drawSprite(engine::Node* sprite, const engine::Vec2& position);
    // Around the caller's own visits; `flag` is not read.
    void beginRenderVisit();
    void endRenderVisit(bool flag = false);

    // ---- pictures
    // The main render's pixels, upright; null when they cannot be read.
    engine::RefPtr<engine::Image> getCanvasImageNew();
    // Into an RGBA image of the canvas size, rows bottom-up; false for any other image.
    bool readCanvasImage(engine::Image* image);

    // ---- touch drawing (zx_canvas_touch.cpp)
    void setTouchDrawEnabled(bool enabled, bool keepInTemp = false, bool recordSmooth = false,
                             bool noMoveDraw = false);
    bool isTouchDrawEnabled() const { return _touchDrawEnabled; }
    bool isTouchDrawing() const { return _touchDrawing; }
    bool isKeepInTemp() const { return _keepInTemp; }
    bool isRecordSmooth() const { return _recordSmooth; }
    bool isNoMoveDraw() const { return _noMoveDraw; }
    // Added to every touch point: in canvas space, or to the touch location before it is
    // converted into canvas space.
    void setTouchDrawOffset(const engine::Vec2& offset, bool canvasSpace = true);
    const engine::Vec2& getTouchDrawOffset() const { return _touchDrawOffset; }
    // y becomes canvas height - y.
    void setTouchDrawFlipY(bool on) { _flipY = on; }
    bool isTouchDrawFlipY() const { return _flipY; }
    // Strokes may start outside the drawing rectangle.
    void setTouchDrawOutside(bool on) { _drawOutside = on; }
    bool isTouchDrawOutside() const { return _drawOutside; }
    // The drawing rectangle, in canvas space.
    void setCustomizeTouchRect(const engine::Rect& rect);
    using ZXBase::setCustomizeTouchRect;
    const engine::Rect& getDrawRect() const { return _drawRect; }
    // The touch's point in canvas space, with the offset and the flip.
    engine::Vec2 getTouchDrawPoint(const engine::Touch* touch) const;
    // A stroke driven from outside; null touches are refused with a log line.
    void doTouchBegan(engine::Touch* touch);
    void doTouchMoved(engine::Touch* touch);
    void doTouchEnded(engine::Touch* touch);
    void setOnTouchDrawBegan(ZXCanvasTouchCallback callback) { _onDrawBegan = std::move(callback); }
    void setOnTouchDrawBeganAfter(ZXCanvasTouchCallback callback) { _onDrawBeganAfter = std::move(callback); }
    void setOnTouchDrawEnd(ZXCanvasTouchCallback callback) { _onDrawEnd = std::move(callback); }
    void setOnTouchDrawing(ZXCanvasTouchCallback callback) { _onDrawing = std::move(callback); }
    // The recorded path and its key points of the last smoothed stroke.
    const std::vector<engine::Vec2>& getTouchDrawPoints() const { return _touchPoints; }
    const std::vector<engine::Vec2>& getTouchDrawSmoothPoints() const { return _smoothPoints; }
    // The key points of a path: the first, the sharpest corner of each stretch that turned
    // by more than 5 degrees over more than 10 units, and the last.
    static void computeBezierCurveKeyPoint(const std::vector<engine::Vec2>& points,
                                           std::vector<engine::Vec2>& out);

    // ---- undo (zx_canvas_undo.cpp)
    // Off drops the stack. On adopts `shared` when given, else clears the own stack (or
    // makes one); at most maxSize images are kept, none for 0 or less.
    void setEnableUndo(bool on, int maxSize, std::shared_ptr<ZXCanvasUndoStack> shared = nullptr);
    bool isEnableUndo() const { return _undoStack != nullptr; }
    bool isUndoAble() const { return _undoStack && !_undoStack->empty(); }
    int getUndoSize() const { return _undoStack ? static_cast<int>(_undoStack->size()) : 0; }
    int getUndoMaxSize() const { return _undoMaxSize; }
    const std::shared_ptr<ZXCanvasUndoStack>& getUndoStack() const { return _undoStack; }
    void pushUndo();
    void undo();
    void clearUndo(bool notify);
    void releaseUndoTextures();
    void setOnUndoChanged(ZXCanvasUndoCallback callback) { _onUndoChanged = std::move(callback); }
    virtual void doEventUndoChanged(CanvasUndoType type);

    // ---- copies
    // The other canvas shows this picture (centred) and gets a clone of the pen.
    void cloneTo(ZXCanvas* other);
    ZXBase* clone(bool copyTouch, bool cloneOtherChildren) override;

    // ---- engine node
    void onEnter() override;
    void onExit() override;

  protected:
    ZXCanvas();
    bool initWithSize(int width, int height);

    // A render texture of the canvas size, centred on it, linear filtering, transparent.
    engine::RenderTexture* newRender();
    // False (and nothing changed) when the new render cannot be made.
    bool recreateRender(bool flip);
    engine::RenderTexture* tempRender();
    void ensurePenRenders();
    // Clears through the static queue mode (flushing first when it acts at once).
    void clearRender(engine::RenderTexture* render, float r, float g, float b, float a);
    // Begins the render through the static queue mode; endRender ends it and puts it back.
    void beginRender(engine::RenderTexture* render);
    void endRender(engine::RenderTexture* render);
    // Visits the nodes into the render through the queue, then flushes.
    void drawNodesInto(engine::RenderTexture* render, std::initializer_list<engine::Node*> nodes);
    static void flushRenderer();
    void notifyTouch(const ZXCanvasTouchCallback& callback, engine::Touch* touch);

    void addOwnTouchListener();
    void removeOwnTouchListener();
    bool onCanvasTouchBegan(engine::Touch* touch, engine::Event* event);
    void onCanvasTouchMoved(engine::Touch* touch, engine::Event* event);
    void onCanvasTouchEnded(engine::Touch* touch, engine::Event* event);

    engine::Vec2 _lastTouchPoint;
    int _canvasWidth = 0;
    int _canvasHeight = 0;
    engine::RefPtr<engine::RenderTexture> _mainRender;
    engine::RefPtr<engine::RenderTexture> _tempRender;      // null until needed
    engine::RefPtr<engine::RenderTexture> _penRender;       // null until a double pen needs it
    engine::RefPtr<engine::RenderTexture> _childPenRender;  // likewise
    engine::RefPtr<ZXPen> _pen;                             // may be null
    // The renders begun by beginDraw and not ended yet, innermost last; null entries stand
    // for a double pen drawing into its own renders.
    std::vector<engine::RefPtr<engine::RenderTexture>> _drawTargets;

    bool _touchDrawing = false;
    bool _touchDrawEnabled = true;
    bool _recordSmooth = false;
    bool _keepInTemp = false;
    bool _noMoveDraw = false;
    bool _drawOutside = false;
    engine::Rect _drawRect;
    engine::Vec2 _touchDrawOffset;
    bool _offsetInCanvasSpace = true;
    bool _flipY = false;
    std::vector<engine::Color3B> _randomColors;

    ZXCanvasTouchCallback _onDrawBegan;
    ZXCanvasTouchCallback _onDrawBeganAfter;
    ZXCanvasTouchCallback _onDrawEnd;
    ZXCanvasTouchCallback _onDrawing;
    ZXCanvasUndoCallback _onUndoChanged;

    std::shared_ptr<ZXCanvasUndoStack> _undoStack;  // null while undo is off
    int _undoMaxSize = 0;

    std::vector<engine::Vec2> _touchPoints;
    std::vector<engine::Vec2> _smoothPoints;
    bool _customizeTouchRectGiven = false;  // kept for clones; nothing reads it

    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
};

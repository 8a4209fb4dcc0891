#pragma once
// The GL view's logic: frame size, design resolution, view port, and the
// platform's touches and keys turned into engine events.
//
// It knows nothing about the GL context; the rendering module owns that and
// fills the view-port hook, so "reset the standard view port" can mean the
// render target's own view port while a render texture is being drawn.
//
// Fill-and-crop (NO_BORDER) over a design size (W, H) and a frame (w, h) in
// pixels: scale s = max(w / W, h / H) on both axes; view port =
// ((w - W s) / 2, (h - H s) / 2, W s, H s), negative on the cropped axis;
// visible size = frame / s; visible origin = ((W - visible w) / 2, (H - visible h) / 2).
// GL thread only.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref.h"
#include "engine/events/event_keyboard.h"
#include "engine/math/vec2.h"

namespace engine {

class Touch;

enum class ResolutionPolicy {
    // Stretches each axis to the frame.
    EXACT_FIT,
    // Fills the frame, keeps the aspect ratio and crops what overflows.
    NO_BORDER,
    // Shows all of the design size, keeps the aspect ratio, leaves borders.
    SHOW_ALL,
};

class GLView : public Ref {
  public:
    static GLView* create(const std::string& viewName);
    static GLView* createWithFrameSize(const std::string& viewName, const Size& frameSize);
    ~GLView() override;

    const std::string& getViewName() const { return _viewName; }

    // In pixels.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The design area in frame pixels (y up from the frame's bottom).
    const Rect& getViewPortRect() const { return _viewPort; }
    // The part of the design area the frame shows, in design points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }

    // ---- view port
    // Receives a view port in frame pixels and applies it (the rendering module's).
    using ViewportHook = std::function<void(const Rect& pixels)>;
    void setViewportHook(ViewportHook hook) { _viewportHook = std::move(hook); }
    // Asks the hook for the standard view port: the screen's, or inside a render
    // texture that texture's own; the hook decides which.
    void resetStandardViewport();
    // A view port given in design points, converted to frame pixels.
    void setViewPortInPoints(float x, float y, float width, float height);
    // The last view port handed to the hook, in pixels.
    const Rect& getLastViewport() const { return _lastViewport; }

    // ---- touches in frame pixels, y down
    void handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);
    // ---- the same in design points, y up (tests)
    void handleTouchesBeginInPoints(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMoveInPoints(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEndInPoints(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancelInPoints(int count, const int ids[], const float xs[], const float ys[]);
    // The fingers down now, in press order.
    std::vector<Touch*> getAllTouches() const;

    Vec2 framePixelsToPoints(const Vec2& pixels) const;
    Vec2 pointsToFramePixels(const Vec2& points) const;

    // ---- keys
    void handleKey(EventKeyboard::KeyCode keyCode, bool pressed);

  private:
    explicit GLView(std::string viewName);
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
    void updateDesignResolution();
    // Points and pixels of each finger; both are given so neither is rounded through the other.
    void handleTouches(Phase phase, int count, const int ids[], const Vec2 points[], const Vec2 pixels[]);
    void handleTouchesInPixels(Phase phase, int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesInPoints(Phase phase, int count, const int ids[], const float xs[], const float ys[]);

    std::string _viewName;
    Size _frameSize;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::NO_BORDER;
    float _scaleX = 1, _scaleY = 1;
    Rect _viewPort;
    ViewportHook _viewportHook;
    Rect _lastViewport;
    std::vector<std::pair<int, RefPtr<Touch>>> _touches;  // press order
};

}  // namespace engine

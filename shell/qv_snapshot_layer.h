#pragma once
// QVSnapshotLayer: the older photo preview, laid out in code rather than by a layout file.
// Offered beside QVSnapshotLayerJson; the game itself does not use it.
//
// Hidden until shown, it then takes every touch of the window. The picture sits on the
// background "snapshotBg.png", sized by the window's orientation; the close button (tag
// 3104) goes to the background's top right and the other buttons in an even row under the
// picture; the whole scales down to fit the visible area. With the camera flash, a white
// flash fades out over the window and the buttons wake 0.3 s after it; without, at once.
// The close button and the back key hide the preview; every click, and the back key as a
// click of the close button, goes to the button function.

#include <string>

#include "engine/base/ref.h"
#include "toolkit/nodes/zx_layer.h"

namespace engine {
class Texture2D;
}
class QVToolbar;
class ZXButton;
class ZXSprite;

class QVSnapshotLayer : public ZXLayer {
  public:
    static constexpr int kCloseButtonTag = 3104;
    static constexpr int kButtonZ = 2;
    static constexpr int kFlashZ = 10010;
    static constexpr const char* kBackgroundFile = "snapshotBg.png";
    static constexpr const char* kFlashFile = "snapshotEffect.png";
    static constexpr float kFlashFade = 0.25f;
    static constexpr float kButtonsWakeAfterFlash = 0.3f;

    // Null (with a log line) when the background cannot be loaded.
    static QVSnapshotLayer* create(ZXTouchCallback onButtonClick);
    virtual bool init(ZXTouchCallback onButtonClick);

    // A swallowing button at z 2; null when the picture cannot be loaded.
    ZXButton* addButton(const std::string& file, int tag, float scale, float x, float y,
                        const std::string& suffix1 = "", const std::string& suffix2 = "",
                        int touchPriority = 0);
    // Lays the picture out and shows the preview; false (and nothing shown) without a texture.
    bool show(engine::Texture2D* texture, bool flash);
    void hide();

    // Capture the node over the rectangle (or all of it), or load the file, then show it.
    bool snapShow(engine::Node* node, const engine::Rect& rect, bool flash, bool frameSize);
    bool snapShow(engine::Node* node, bool flash, bool frameSize);
    bool snapShow(const std::string& file, bool flash);

    // The background's scales to the visible width and height, the default picture scales.
    void setScaleToWidth(float scale) { _scaleToWidth = scale; }
    float getScaleToWidth() const { return _scaleToWidth; }
    void setScaleToHeight(float scale) { _scaleToHeight = scale; }
    float getScaleToHeight() const { return _scaleToHeight; }

    ZXSprite* getBackground() const { return _background.get(); }
    // Null until shown.
    ZXSprite* getPictureSprite() const { return _picture.get(); }
    ZXButton* getButtonByTag(int tag) const;

  protected:
    QVSnapshotLayer() = default;
    using ZXLayer::init;

  private:
    void onButton(engine::Node* node, ZXTouchEvent* event);
    void setButtonsEnabled(bool enabled);
    void layoutButtons(bool wide);

    ZXTouchCallback _onButtonClick;
    engine::RefPtr<ZXSprite> _background;  // a child at z 0
    engine::RefPtr<ZXSprite> _picture;     // a child at z 1, or null
    float _scaleToWidth = 1;
    float _scaleToHeight = 1;
};

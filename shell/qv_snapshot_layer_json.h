#pragma once
// QVSnapshotLayerJson: the photo dialog. A modal dialog whose content is a layout that
// shows a captured picture in a frame with action buttons, animated by the layout's own
// timelines: "aniFlash" and then "aniShow" when it opens, "aniClose" when it closes.
//
// Layout nodes: "mainLayer" holds the frame, "pic" (the picture area, inside "mainLayer"),
// "bg" (the frame's background), "close" and the nodes whose names begin with "button".
// The picture is stretched to fill "pic"; "mainLayer" then stretches along one axis so the
// picture keeps its proportions, and "close" and the buttons are scaled back the other way
// so they keep their look. The whole frame is scaled down when "bg" is larger than the
// visible area.
//
// However the dialog closes (its close button, the back key through tag 3104), the button
// function hears one click of "close", with no touch event.

#include <string>

#include "shell/qv_modal_dialog.h"

namespace engine {
class Texture2D;
}
class ZXLayerJson;
class ZXSprite;

class QVSnapshotLayerJson : public QVModalDialog {
  public:
    static constexpr uint8_t kButtonPressOpacity = 128;
    // After "aniClose" the dialog goes this much later.
    static constexpr float kRemoveDelay = 0.1f;

    // A new dialog on `parent` (the running scene when null) at z, shown with type 2. Null
    // (with a log line) when the layout or the texture is missing.
    static QVSnapshotLayerJson* snapShow(const std::string& layoutPath, engine::Texture2D* texture,
                                         engine::Node* parent = nullptr, int z = 0);
    // The picture file becomes the last screenshot and is shown on the running scene at z 0.
    static QVSnapshotLayerJson* snapShow(const std::string& layoutPath, const std::string& imageFile);

    static QVSnapshotLayerJson* create(const std::string& layoutPath, engine::Texture2D* texture);

    void doEventClosed() override;
    void doCloseHide() override {}
    void doShowAnimation(int type) override;
    void doCloseAnimation(int type) override;
    // The mask fades in with "aniShow" instead, from doShowAnimation.
    void doShowMaskLayer() override {}
    void doHideMaskLayer() override;
    virtual bool init(const std::string& layoutPath, engine::Texture2D* texture);

    // Every "button..." node with a ZXBase face reports its clicks to `function`; a button
    // with children is hit over its first child too.
    void setOnButtonClick(ZXTouchCallback function);
    ZXLayerJson* getLayerJson() const { return _layout.get(); }
    ZXSprite* getPictureSprite() const { return _picture.get(); }
    // Sets that label's text when the layout has it.
    void setButtonLabelString(const std::string& labelName, const std::string& text);

  protected:
    QVSnapshotLayerJson() = default;
    using QVModalDialog::init;

  private:
    // Plays the layout's timeline once and runs `then` at its last frame, or at once when
    // the layout cannot play it.
    void playThen(const std::string& name, std::function<void()> then);
    // Calls `function` for every registered node whose name begins with "button".
    void forEachButton(const std::function<void(engine::Node*)>& function) const;

    engine::RefPtr<ZXLayerJson> _layout;  // the content
    ZXTouchCallback _onButtonClick;
    engine::RefPtr<ZXSprite> _picture;  // a child of "pic"
};

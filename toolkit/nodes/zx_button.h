#pragma once
// ZXButton: an image view with an optional title label, a click sound, a click animation
// and an idle animation. Every animation scales the button around the scale it saved when
// its enter transition last finished (a scene that rescales a button saves it again).
//
// Click animations: 1 bounces on each click and drops clicks during the 0.6 s bounce;
// 2 squashes while the finger is on the button (the button is made move-able so every
// finger movement reaches its will-move-to filter, which never lets it move). Idle
// animations: 1 a bounce every 5.6 s, 2 breathing, 3 a wobble.

#include <string>

#include "toolkit/nodes/zx_sprite_image_view.h"

namespace engine {
class Label;
}

class ZXButton : public ZXSpriteImageView {
  public:
    // Action tags of the animations.
    static constexpr int kClickBounceTag = 6387;
    static constexpr int kIdleTag = 6388;
    static constexpr int kJumpTag = 6389;
    static constexpr int kPressTag = 6390;
    static constexpr int kReleaseTag = 6391;

    static ZXButton* create();
    // Null when the picture cannot be loaded.
    static ZXButton* create(const std::string& file);

    // For buttons created afterwards.
    static void setDefaultClickAniType(int kind) { s_defaultClickAniType = kind; }
    static void setDefaultNormalAniType(int kind) { s_defaultNormalAniType = kind; }
    static void setDefaultClickSoundName(const std::string& name) { s_defaultClickSoundName = name; }

    // ---- title: a label in the protected node at z 1, centred
    // The default label: plain, hidden until it has a text.
    void checkLabelControl();
    // Hidden while the text is empty.
    void setTitle(const std::string& text);
    // A TrueType title, only when the button has no label yet.
    void setTitle(const std::string& text, const std::string& fontFile, float size,
                  const engine::Color3B& color);
    // The same with the system font.
    void setTitleSystemFont(const std::string& text, const std::string& fontName, float size,
                            const engine::Color3B& color);
    void setTitleFont(const std::string& fontFile);
    void setTitleColor(const engine::Color3B& color);
    // TrueType sizes are whole points: fractions are cut.
    void setTitleFontSize(float size);
    engine::Label* getTitleControl() const { return _titleLabel.get(); }

    // ---- animations
    // 0 none, 1 bounce on click, 2 squash while pressed.
    void setClickAniType(int kind);
    virtual int getClickAniType() const { return _clickAniType; }
    // 0 none, 1 periodic bounce, 2 breathing, 3 wobble.
    void setNormalAniType(int kind);
    virtual int getNormalAniType() const { return _normalAniType; }
    virtual const std::string& getClickSoundName() const { return _clickSoundName; }
    virtual void setClickSoundName(const std::string& name) { _clickSoundName = name; }
    // Restarts the idle animation of the current kind.
    void playNormalAni();
    // False while a click bounce is still running.
    bool playClickAniScale();
    // Hops up and down three times, then rests 3 s, forever.
    void playJumpAni();
    bool isPressed() const { return _pressed; }

    // ---- touch and lifecycle
    bool doEventTouchAble(engine::Node* node, ZXTouchEvent* event) override;
    void doEventClick(engine::Node* node, ZXTouchEvent* event) override;
    bool doEventWillMoveTo(engine::Node* node, ZXTouchEvent* event) override;
    void doEventTouchEnded(engine::Node* node, ZXTouchEvent* event) override;
    void onEnterTransitionDidFinish() override;

  protected:
    ZXButton();

  private:
    static int s_defaultClickAniType;
    static int s_defaultNormalAniType;
    static std::string s_defaultClickSoundName;

    // Adds a new title label where the default one would go.
    void placeLabel(engine::Label* label);
    void squash();
    void runReleaseBounce();

    engine::RefPtr<engine::Label> _titleLabel;  // a child of the protected node, or null
    std::string _clickSoundName;
    int _clickAniType;
    int _normalAniType;
    bool _pressed = false;
};

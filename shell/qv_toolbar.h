#pragma once
// QVToolbar: a layer of buttons that also owns the hardware keys.
//
// The back key acts on the bar's close, home or back button (tags 3103, 3105, 3104, in that
// order) and then on the bar's back-key function; the menu key goes to the host. Every
// toolbar hears the keys through a keyboard listener ranked by the scene graph, front-most
// first, and the last accepted back and menu times are shared by all of them: a press acts
// on the first visible toolbar that has something to do, and the others find the key still
// within its 800 ms and do nothing. A toolbar without buttons (createBackKey) is how dialogs
// and scenes get a back key. The scene switch turns back keys off while it runs.
//
// The music toggle (tag 3102) flips both mute settings and shows the picture of the new
// state. GL thread only; the statics are reset between tests.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/ref.h"
#include "engine/events/event_keyboard.h"
#include "engine/events/event_listener_keyboard.h"
#include "toolkit/nodes/zx_layer.h"

class ZXButton;

class QVToolbar : public ZXLayer {
  public:
    static constexpr int kMusicButtonTag = 3102;
    static constexpr int kCloseButtonTag = 3103;
    static constexpr int kBackButtonTag = 3104;
    static constexpr int kHomeButtonTag = 3105;
    // A key press counts again only strictly more than this long after the last accepted one.
    static constexpr int64_t kKeyIntervalMs = 800;
    static constexpr const char* kDefaultMusicOnFile = "button/music_def_on.png";
    static constexpr const char* kDefaultMusicOffFile = "button/music_def_off.png";

    // Last accepted back and menu key times (engine ms), shared by every toolbar.
    static int64_t s_keyBackClickedTime;
    static int64_t s_keyMenuClickedTime;

    // A toolbar whose buttons report to `onClick` (may be empty). Null when set-up fails.
    static QVToolbar* create(ZXTouchCallback onClick);
    // No buttons and no click function; the back key runs `onBackKey`. The caller adds it.
    // Such a toolbar always takes the press and the shared 800 ms stamp, even with an empty
    // function: createBackKey(nullptr) is the way for an open dialog to swallow the back
    // key, so that no toolbar behind it acts.
    static QVToolbar* createBackKey(std::function<void()> onBackKey);

    virtual void onMenuButtonClick(engine::Node* node, ZXTouchEvent* event);
    virtual bool init(ZXTouchCallback onClick);
    // The key-release handling: back (6) and menu (18).
    virtual void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event);

    // A swallowing button from the file at (x, y), scaled and tagged, with the pressed-look
    // suffix and file, at z and with the touch priority (0: ranked by the scene graph); its
    // click goes to onMenuButtonClick. Null, with a log line, when the picture cannot load.
    ZXButton* addButton(const std::string& file, float x, float y, int tag, float scale = 1,
                        const std::string& suffix1 = "", const std::string& suffix2 = "", int z = 0,
                        int touchPriority = 0);
    // The child with the tag when it is a ZXButton; null otherwise.
    ZXButton* getButtonByTag(int tag) const;

    // Pictures of the music toggle; empty names use the default pictures.
    void setMusicButtonFile(const std::string& onFile, const std::string& offFile);
    // The music toggle shows the picture of the current mute state.
    void musicButtonStatus();
    void resetMusicButtonStatus() { musicButtonStatus(); }

    void setOnBackKey(std::function<void()> onBackKey) { _onBackKey = std::move(onBackKey); }
    // The back key may act on a hidden button (a closed popup menu's).
    void setInvisibleBackKey(bool on) { _invisibleBackKey = on; }
    bool isInvisibleBackKey() const { return _invisibleBackKey; }

    static void setBackKeyEnabled(bool enabled) { s_backKeyEnabled = enabled; }
    static bool isBackKeyEnabled() { return s_backKeyEnabled; }

    void onEnter() override;

    static void resetState();

  protected:
    QVToolbar() = default;
    using ZXLayer::init;

  private:
    void onBackKeyReleased();
    void onMenuKeyReleased();

    static bool s_backKeyEnabled;

    std::string _musicOnFile;
    std::string _musicOffFile;
    std::function<void()> _onBackKey;
    ZXTouchCallback _onButtonClick;
    bool _invisibleBackKey = false;
    // Made by createBackKey: the back key is this toolbar's whether or not it has a function.
    bool _ownsBackKey = false;
    engine::RefPtr<engine::EventListenerKeyboard> _keyListener;
};

#pragma once
// MCommonStory: a short dialogue played over a scene. Each entry names a character
// sprite, a speech bubble, a message key and a voice key ("npc01,bubble01,msg:hi,P001:hi").
// For each entry the character slides in from its side, the bubble fades in with the
// text, the voice plays and a "continue" hint blinks; a tap moves on, the skip button
// ends the story.
//
// The content is a layout whose direct children are the characters (sprites named
// "npc...") and the bubbles; each bubble holds the labels "text" and "continue". Missing
// sprites, bubbles and labels are skipped; an entry with fewer than four fields shows
// nothing and waits for a tap.
//
// Timing: the shown step comes 0.5 s after show; taps and skips are locked out for the
// 2.0 s after it. Skip-one taps pass at most once per 1000 ms. With autoplay the next
// entry starts when the voice of the current one ends; the end of an entry that is no
// longer the current one is ignored, and nothing plays after the story closed.
//
// Voices go through a replaceable player (the scene base hands in the game's own); the
// default plays the key through the keyed audio controller and reports its end, or,
// when nothing played, the end of the minimum wait. GL thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "shell/qv_modal_dialog.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
class ZXButton;

class MCommonStory : public QVModalDialog {
  public:
    static constexpr const char* kSkipOneClickName = "MCommonStory::setOnClickToSkipOne";
    static constexpr int kSkipOneClickMs = 1000;
    static constexpr float kShownDelay = 0.5f;
    static constexpr float kLockOutSeconds = 2.0f;
    static constexpr float kVoiceMinWait = 5.0f;
    static constexpr float kTextWidth = 450;
    static constexpr const char* kSkipButtonFile = "button/default/normal.png";
    static constexpr const char* kSkipButtonName = "skip";
    static constexpr int kTapLayerZ = 1000;
    static constexpr int kSkipButtonZ = 1001;

    // Plays `key`; runs `done` once when it ends, or `minWait` seconds after the call when
    // nothing played. Timers live on `label` (may be null), so stopping its actions
    // cancels them.
    using VoicePlayer = std::function<void(engine::Node* label, const std::string& key,
                                           std::function<void()> done, float minWait)>;
    // Sets a bubble's text width rule: wrap at `width`, font `fontDelta` smaller in English.
    using TextFitter = std::function<void(engine::Label* label, float width, int fontDelta)>;

    // Null when the dialog set-up fails.
    static MCommonStory* create(ZXBase* content, bool removeOnClose);

    // Keeps the entries and hides the character and bubble of every entry with at least
    // two fields.
    void setTextVec(const std::vector<std::string>& entries);
    void setAutoPlay(bool on) { _autoPlay = on; }
    // A window-sized tap layer that moves to the next entry (once, when on).
    void setOnClickToSkipOne(bool on);
    // A window-sized tap layer that ends the story (once, when on).
    void setOnClickToSkipAll(bool on);
    // True adds the skip button (once); false does nothing.
    void setSkipVisible(bool on);

    void playText(int index);
    void stopText(int index);
    // Stops every voice played for the entries so far and forgets them.
    void stopAllSound();
    // The on-screen position of the first character on that side; (0, 0) for none.
    engine::Vec2 getNPCPosition(const std::string& side) const;
    // The voice of entry `index` ended (or its wait ran out).
    void voiceEnded(int index);

    void setVoicePlayer(VoicePlayer player) { _voicePlayer = std::move(player); }
    void setTextFitter(TextFitter fitter) { _textFitter = std::move(fitter); }

    int getCurrentIndex() const { return _currentIndex; }
    bool isSkipAllowed() const { return _skipAllowed; }
    bool isStepAllowed() const { return _stepAllowed; }
    bool isAutoPlay() const { return _autoPlay; }
    const std::vector<std::string>& getPlayedVoices() const { return _playedVoices; }
    // Null until setSkipVisible(true).
    ZXButton* getSkipButton() const { return _skipButton.get(); }

    void doShowAnimation(int type) override;
    void doCloseAnimation(int type) override;
    void onDialogShown() override;

  protected:
    MCommonStory() = default;
    bool init(ZXBase* content, bool removeOnClose) override;

    // The entry split at ","; empty for an index outside the list.
    std::vector<std::string> fieldsOf(int index) const;
    // A direct child of the content, by name; null when absent.
    engine::Node* contentChild(const std::string& name) const;
    ZXLayer* addTapLayer(std::function<void()> onTap);
    void onSkipButton();
    void endStory();
    // The character back to its off-screen start, hidden, then placed at its side's spot.
    void sendCharacterBack(engine::Node* character);

    bool _skipAllowed = false;
    bool _stepAllowed = false;
    int _currentIndex = 0;
    bool _autoPlay = true;
    bool _closed = false;
    std::vector<std::string> _entries;
    std::vector<std::string> _playedVoices;
    std::map<std::string, engine::Vec2> _sidePositions;
    engine::WeakRef<ZXLayer> _skipOneLayer;
    engine::WeakRef<ZXLayer> _skipAllLayer;
    engine::WeakRef<ZXButton> _skipButton;
    engine::Vec2 _skipButtonPlace;
    VoicePlayer _voicePlayer;
    TextFitter _textFitter;
};

/*
 * Plays a dialog as a list of comma-separated entries, each naming a character node, a bubble
 * node, a message key and a voice key. doShowAnimation hides the content's children and notes
 * where characters stand, then onDialogShown starts the current entry through playText. The end of
 * a voice or a tap sends the entry off and plays the next index, and an index past the last entry
 * closes the story. _currentIndex tells a live entry from one already left, while _stepAllowed,
 * _skipAllowed and _closed decide whether taps and late callbacks still count.
 */
#include "game/m_common_story.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_layer.h"

namespace {

const char* const kLogTag = "ZXUtils";
const float kSlideSeconds = 0.2f;
const float kFadeSeconds = 0.2f;
const float kSkipButtonDelay = 2.0f;
// How far to the right of its place the skip button waits before sliding in, and how far it slides
// out on closing.
const float kSkipButtonOffset = 200;
const int kFontDeltaEnglish = 2;

// Depth first, children in drawing order.
engine::Node* findByName(engine::Node* node, const std::string& name) {
    // The starting node's own name is not tested, and a child is tested before the nodes below it.
    if (!node) return nullptr;
    for (engine::Node* child : node->getChildren()) {
        if (child->getName() == name) return child;
        if (engine::Node* found = findByName(child, name)) return found;
    }
    return nullptr;
}

bool isCharacterName(const std::string& name) {
    // Tests a prefix: "npc" and "npc_2" match, while a shorter name such as "np" simply compares
    // unequal.
    return name.compare(0, 3, "npc") == 0;
}

// Empty fields are kept so that later ones hold their position: "a,,b" gives "a", "" and "b", and
// an empty text gives one empty field. Spaces are not trimmed.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

}  // namespace

MCommonStory* MCommonStory::create(ZXBase* content, bool removeOnClose) {
    auto* story = new MCommonStory();
    return engine::createInitialised(story,
                                     [&](MCommonStory* made) { return made->init(content, removeOnClose); });
}

bool MCommonStory::init(ZXBase* content, bool removeOnClose) {
    if (!QVModalDialog::init(content, removeOnClose)) return false;
    // A voice's end is timed on the bubble's label, so stopping its actions cancels it.
    _voicePlayer = [](engine::Node* label, const std::string& key, std::function<void()> done,
                      float minWait) {
        MUtils::playEffectWithCallback(label, key, std::move(done), minWait);
    };
    // Both hooks are tested before use, so either may be empty. Without a voice player nothing
    // calls voiceEnded, and the story then moves on by taps alone.
    _textFitter = MUtils::modifyText;
    return true;
}

// A bad index gives an empty list, so a caller's check on the number of fields covers both a
// missing entry and a short one.
std::vector<std::string> MCommonStory::fieldsOf(int index) const {
    if (index < 0 || index >= static_cast<int>(_entries.size())) return {};
    return split(_entries[index]);
}

engine::Node* MCommonStory::contentChild(const std::string& name) const {
    engine::Node* content = getContentNode();
    // An empty name gives null, so an entry such as ",bubble,key,voice" can show a bubble without
    // a character.
    return content && !name.empty() ? content->getChildByName(name) : nullptr;
}

void MCommonStory::setTextVec(const std::vector<std::string>& entries) {
    // Stored first because fieldsOf reads from _entries. _currentIndex is left alone, so the story
    // starts from whatever index it holds.
    _entries = entries;
    for (size_t i = 0; i < _entries.size(); ++i) {
        std::vector<std::string> fields = fieldsOf(static_cast<int>(i));
        if (fields.size() < 2) continue;
        if (engine::Node* character = contentChild(fields[0])) character->setVisible(false);
        if (engine::Node* bubble = contentChild(fields[1])) bubble->setVisible(false);
    }
}

// ---- showing

void MCommonStory::doShowAnimation(int) {
    engine::Node* content = getContentNode();
    if (!content) return;
    float width = content->getContentSize().width;
    for (engine::Node* child : content->getChildren()) {
        ZXBase* base = ZXBase::convertToZXBase(child);
        // To be slid in and out, a child needs the name prefix and must be both a Sprite and a
        // ZXBase. Other children are just hidden here.
        bool character = isCharacterName(child->getName()) && dynamic_cast<engine::Sprite*>(child) && base;
        child->setVisible(false);
        if (!character) continue;
        engine::Vec2 at = child->getPosition();
        // The saved position becomes the off-stage place, one content width outwards. With a width
        // of 1000, a character at x 800 is "R" and waits at 1800, and one at 200 is "L" and waits
        // at -800. Exactly half the width counts as "L".
        std::string side = at.x > width / 2 ? "R" : "L";
        base->setSavedPosition(engine::Vec2(side == "R" ? at.x + width : at.x - width, at.y));
        base->setUserString(side);
        // emplace keeps the first place found for a side, so two characters on the right both
        // slide to where the first of them stood.
        _sidePositions.emplace(side, at);
    }
    engine::WeakRef<MCommonStory> self(this);
    content->stopAllActions();
    // The children are already hidden, so the content appears empty and the first entry brings its
    // own nodes in.
    content->runAction(engine::Sequence::create(
        engine::Show::create(), engine::DelayTime::create(kShownDelay), engine::CallFunc::create([self] {
            if (MCommonStory* story = self.get()) story->onDialogShown();
        })));
}

// The current entry starts at once, but taps and the skip button are refused until kLockOutSeconds
// have passed.
void MCommonStory::onDialogShown() {
    QVModalDialog::onDialogShown();
    _playedVoices.clear();
    playText(_currentIndex);
    engine::WeakRef<MCommonStory> self(this);
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kLockOutSeconds), engine::CallFunc::create([self] {
                                     MCommonStory* story = self.get();
                                     // A story closed during the wait must not have its flags
                                     // raised again after closing cleared them.
                                     if (!story || story->_closed) return;
                                     story->_skipAllowed = true;
                                     story->_stepAllowed = true;
                                 })));
}

// ---- entries

void MCommonStory::playText(int index) {
    if (_closed) return;
    if (index < 0) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %d", "MCommonStory::playText", "no entry",
                    index);
        return;
    }
    // The normal end of the story: with three entries, playText(3) closes it. An empty list closes
    // it as soon as it is shown.
    if (index >= static_cast<int>(_entries.size())) {
        stopAllSound();
        endStory();
        return;
    }
    // Set before the fields are checked, so a tap can step past an entry with fewer than four
    // fields, which shows nothing.
    _currentIndex = index;
    std::vector<std::string> fields = fieldsOf(index);
    if (fields.size() < 4) return;

    if (engine::Node* character = contentChild(fields[0])) {
        ZXBase* base = ZXBase::convertToZXBase(character);
        // When the same character speaks twice in a row, the slide out from the last entry is
        // still pending. Its final Hide would make the new speaker vanish if it were not stopped
        // here.
        character->stopAllActions();
        if (base) {
            character->setPosition(base->getSavedPosition());
            character->setVisible(true);
            character->runAction(
                engine::MoveTo::create(kSlideSeconds, getNPCPosition(base->getUserString())));
        } else {
            character->setVisible(true);
        }
    }

    engine::Node* bubble = contentChild(fields[1]);
    if (!bubble) return;
    // The same bubble may still be fading out for the previous entry, and that sequence also ends
    // in Hide. Opacity goes to 0 before the bubble is shown, so it does not flash before the fade.
    bubble->stopAllActions();
    bubble->setOpacity(0);
    bubble->setVisible(true);
    bubble->runAction(engine::FadeIn::create(kFadeSeconds));

    auto* text = dynamic_cast<engine::Label*>(findByName(bubble, "text"));
    if (text) {
        text->setString(MUtils::getMessageByKey(fields[2]));
        if (_textFitter) _textFitter(text, kTextWidth, kFontDeltaEnglish);
    }
    // Remembered so that stopAllSound can find this voice later.
    _playedVoices.push_back(fields[3]);
    engine::WeakRef<MCommonStory> self(this);
    if (_voicePlayer) {
        // The wait lives on the text label, so leaving the entry cancels it; without one on
        // the dialog, where a stale end is ignored.
        engine::Node* timerNode = text ? static_cast<engine::Node*>(text) : this;
        _voicePlayer(
            timerNode, fields[3],
            [self, index] {
                if (MCommonStory* story = self.get()) story->voiceEnded(index);
            },
            kVoiceMinWait);
    }

    if (auto* more = dynamic_cast<engine::Label*>(findByName(bubble, "continue"))) {
        // A reused label may have been stopped halfway through a blink, so its opacity is put back
        // to full. It stays hidden for one second, then fades out and in over four seconds until
        // stopped.
        more->stopAllActions();
        more->setString(MUtils::getMessageByKey("msg:continue"));
        more->setVisible(false);
        more->setOpacity(255);
        engine::WeakRef<engine::Node> weakMore(more);
        more->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f), engine::Show::create(), engine::CallFunc::create([weakMore] {
                // The endless blink is started from the callback because it has no end that a
                // sequence could wait for. The weak reference keeps the label's own action from
                // holding the label alive.
                if (engine::Node* node = weakMore.get())
                    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
                        engine::FadeOut::create(2.0f), engine::FadeIn::create(2.0f))));
            })));
    }
}

// Slides a character off to its saved place, then hides it and puts it back on its side's place
// while unseen. playText moves it off-stage again before the next entrance. A node that is no
// ZXBase has no saved place and is hidden at once.
void MCommonStory::sendCharacterBack(engine::Node* character) {
    ZXBase* base = ZXBase::convertToZXBase(character);
    character->stopAllActions();
    if (!base) {
        character->setVisible(false);
        return;
    }
    character->runAction(engine::Sequence::create(
        engine::MoveTo::create(kSlideSeconds, base->getSavedPosition()), engine::Hide::create(),
        engine::Place::create(getNPCPosition(base->getUserString()))));
}

// Moves the story on by itself when a voice has finished. With _autoPlay off the entry stays up
// until a tap. If entry 2 ends late while entry 3 is current, the indexes differ and nothing
// happens.
void MCommonStory::voiceEnded(int index) {
    // A late end of an entry already left (a tap moved on) must not move the story again.
    if (!_autoPlay || _closed || index != _currentIndex) return;
    std::vector<std::string> fields = fieldsOf(index);
    if (fields.size() >= 2) {
        if (engine::Node* bubble = contentChild(fields[1])) {
            bubble->stopAllActions();
            bubble->runAction(
                engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), engine::Hide::create()));
        }
        if (engine::Node* character = contentChild(fields[0])) sendCharacterBack(character);
    }
    // Comes last, so that when the next entry uses the same nodes, playText cancels the exits just
    // started above.
    playText(index + 1);
}

// The tap's counterpart to voiceEnded: it sends the entry off before its voice has finished and
// leaves the move to the next index to the caller.
void MCommonStory::stopText(int index) {
    std::vector<std::string> fields = fieldsOf(index);
    if (fields.size() < 4) return;
    if (engine::Node* character = contentChild(fields[0])) sendCharacterBack(character);
    engine::Node* bubble = contentChild(fields[1]);
    if (!bubble) return;
    bubble->stopAllActions();
    bubble->runAction(
        engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), engine::Hide::create()));
    if (engine::Node* text = findByName(bubble, "text")) {
        // The wait for the voice's end runs on this label, so stopping its actions keeps
        // voiceEnded from being called for the entry.
        text->stopAllActions();
        stopAllSound();
    }
    if (engine::Node* more = findByName(bubble, "continue")) {
        // In the entry's first second the label's Show is still waiting, and it would undo the
        // hiding below if it were left running.
        more->stopAllActions();
        more->setVisible(false);
    }
}

void MCommonStory::stopAllSound() {
    for (const std::string& key : _playedVoices) {
        // Keys the sound system has no entry for are skipped.
        if (!Common::sound.findConParam(key)) continue;
        ConParam* entry = Common::sound.getFreeConParam(key);
        entry->state = ConParam::kStateStarted;
        entry->pause = false;
        Common::sound.stop(key);
    }
    // Clearing the list makes a repeated call harmless, as when playText runs past the end and
    // endStory calls this again.
    _playedVoices.clear();
}

// Gives a default Vec2 for a side on which doShowAnimation found no character.
engine::Vec2 MCommonStory::getNPCPosition(const std::string& side) const {
    auto found = _sidePositions.find(side);
    return found == _sidePositions.end() ? engine::Vec2() : found->second;
}

// ---- taps and the skip button

ZXLayer* MCommonStory::addTapLayer(std::function<void()> onTap) {
    ZXLayer* layer = ZXLayer::create();
    engine::Size window = engine::Director::getInstance()->getWinSize();
    layer->setContentSize(window);
    layer->setClickAble(true);
    layer->noClickMoveEffect();
    // Touches are swallowed over the whole window, so nodes beneath this layer do not react to the
    // tap as well.
    layer->setTouchSwallowsTouches(true);
    layer->setCustomizeTouchRect(engine::Rect(0, 0, window.width, window.height), false);
    layer->setOnClick([onTap](engine::Node*, ZXTouchEvent*) { onTap(); });
    addChild(layer, kTapLayerZ);
    return layer;
}

void MCommonStory::setOnClickToSkipOne(bool on) {
    // Passing false does not remove a layer added earlier, and a second true adds no second one.
    if (!on || _skipOneLayer) return;
    engine::WeakRef<MCommonStory> self(this);
    _skipOneLayer = addTapLayer([self] {
        MCommonStory* story = self.get();
        if (!story || !story->_stepAllowed) return;
        if (!ZXUtils::canClick(kSkipOneClickName, kSkipOneClickMs)) return;
        // Playing past the last entry closes the story, which may drop the last reference to it
        // while this callback is still running.
        engine::RefPtr<MCommonStory> keepAlive(story);
        // stopText must come first, because playText changes _currentIndex and the new entry would
        // be the one stopped.
        story->stopText(story->_currentIndex);
        story->playText(story->_currentIndex + 1);
    });
}

void MCommonStory::setOnClickToSkipAll(bool on) {
    if (!on || _skipAllLayer) return;
    engine::WeakRef<MCommonStory> self(this);
    _skipAllLayer = addTapLayer([self] {
        MCommonStory* story = self.get();
        // endStory clears _skipAllowed, so further taps during the closing animation do nothing.
        if (story && story->_skipAllowed) story->endStory();
    });
}

void MCommonStory::setSkipVisible(bool on) {
    if (!on || _skipButton) return;
    ZXButton* button = ZXButton::create(kSkipButtonFile);
    if (!button) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "MCommonStory::setSkipVisible",
                    "no skip button picture", kSkipButtonFile);
        return;
    }
    button->setName(kSkipButtonName);
    button->setTitle(MUtils::getMessageByKey("Button:skip"), "fonts/system.ttf", 25,
                     engine::Color3B(255, 255, 255));
    button->setClickEffect(false);
    button->setNormalAniType(2);
    button->setClickAniType(2);

    engine::Director* director = engine::Director::getInstance();
    engine::Vec2 origin = director->getVisibleOrigin();
    engine::Size visible = director->getVisibleSize();
    engine::Size size = button->getContentSize();
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The button's centre for a gap of 10 to the top and right edges. A visible area of 1280 by
    // 720 from the origin and a 100 by 50 button give (1220, 685), which is then turned from
    // screen coordinates into the story's own.
    _skipButtonPlace = convertToNodeSpace(engine::Vec2(origin.x + visible.width - 10 - size.width / 2,
                                                       origin.y + visible.height - 10 - size.height / 2));
    // Placed at its final spot just long enough to save that position, then moved off to the
    // right. It stays hidden and disabled there until the entrance has finished.
    button->setPosition(_skipButtonPlace);
    button->saveCurrentPosition();
    button->setPosition(_skipButtonPlace + engine::Vec2(kSkipButtonOffset, 0));
    button->setVisible(false);
    button->setEnabled(false);

    engine::WeakRef<MCommonStory> self(this);
    button->setOnClick([self](engine::Node*, ZXTouchEvent*) {
        if (MCommonStory* story = self.get()) story->onSkipButton();
    });
    engine::WeakRef<ZXButton> weakButton(button);
    // Two seconds of waiting and a 0.2 second slide, so the button takes clicks about 2.2 seconds
    // after its actions start.
    button->runAction(engine::Sequence::create(
        engine::DelayTime::create(kSkipButtonDelay), engine::Show::create(),
        engine::MoveTo::create(kSlideSeconds, _skipButtonPlace), engine::CallFunc::create([weakButton] {
            if (ZXButton* b = weakButton.get()) b->setEnabled(true);
        })));
    addChild(button, kSkipButtonZ);
    _skipButton = button;
}

void MCommonStory::onSkipButton() {
    // The click sounds even while skipping is still refused, provided the sound has a template.
    if (ConfigDataTemplate<SoundTemplate>::Tem("Common:button")) Common::sound.play("Common:button");
    if (_skipAllowed) endStory();
}

void MCommonStory::endStory() {
    // Holds the story through close, which may release the last other reference. The flags are
    // lowered first, so a tap arriving meanwhile cannot end the story twice.
    engine::RefPtr<MCommonStory> keepAlive(this);
    _skipAllowed = false;
    _stepAllowed = false;
    stopAllSound();
    close(-1);
}

// ---- closing

void MCommonStory::doCloseAnimation(int) {
    // From here on playText and voiceEnded return at once, so a late voice cannot start a new
    // entry while the dialog closes.
    _closed = true;
    _skipAllowed = false;
    if (engine::Node* content = getContentNode()) {
        for (engine::Node* child : content->getChildren()) {
            ZXBase* base = ZXBase::convertToZXBase(child);
            if (isCharacterName(child->getName()) && dynamic_cast<engine::Sprite*>(child) && base) {
                // A hidden character has nothing to slide out, while a visible one may still be
                // sliding in and is stopped first.
                if (!child->isVisible()) continue;
                child->stopAllActions();
                child->runAction(engine::MoveTo::create(kSlideSeconds, base->getSavedPosition()));
            } else {
                child->runAction(engine::FadeOut::create(kFadeSeconds));
            }
        }
        // Also cancels a pending onDialogShown when the story is closed before it was fully shown.
        // The half second before hiding outlasts the 0.2 second slides and fades.
        content->stopAllActions();
        content->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::Hide::create()));
    }
    if (ZXButton* button = _skipButton.get()) {
        // If the story closes before the button's entrance, the delayed sequence would otherwise
        // still slide it in and enable it.
        button->stopAllActions();
        button->setEnabled(false);
        button->runAction(
            engine::MoveTo::create(kSlideSeconds, _skipButtonPlace + engine::Vec2(kSkipButtonOffset, 0)));
    }
}

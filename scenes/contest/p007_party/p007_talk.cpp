// The chosen partner's talk: the dialog's set-up, the steps "001" (a greeting), "002"
// (the task's theme) and "003" (the ways on), and a tap on the dialog, which skips on.
#include "engine/base/log.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "game/records/partner_info.h"
#include "scenes/contest/p007_party/p007_party.h"
#include "shell/common.h"
#include "shell/config/config_language_setting.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"

namespace {

// Runs the partner's talk as a chain of steps: playFriendTalk shows one step, stores its name in
// the dialog's user string and starts its sound, whose callback calls playFriendTalk again with
// the next step. A tap reads the stored name and makes the same move early. _talkSerial, raised on
// every entry that finds a dialog, turns callbacks of an abandoned step into no-ops. initDialog
// must have found the dialog first, because without _dialog the steps and the tap return at once.
constexpr const char* kLogTag = "P007";
constexpr int kEnglish = 0;
// The greeting's first line has no voice-over in English: its key with this suffix has no
// sound row, so the step waits out its minimum time in silence.
constexpr const char* kNoVoiceSuffix = "NoVO";

// By greeting index 0..1.
const char* const kGreetingSounds[] = {"P010:male01", "P010:male02"};
const char* const kGreetingTexts[] = {"npc:talk001", "npc:talk002"};
// By task 1..3.
const char* const kThemeSounds[] = {"P010:male03", "P010:male04", "P010:male05"};
const char* const kThemeTexts[] = {"npc:talk003", "npc:talk004", "npc:talk005"};

// N is deduced from the table, so the bound follows its size. An index outside it gives an empty
// key instead of reading past the end.
template <std::size_t N>
std::string keyAt(const char* const (&keys)[N], int index) {
    return index >= 0 && index < static_cast<int>(N) ? keys[index] : "";
}

}  // namespace

// -1 is no greeting index, so before the first talk neither greeting counts as already used.
int P007::s_lastGreetingIndex = -1;

void P007::resetState() {
    s_lastGreetingIndex = -1;
}

// Index 0 in English gives "P010:male01NoVO"; index 1 gives "P010:male02" in every language.
std::string P007::greetingSoundKey(int index, int language) {
    std::string key = keyAt(kGreetingSounds, index);
    if (index == 0 && language == kEnglish) key += kNoVoiceSuffix;
    return key;
}

std::string P007::greetingTextKey(int index) {
    return keyAt(kGreetingTexts, index);
}

// Tasks count from 1 and the table from 0: task 2 reads entry 1, "P010:male04", while task 0 or 4
// gives an empty key.
std::string P007::themeSoundKey(int task) {
    return keyAt(kThemeSounds, task - 1);
}

std::string P007::themeTextKey(int task) {
    return keyAt(kThemeTexts, task - 1);
}

engine::Label* P007::dialogLabel(const std::string& name) const {
    ZXLayerJson* layout = getSceneJson();
    return layout ? layout->getSubLabel(name) : nullptr;
}

engine::Node* P007::dialogNode(const std::string& name) const {
    ZXLayerJson* layout = getSceneJson();
    return layout ? layout->getSubNode(name) : nullptr;
}

// Empty both without a dialog and after playFriendTalk has closed it, so callers cannot tell the
// two apart.
std::string P007::getTalkStep() const {
    ZXLayer* dialog = _dialog.get();
    return dialog ? dialog->getUserString() : "";
}

void P007::initDialog() {
    ZXLayerJson* layout = getSceneJson();
    ZXLayer* dialog = layout ? layout->getSubLayer("choice") : nullptr;
    if (!dialog) {
        // After this return _dialog and both exit buttons stay unset, and later talk calls do
        // nothing.
        engine::log(engine::LogPriority::Error, kLogTag, "P007::initDialog: %s has no dialog \"choice\"",
                    kLayout);
        return;
    }
    _dialog = dialog;
    dialog->setVisible(false);
    dialog->setEnabled(false);
    if (dialog->hasProtectedNode()) dialog->getProtectedNode()->removeAllChildren();
    dialog->noClickMoveEffect();
    // The click handler holds the scene weakly, so it neither keeps the scene alive nor touches it
    // once it is gone.
    engine::WeakRef<P007> self(this);
    dialog->setOnClick([self](engine::Node*, ZXTouchEvent*) {
        if (P007* scene = self.get()) scene->onDialogClick();
    });
    if (engine::Label* theme = dialogLabel("theme")) theme->setVisible(false);
    if (engine::Label* greeting = dialogLabel("text1")) greeting->setVisible(false);

    // layout cannot be null here: without it dialog would be null too and the function would have
    // returned above.
    _showButton = layout->getSubLayer("layer002");
    _dressButton = layout->getSubLayer("layer003");
    initExitButton(_showButton.get(), kShowButtonTag);
    initExitButton(_dressButton.get(), kDressButtonTag);
    if (engine::Label* show = dialogLabel("text2")) show->setString(MUtils::getMessageByKey("Button:goshow"));
    if (engine::Label* dress = dialogLabel("text3"))
        dress->setString(MUtils::getMessageByKey("Button:godress"));
}

// The keys are kept after their steps end, so each step change stops both sounds, whichever is
// playing. A key is empty until its step has run once.
void P007::stopTalkSounds() {
    if (!_firstTalkSound.empty()) Common::sound.stop(_firstTalkSound);
    if (!_secondTalkSound.empty()) Common::sound.stop(_secondTalkSound);
}

void P007::playTalkSound(const std::string& key, const std::string& next, int partner) {
    ZXLayer* dialog = _dialog.get();
    // The serial is copied when the sound starts. If the greeting starts under serial 1 and a tap
    // enters the theme, the serial becomes 2, and the greeting's callback, still holding 1, does
    // nothing. Without this the talk could jump ahead by a step.
    const int serial = _talkSerial;
    engine::WeakRef<P007> self(this);
    MUtils::playEffectWithCallback(
        dialog, key,
        [self, serial, next, partner] {
            P007* scene = self.get();
            if (scene && scene->_talkSerial == serial) scene->playFriendTalk(next, partner);
        },
        kTalkMinimumWait);
}

void P007::playFriendTalk(const std::string& step, int partner) {
    ZXLayer* dialog = _dialog.get();
    if (!dialog) return;
    // Raised before the actions and sounds are stopped, so a callback set off by the stopping
    // would already be out of date.
    ++_talkSerial;
    dialog->stopAllActions();
    stopTalkSounds();
    // Hidden on every entry and shown again in the choice step alone, so a restarted talk does not
    // keep the old buttons.
    if (ZXLayer* show = _showButton.get()) show->setVisible(false);
    if (ZXLayer* dress = _dressButton.get()) dress->setVisible(false);
    engine::Label* greeting = dialogLabel("text1");
    engine::Label* theme = dialogLabel("theme");
    engine::Node* ok = dialogNode("ok_button");

    if (step == kStepGreeting) {
        dialog->setVisible(true);
        dialog->setEnabled(true);
        if (engine::Label* name = dialogLabel("partnerName")) {
            const PartnerInfo* info = MUtils::getPartnerInfo(partner);
            name->setString(info ? MUtils::getMessageByKey(info->nameKey) : "");
        }
        // The last index is passed as the one to leave out, so that the same greeting does not
        // come twice running: after 0 comes 1.
        int index = MUtils::randomIntExcept(2, s_lastGreetingIndex, -1);
        s_lastGreetingIndex = index;
        if (greeting) {
            greeting->setString(MUtils::getMessageByKey(greetingTextKey(index)));
            greeting->setVisible(true);
        }
        if (ok) ok->setVisible(true);
        if (theme) theme->setVisible(false);
        _firstTalkSound = greetingSoundKey(index, ConfigLanguageSetting::instance()->getCurLanguage());
        // Stored before the sound starts. Were the callback to run at once, setting the name
        // afterwards would overwrite that of the later step.
        dialog->setUserString(kStepGreeting);
        playTalkSound(_firstTalkSound, kStepTheme, partner);
    } else if (step == kStepTheme) {
        // The task is read when the theme is shown, not when the talk starts, and the text and the
        // sound both use this one value.
        int task = MUtils::getCurrentTask();
        if (theme) {
            theme->setString(MUtils::getMessageByKey(themeTextKey(task)));
            theme->setVisible(true);
        }
        if (greeting) greeting->setVisible(false);
        _secondTalkSound = themeSoundKey(task);
        dialog->setUserString(kStepTheme);
        playTalkSound(_secondTalkSound, kStepChoice, partner);
    } else if (step == kStepChoice) {
        // With the button hidden, a tap here makes no click sound, and onDialogClick has no move
        // from this step, so the talk rests until something else leads on.
        if (ok) ok->setVisible(false);
        if (ZXLayer* show = _showButton.get()) show->setVisible(true);
        if (ZXLayer* dress = _dressButton.get()) dress->setVisible(true);
        dialog->setUserString(kStepChoice);
    } else {
        // Any other step name closes the dialog. The emptied user string also makes onDialogClick
        // return early.
        dialog->setUserString("");
        dialog->setVisible(false);
        dialog->setEnabled(false);
    }
}

// Takes the same way on as the sound's callback, but at once. The new serial set by playFriendTalk
// cancels the pending callback, so a tap never makes a step run twice.
void P007::onDialogClick() {
    ZXLayer* dialog = _dialog.get();
    if (!dialog) return;
    const std::string step = dialog->getUserString();
    if (step.empty()) return;
    engine::Node* ok = dialogNode("ok_button");
    if (ok && ok->isVisible()) Common::sound.play("Common:button");
    if (step == kStepGreeting)
        playFriendTalk(kStepTheme, _chosenPartner);
    else if (step == kStepTheme)
        playFriendTalk(kStepChoice, _chosenPartner);
}

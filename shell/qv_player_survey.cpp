/*
 * Builds a one-question layout, wraps it in a modal dialog and turns button clicks into an
 * analytics event plus a stored flag. The entry points check the flag first; showDialog then
 * creates the survey, adds it to a parent and shows it. An accepted answer takes the same path for
 * gender and age: send the event, set the flag, flush the store, then closeMe, which runs the
 * caller's callback. The settings keep just the fact that an answer was given, not the answer.
 */
#include "shell/qv_player_survey.h"

#include "engine/base/log.h"
#include "engine/base/value.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/text/label.h"
#include "shell/config/config_language_setting.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"

namespace {

const char* const kLogTag = "ZXUtils";
constexpr int kChinese = 1;
constexpr float kAgeFontSize = 40;

// An unknown type gives null, which makes init fail and showDialog run the callback at once.
const char* layoutOf(int type) {
    switch (type) {
        case QVPlayerSurvey::QVSurveyTypeGender:
            return QVPlayerSurvey::kGenderLayout;
        case QVPlayerSurvey::QVSurveyTypeAgeGirls:
            return QVPlayerSurvey::kAgeGirlsLayout;
        case QVPlayerSurvey::QVSurveyTypeAgeKids:
            return QVPlayerSurvey::kAgeKidsLayout;
        default:
            return nullptr;
    }
}

// Asked once: with the answer stored, only `done` runs.
QVPlayerSurvey* showUnlessAnswered(const char* key, int type, QVPlayerSurvey::DoneCallback done,
                                   engine::Node* parent, int z) {
    if (engine::SettingsStore::getInstance().getBoolForKey(key, false)) {
        if (done) done();
        return nullptr;
    }
    return QVPlayerSurvey::showDialog(type, std::move(done), parent, z);
}

}  // namespace

QVPlayerSurvey* QVPlayerSurvey::showGenderDialog(DoneCallback done, engine::Node* parent, int z) {
    return showUnlessAnswered(kGenderKey, QVSurveyTypeGender, std::move(done), parent, z);
}

QVPlayerSurvey* QVPlayerSurvey::showAgeDialogGirls(DoneCallback done, engine::Node* parent, int z) {
    // Both age dialogs use the same key, so answering either one settles the other.
    return showUnlessAnswered(kAgeKey, QVSurveyTypeAgeGirls, std::move(done), parent, z);
}

QVPlayerSurvey* QVPlayerSurvey::showAgeDialogKids(DoneCallback done, engine::Node* parent, int z) {
    return showUnlessAnswered(kAgeKey, QVSurveyTypeAgeKids, std::move(done), parent, z);
}

QVPlayerSurvey* QVPlayerSurvey::showDialog(int type, DoneCallback done, engine::Node* parent, int z) {
    // Without a running scene the parent stays null, and the call ends like a survey that cannot
    // be built.
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    // The callback is passed as a copy, because this function still has to run it when the set-up
    // fails.
    QVPlayerSurvey* survey = parent ? create(type, done) : nullptr;
    if (!survey) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %d, %s", "QVPlayerSurvey::showDialog",
                    "cannot show the survey of type", type, "going on without an answer");
        if (done) done();
        return nullptr;
    }
    // The survey joins its parent before it is shown, since the dialog sizes its mask by
    // converting window corners through the nodes above it.
    parent->addChild(survey, z);
    survey->show();
    return survey;
}

QVPlayerSurvey* QVPlayerSurvey::create(int type, DoneCallback done) {
    return engine::createInitialised(
        new QVPlayerSurvey(), [&](QVPlayerSurvey* survey) { return survey->init(type, std::move(done)); });
}

// A false return leaves _done unused; showDialog runs its own copy instead, so the callback does
// not run twice.
bool QVPlayerSurvey::init(int type, DoneCallback done) {
    _type = type;
    _done = std::move(done);
    if (!ZXLayer::init()) return false;
    const char* file = layoutOf(type);
    if (!file) return false;
    // The survey holds its own reference to the layout, so the age text can still be read after
    // the dialog has removed itself.
    _layout = ZXLayerJson::create(file);
    if (!_layout) return false;

    if (type == QVSurveyTypeGender) {
        initGender();
    } else {
        initAge();
    }

    engine::Size window = engine::Director::getInstance()->getWinSize();
    // The layout is centred before the dialog is created, because the dialog saves the position
    // and scale it finds then. A 960 by 640 window puts the centre at 480, 320.
    _layout->setIgnoreAnchorPointForPosition(false);
    _layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _layout->setPosition(window.width / 2, window.height / 2);
    QVModalDialog* dialog = QVModalDialog::create(_layout.get(), true);
    if (!dialog) return false;
    dialog->setMaskOpacity(kMaskOpacity);
    addChild(dialog);
    _dialog = dialog;
    return true;
}

void QVPlayerSurvey::show() {
    if (QVModalDialog* dialog = _dialog.get()) dialog->show(QVModalDialogAnimationTypeFade);
}

void QVPlayerSurvey::closeMe() {
    ZXUtils::playEffect("close");
    // This only starts the close: the dialog disables the layout at once, but its animation is
    // still running when the callback below is called.
    if (QVModalDialog* dialog = _dialog.get()) dialog->close(-1);
    if (_done) _done();
}

std::string QVPlayerSurvey::getAgeText() const {
    engine::Label* label = _layout ? _layout->getSubLabel("age_input_label") : nullptr;
    return label ? label->getString() : "";
}

void QVPlayerSurvey::sendAnswer(const std::string& event, const std::string& answer) {
    bool chinese = ConfigLanguageSetting::getDeviceLanguage() == kChinese;
    ZXUtils::umengEvent1(event + (chinese ? "CN" : "EN"), answer);
}

// ---- gender

void QVPlayerSurvey::initGender() {
    engine::WeakRef<QVPlayerSurvey> self(this);
    for (const char* answer : {"girl", "boy"}) {
        std::string answerText = answer;
        // Each handler keeps its own copy of the answer, as the loop's string ends with its pass.
        // The buttons are looked up as girl_button and boy_button.
        _layout->setSubNodeOnClick(answerText + "_button", [self, answerText](engine::Node*, ZXTouchEvent*) {
            if (QVPlayerSurvey* survey = self.get()) survey->onGenderClick(answerText);
        });
    }
}

void QVPlayerSurvey::onGenderClick(const std::string& answer) {
    sendAnswer("gender", answer);
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    settings.setBoolForKey(kGenderKey, true);
    // Flushed before closeMe, so the flag is already handed to storage when the caller's callback
    // runs.
    settings.flush();
    closeMe();
}

// ---- age

void QVPlayerSurvey::initAge() {
    engine::WeakRef<QVPlayerSurvey> self(this);
    // There is nothing to delete yet; onDigitClick brings the button back with the first accepted
    // digit.
    if (engine::Node* erase = _layout->getSubNode("delete_button")) erase->setVisible(false);
    _layout->setSubNodeOnClick("delete_button", [self](engine::Node*, ZXTouchEvent*) {
        if (QVPlayerSurvey* survey = self.get()) survey->onDeleteClick();
    });
    _layout->setSubNodeOnClick("ok_button", [self](engine::Node*, ZXTouchEvent*) {
        if (QVPlayerSurvey* survey = self.get()) survey->onOkClick();
    });
    for (int digit = 0; digit <= 9; ++digit) {
        // The digit is captured by value, so number_7 still passes 7 after the loop has ended.
        _layout->setSubNodeOnClick("number_" + std::to_string(digit),
                                   [self, digit](engine::Node*, ZXTouchEvent*) {
                                       if (QVPlayerSurvey* survey = self.get()) survey->onDigitClick(digit);
                                   });
    }
    if (engine::Label* label = _layout->getSubLabel("age_input_label")) {
        label->setSystemFontSize(kAgeFontSize);
        // Any text the layout had put here would count as typed input, so the label must start
        // empty.
        label->setString("");
    }
}

// The label's text is the only store of the input. Typing 0, 1, 0, 5 leaves "10": the first 0 is
// refused on an empty text, and the 5 comes after the two-digit limit.
void QVPlayerSurvey::onDigitClick(int digit) {
    engine::Label* label = _layout->getSubLabel("age_input_label");
    if (!label) return;
    std::string text = label->getString();
    // No leading zero.
    if (text.size() >= static_cast<std::size_t>(kMaxDigits) || (text.empty() && digit == 0)) return;
    if (engine::Node* erase = _layout->getSubNode("delete_button")) erase->setVisible(true);
    label->setString(text + std::to_string(digit));
}

void QVPlayerSurvey::onDeleteClick() {
    // Clears the whole number, not just its last digit.
    if (engine::Label* label = _layout->getSubLabel("age_input_label")) label->setString("");
    if (engine::Node* erase = _layout->getSubNode("delete_button")) erase->setVisible(false);
}

void QVPlayerSurvey::onOkClick() {
    std::string text = getAgeText();
    // A missing label also reads as empty and ends in the hint. Numbers typed through onDigitClick
    // start with a digit from 1 to 9, so they pass.
    if (text.empty() || engine::parseLeadingInt(text) <= 0) {
        ZXUtils::showMessage(ZXUtils::getLocalizedString(kHintKey));
        return;
    }
    sendAnswer("age", text);
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    settings.setBoolForKey(kAgeKey, true);
    settings.flush();
    closeMe();
}

// The prom letter: the invitation and the task's theme; "ok" opens the party once the
// player holds ten stars.
#include <cstdlib>

#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "scenes/contest/p015_map/p015_map.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"

namespace {
constexpr const char* kLetterLayout = "game/json/letter.json";
constexpr float kTextWidth = 450;
// The title's size before it is fitted into the button.
constexpr float kTitleFontSize = 40;
// By invitation id and by task, "001" first.
const char* const kInvitationKeys[] = {"P010:invitation001", "P010:invitation002", "P010:invitation003",
                                       "P010:invitation004"};
const char* const kThemeKeys[] = {"P010:theme001", "P010:theme002", "P010:theme003"};

// The key of a 1-based id, or "" outside the table.
template <std::size_t N>
std::string keyOf(const char* const (&keys)[N], int id) {
    // The length N is deduced from the array, so a longer table needs no other change. With three
    // themes, id 3 reads keys[2], while ids 0 and 4 both give "".
    return id >= 1 && id <= static_cast<int>(N) ? keys[id - 1] : "";
}
}  // namespace

// Disables the button before fading it, so a second tap cannot open another letter while this one
// is up. The close callback set in showLetter slides the button back in and enables it again.
void P015::doLetterEvent() {
    if (ZXButton* button = _letterButton.get()) {
        button->setEnabled(false, true);
        button->runActionFadeOut(0.2f);
    }
    showLetter();
}

// Builds the letter from its layout, fills in both texts, wires the two buttons and wraps the
// result in a modal dialog. The scene is held weakly by each callback, which does nothing once the
// scene is gone.
void P015::showLetter() {
    ZXLayerJson* layout = ZXLayerJson::create(kLetterLayout);
    if (!layout) return;
    engine::Size window = engine::Director::getInstance()->getWinSize();
    // The anchor has to count for the position; otherwise the window's centre would be given to
    // the layout's corner instead of its middle.
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(window.width / 2, window.height / 2);

    if (engine::Label* text = layout->getSubLabel("Text_2")) {
        // The invitation id is stored as text. "002" becomes 2 and picks the second key, while
        // text that is no number becomes 0 and so yields an empty key.
        text->setString(MUtils::getMessageByKey(keyOf(kInvitationKeys, std::atoi(s_invitationStr.c_str()))));
        MUtils::modifyText(text, kTextWidth, 0);
    }
    if (engine::Label* theme = layout->getSubLabel("theme")) {
        theme->setString(MUtils::getMessageByKey(keyOf(kThemeKeys, MUtils::getCurrentTask())));
        MUtils::modifyText(theme, kTextWidth, 0);
    }
    // Read once as the letter opens and carried by value into the button handler. With nothing
    // stored yet it counts as on.
    bool tipsWereOn = engine::SettingsStore::getInstance().getBoolForKey(kFirstTipsKey, true);
    engine::WeakRef<P015> self(this);
    auto onButton = [self, tipsWereOn](engine::Node* node, ZXTouchEvent*) {
        if (P015* scene = self.get()) scene->onLetterButton(node, tipsWereOn);
    };
    if (ZXButton* ok = MUtils::getButtonFromJson(layout, "ok")) {
        ok->setTitle(MUtils::getMessageByKey("Button:into"));
        ok->setTitleFontSize(kTitleFontSize);
        // Fitting comes last because it depends on the text and font size set just above.
        if (engine::Label* title = ok->getTitleControl())
            MUtils::setLabelLimit(title, ok->getContentSize(), false);
        ok->setOnClick(onButton);
    }
    if (ZXButton* close = MUtils::getButtonFromJson(layout, "close")) {
        // Both buttons share one handler, and this tag is how onLetterButton tells "close" from
        // "ok".
        close->setTag(QVModalDialog::kCloseButtonTag);
        close->setOnClick(onButton);
    }

    QVModalDialog* dialog = QVModalDialog::create(layout, true);
    if (!dialog) return;
    // Runs however the dialog gets closed. The button returns to its saved position, is made
    // opaque again after the fade, and slides in; it takes touches only when the slide has ended.
    dialog->setOnDialogClose([self](QVModalDialog*) {
        P015* scene = self.get();
        ZXButton* button = scene ? scene->getLetterButton() : nullptr;
        if (!button) return;
        button->restoreSavedPosition();
        button->setOpacity(255);
        MUtils::moveInTool(
            button, 0.3f, engine::Vec2(kSlideOffset, 0),
            [self] {
                if (P015* map = self.get())
                    if (ZXButton* letter = map->getLetterButton()) letter->setEnabled(true, true);
            },
            0.2f);
    });
    addChild(dialog, kDialogZ);
    dialog->show(QVModalDialogAnimationTypeScale);
    Common::sound.play("Common:popup");
    _letterDialog = dialog;
}

// Handles three outcomes: close the letter, close it and show the stars prompt, or go to the
// party. The dialog pointer is checked before use because the letter may already be gone.
void P015::onLetterButton(engine::Node* node, bool tipsWereOn) {
    QVModalDialog* dialog = _letterDialog.get();
    if (node->getTag() == QVModalDialog::kCloseButtonTag) {
        Common::sound.play("Common:close");
        if (dialog) dialog->close();
        return;
    }
    // Holding exactly kLetterStars is enough to pass. Below that the letter closes first, so the
    // prompt does not open on top of it.
    if (MUtils::getStar() < kLetterStars) {
        if (dialog) dialog->close();
        showStarsPrompt();
        return;
    }
    // The tips flag is written only on the way into the party, and only if it was on when the
    // letter opened. Closing the letter or lacking stars leaves it untouched.
    if (tipsWereOn) {
        engine::SettingsStore& store = engine::SettingsStore::getInstance();
        store.setBoolForKey(kFirstTipsKey, false);
        store.flush();
    }
    Common::sound.play("Common:button");
    Loading::gotoScene(GameNumberParty, nullptr);
    ZXUtils::umengEvent1("gameIn", "P007Party");
}

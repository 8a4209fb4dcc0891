// The training scene's start: the tip before the run, the slide-in, the countdown and the
// level banners.
#include <memory>

#include "engine/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/contest/p005_train/p005_train.h"
#include "shell/common.h"
#include "shell/config/config_language_setting.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

constexpr int kChinese = 1;

// A banner layout centred on the window.
ZXLayerJson* centredBanner() {
    ZXLayerJson* layout = ZXLayerJson::create(P005::kBannerLayout);
    if (!layout) return nullptr;
    engine::Size window = engine::Director::getInstance()->getWinSize();
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(window.width / 2, window.height / 2);
    return layout;
}

}  // namespace

// Shows the tip first and lets its closing start the run. Without a dialog startGame2 is called
// directly, so the run begins either way.
void P005::startGame() {
    PBase::startGame();
    // The button (and a click outside, through it) closes the dialog.
    auto shown = std::make_shared<engine::WeakRef<QVModalDialog>>();
    QVModalDialog* dialog = MUtils::showDialogOneButton(this, kTipsLayout, "close", [shown] {
        if (QVModalDialog* open = shown->get()) open->close();
    });
    if (!dialog) {
        startGame2();
        return;
    }
    *shown = engine::WeakRef<QVModalDialog>(dialog);
    // The content may be absent or of another type; then the text and the touch box are skipped,
    // and the dialog still works as a gate.
    auto* layout = dynamic_cast<ZXLayerJson*>(dialog->getContent());
    if (engine::Label* message = layout ? layout->getSubLabel("msg") : nullptr) {
        message->setString(MUtils::getMessageByKey("msg:becareful"));
        MUtils::modifyText(message, 280);
    }
    // The layout's root spans the window: the card's own box takes the touches, so a tap
    // anywhere else is outside.
    if (layout && !layout->getChildren().empty()) {
        // Grows one box until it holds every child: (0, 0, 100, 50) and (80, 40, 60, 60) give (0,
        // 0, 140, 100). The check for children above is needed because at(0) requires one.
        engine::Rect card = layout->getChildren().at(0)->getBoundingBox();
        for (engine::Node* child : layout->getChildren())
            card = card.unionWithRect(child->getBoundingBox());
        layout->setCustomizeTouchRect(card, true);
    }
    dialog->setClickOutsideClose(true);
    // The button and a tap outside both end here, so the run is started in one place.
    dialog->setOnDialogClose([this](QVModalDialog*) {
        Common::sound.play("Common:close");
        startGame2();
    });
}

// Also the entry for a restart, which passes over the tip. The countdown waits for the heroine's
// slide, or starts at once when her layer is missing.
void P005::startGame2() {
    PBase::startGame2();
    if (MPublicUI* bar = getPublicUI()) bar->setButtonVisible(kPauseButtonTag, true);
    MUtils::moveInTool(_lifeLayer, kSlideSeconds, engine::Vec2(0, kSlideDistance));
    MUtils::moveInTool(_barLayer, kSlideSeconds, engine::Vec2(kSlideDistance, 0));
    if (_girlLayer)
        MUtils::moveInTool(_girlLayer, kSlideSeconds, engine::Vec2(0, -kSlideDistance),
                           [this] { showCountdown(); });
    else
        showCountdown();
    Common::sound.play("P005:train_talk");
}

void P005::showCountdown() {
    // An earlier count is dropped first, so two never run side by side and reach the end twice.
    removeChildByName(kCountdownName);
    // A dialog opened during the slide-in counts down itself when it closes.
    if (_dialogOpen || _finished) return;
    ZXLayerJson* countdown = centredBanner();
    if (!countdown) {
        // A missing banner must not block the run, so the count is treated as already over.
        onCountdownEnd();
        return;
    }
    addChild(countdown, kCountdownZ, kCountdownName);
    countdown->setClickAble(true);
    countdown->noClickMoveEffect();

    engine::Label* label = countdown->getSubLabel("level");
    if (label) {
        label->setString("3");
        engine::TTFConfig config = label->getTTFConfig();
        // Three times the font at half the scale looks 1.5 times as large: 40 becomes 120, seen as
        // 60, and 72 at the peak of the pulse.
        config.fontSize *= 3;
        config.outlineSize *= 3;
        label->setTTFConfig(config);
        label->setScale(0.5f);
    }
    const bool chinese = ConfigLanguageSetting::instance()->getCurLanguage() == kChinese;
    // One beat of the count: wait 0.5 s, grow for 0.2 s, swap the text, shrink for 0.3 s. That
    // fills the one second delay between beats. Without a label the sound still plays and the
    // timing holds.
    auto step = [label](const std::string& next) {
        return engine::CallFunc::create([label, next] {
            Common::sound.play("Common:1");
            if (!label) return;
            label->runAction(
                engine::Sequence::create(engine::DelayTime::create(0.5f), engine::ScaleTo::create(0.2f, 0.6f),
                                         engine::CallFunc::create([label, next] { label->setString(next); }),
                                         engine::ScaleTo::create(0.3f, 0.5f)));
        });
    };
    // The beats start at 0, 1 and 2 s and change the text 0.7 s later, so "2" appears at 0.7, "1"
    // at 1.7 and the last word at 2.7. The fade runs from 3.0 to 3.2 s, and then the run is
    // released.
    countdown->runAction(engine::Sequence::create(
        step("2"), engine::DelayTime::create(1), step("1"), engine::DelayTime::create(1),
        step(chinese ? "开始" : "GO"), engine::DelayTime::create(1), engine::FadeOut::create(0.2f),
        engine::CallFunc::create([this] { onCountdownEnd(); }), engine::RemoveSelf::create()));
}

// Serves the first start and each return from a dialog. Both may apply when a dialog was opened
// before the first count ended: then the pause is lifted first and the manager started after it.
void P005::onCountdownEnd() {
    if (_paused) resumeGame();
    if (!_manager->isStarted()) {
        _manager->start();
        // Levels count from 0 while banners count from 1, so level 0 is announced as 1. Later
        // countdowns find the manager started and show no banner.
        showLevelEffect(_girl.getLevel() + 1);
    }
    // On a first start without a pause resumeGame has not run, so her layer is enabled here.
    if (_girlLayer) _girlLayer->setEnabled(true, true);
}

// A positive level shows its number, -1 shows the end picture in place of the text, and other
// values leave the text hidden. A new banner replaces one still on its way.
void P005::showLevelEffect(int level) {
    removeChildByName(kLevelEffectName);
    ZXLayerJson* banner = centredBanner();
    if (!banner) return;
    addChild(banner, kLevelEffectZ, kLevelEffectName);
    if (engine::Label* label = banner->getSubLabel("level")) {
        if (level > 0) {
            label->setString(MUtils::getMessageByKey("msg:level") + std::to_string(level));
        } else {
            label->setVisible(false);
        }
    }
    if (level == -1) {
        if (ZXSprite* end = ZXSprite::create(kEndPicture)) {
            const engine::Size& size = banner->getContentSize();
            // Children are placed from the banner's lower left corner, so half its size is its
            // middle.
            end->setPosition(size.width / 2, size.height / 2);
            banner->addChild(end, 0, kEndName);
        }
    }
    float width = engine::Director::getInstance()->getVisibleSize().width;
    // The next banner removes this one by name, perhaps before its slide is over, so the callback
    // must check that it still exists.
    engine::WeakRef<ZXLayerJson> weak(banner);
    // Enters from one window width to the left, plays its animation in place and leaves to the
    // right by the same width.
    MUtils::moveInTool(banner, kSlideSeconds, engine::Vec2(-width, 0), [weak, width] {
        ZXLayerJson* shown = weak.get();
        if (!shown) return;
        shown->playAnimationFramesOnly("ani001");
        MUtils::moveOutTool(shown, kSlideSeconds, engine::Vec2(width, 0), nullptr, 0.5f);
    });
}

// The tips dialogs, the random "not enough" prompts, the information dialog and the
// spoken reminder of the makeup and dress-up scenes.
#include <vector>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "game/p_base.h"
#include "shell/common.h"
#include "shell/config/common_template.h"
#include "shell/config/config_language_setting.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

constexpr const char* kTag = "ZXUtils";
constexpr const char* kOneButtonLayout = "game/json/publicTips002.json";
constexpr const char* kTwoButtonLayout = "game/json/publicTips001.json";
constexpr const char* kItemLayout = "game/json/p009_mystery003.json";
constexpr const char* kInfoLayout = "game/json/infoDialog.json";
constexpr float kMessageWidth = 525;
constexpr int kInfoCloseTag = 3103;
constexpr float kIconSkeletonScale = 0.5f;
// The maker's social pages: the first for language setting 1, the second for the rest.
constexpr int kSocialPageLanguage = 1;
constexpr const char* kSocialPageLanguage1 = "https://www.orvane.example/social/cn";
constexpr const char* kSocialPage = "https://www.orvane.example/social";

void buttonSound() {
    Common::sound.play("Common:button");
}

// A missing row gives an empty string, so callers can join the result to other text without a null
// check.
std::string commonValue(const char* key) {
    const CommonTemplate* row = ConfigDataTemplate<CommonTemplate>::Tem(key);
    return row ? row->Value : "";
}

// The label "msg" shows the text key's message, wrapped at the dialog's width.
void showMessage(ZXLayerJson* layout, const std::string& name, const std::string& textKey) {
    if (engine::Label* label = layout ? layout->getSubLabel(name) : nullptr) {
        label->setString(MUtils::getMessageByKey(textKey));
        MUtils::modifyText(label, kMessageWidth);
    }
}

ZXLayerJson* layoutOf(QVModalDialog* dialog) {
    return dialog ? dynamic_cast<ZXLayerJson*>(dialog->getContent()) : nullptr;
}

// A null node matches no name, so click handlers can test their node unchecked.
bool named(engine::Node* node, const char* name) {
    return node && node->getName() == name;
}

// Scenes a random prompt sends the player to: a list index unlike the previous one.
int pickScene(const std::vector<int>& scenes, int& previous) {
    // `previous` holds a place in the list, not a scene, so it means something only against the
    // list in use: place 2 is the dress-up scene in a list of makeup, hair, dress-up and mask, but
    // the mask scene once dress-up is left out. A negative index leaves it unchanged and gives -1,
    // which callers take as no scene.
    int index = MUtils::randomIntExcept(static_cast<int>(scenes.size()), previous, -1);
    if (index < 0) return -1;
    previous = index;
    return scenes[index];
}

// "title" of the item prompt: the mask scene asks for a mask, the rest for an item.
void itemTitle(ZXLayerJson* layout, int sceneNumber) {
    showMessage(layout, "title", sceneNumber == GameNumberMask ? "msg:getmask" : "msg:mysterytip");
}

void turnLight(ZXLayerJson* layout) {
    if (engine::Node* light = layout->getSubNode("light"))
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 360)));
}

// The stop hangs on the dialog's close event, not on a button, so it does not matter which button
// led to the close.
void itemSounds(QVModalDialog* dialog) {
    Common::sound.play("Common:diyshow");
    // The dialog plays "Common:close" itself; the sparkle must not outlive it.
    dialog->setOnDialogClose([](QVModalDialog*) {
        Common::sound.stop("Common:diyshow");
        Common::sound.play("Common:close");
    });
}

// `replacement` takes `node`'s place: parent, position, z and name.
void takePlace(engine::Node* node, engine::Node* replacement) {
    // Without a parent nothing happens and the replacement is not attached. `node` itself stays in
    // the tree, hidden, so its position can still be read afterwards, as showTips004 does.
    engine::Node* parent = node->getParent();
    if (!parent) return;
    replacement->setPosition(node->getPosition());
    replacement->setName(node->getName());
    parent->addChild(replacement, node->getLocalZOrder());
    node->setVisible(false);
}

}  // namespace

// The last places picked by the random prompts, one per prompt and shared by all PBase objects. -1
// is no valid place, so the first pick has nothing to avoid.
int PBase::s_starsTipIndex = -1;
int PBase::s_charmsTipIndex = -1;
int PBase::s_levelTipIndex = -1;
// Calls of playRandomSound since the last reminder, counted apart for the two scenes.
int PBase::s_makeupSoundCount = 0;
int PBase::s_dressSoundCount = 0;

QVModalDialog* PBase::showTips001(const std::string& textKey, const std::string& titleKey, bool) {
    // The click handler has to be passed in before the dialog exists, so it gets an empty shared
    // holder that is filled once the dialog has been created. The reference inside is weak, so the
    // handler does not keep the dialog alive and must test for null. showTips002 and both forms of
    // showTips004 work the same way.
    auto holder = std::make_shared<engine::WeakRef<QVModalDialog>>();
    QVModalDialog* dialog = MUtils::showDialogOneButton(
        this, kOneButtonLayout, "ok",
        [holder] {
            if (QVModalDialog* open = holder->get()) open->close(-1);
        },
        titleKey);
    if (!dialog) return nullptr;
    *holder = engine::WeakRef<QVModalDialog>(dialog);
    showMessage(layoutOf(dialog), "msg", textKey);
    return dialog;
}

// Only "go" runs the callback; any other node, null included, just closes the dialog. With
// closeFirst the dialog is closed before the callback runs. Without it the button sound plays and
// the dialog is left open, so the callback has to deal with it or leave the scene, as the one from
// showTips005 does.
QVModalDialog* PBase::showTips002(const std::string& textKey, const std::string& leftKey,
                                  const std::string& rightKey, std::function<void()> callback, bool,
                                  bool closeFirst) {
    auto holder = std::make_shared<engine::WeakRef<QVModalDialog>>();
    QVModalDialog* dialog = MUtils::showDialogTwoButton(
        this, kTwoButtonLayout, "no", "go",
        [holder, callback, closeFirst](engine::Node* node) {
            QVModalDialog* open = holder->get();
            if (!named(node, "go")) {
                if (open) open->close(-1);
                return;
            }
            if (closeFirst) {
                if (open) open->close(-1);
            } else {
                buttonSound();
            }
            if (callback) callback();
        },
        leftKey, rightKey);
    if (!dialog) return nullptr;
    *holder = engine::WeakRef<QVModalDialog>(dialog);
    showMessage(layoutOf(dialog), "msg", textKey);
    return dialog;
}

// Hands the pressed button's text key to the callback: leftKey for "no", rightKey for "go", so
// with "golater" and "gonow" a press on "go" reports "gonow". The handler does not close the
// dialog itself and so needs no holder; the caller has the returned pointer.
QVModalDialog* PBase::showTips003(const std::string& textKey, const std::string& leftKey,
                                  const std::string& rightKey,
                                  std::function<void(const std::string&)> callback, bool) {
    QVModalDialog* dialog = MUtils::showDialogTwoButton(
        this, kTwoButtonLayout, "no", "go",
        [callback, leftKey, rightKey](engine::Node* node) {
            bool go = named(node, "go");
            // Unlike in showTips002, an unknown or null node is ignored and not read as a refusal.
            if (!go && !named(node, "no")) return;
            buttonSound();
            if (callback) callback(go ? rightKey : leftKey);
        },
        leftKey, rightKey);
    if (!dialog) return nullptr;
    showMessage(layoutOf(dialog), "msg", textKey);
    return dialog;
}

// iconSpec names either pictures, as "front.png,back.png", or two skeletons for the places
// "ani_up" and "ani_down". "go" runs the callback and leaves the dialog open; any other node
// closes it without telling the caller.
QVModalDialog* PBase::showTips004(const std::string& iconSpec, engine::Vec2 offset,
                                  const std::string& leftKey, const std::string& rightKey,
                                  std::function<void()> callback) {
    auto holder = std::make_shared<engine::WeakRef<QVModalDialog>>();
    QVModalDialog* dialog = MUtils::showDialogTwoButton(
        this, kItemLayout, "no", "go",
        [holder, callback](engine::Node* node) {
            if (named(node, "go")) {
                buttonSound();
                if (callback) callback();
            } else if (QVModalDialog* open = holder->get()) {
                open->close(-1);
            }
        },
        leftKey, rightKey);
    if (!dialog) return nullptr;
    *holder = engine::WeakRef<QVModalDialog>(dialog);
    ZXLayerJson* layout = layoutOf(dialog);
    itemTitle(layout, getGameNumber());

    engine::Node* icon = layout->getSubNode("icon");
    const char* skeletonNames[] = {"ani_up", "ani_down"};
    for (engine::Node* node :
         {icon, layout->getSubNode(skeletonNames[0]), layout->getSubNode(skeletonNames[1])})
        if (node) node->setVisible(false);
    std::size_t firstComma = iconSpec.find(',');
    std::size_t lastComma = iconSpec.rfind(',');
    // Takes the text before the first comma and after the last: "up,down" gives "up" and "down",
    // ",down" gives an empty `a`, and "x,y,z" drops "y". With no comma both take the whole text.
    std::string a = firstComma == std::string::npos ? iconSpec : iconSpec.substr(0, firstComma);
    std::string b = lastComma == std::string::npos ? iconSpec : iconSpec.substr(lastComma + 1);

    // The end of the whole spec decides, so the last name picks the branch for both.
    if (ZXUtils::endWith(iconSpec, ".png")) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(icon)) {
            sprite->setVisible(true);
            sprite->setPosition(sprite->getPosition() + offset);
            if (!sprite->setTexture(a))
                engine::log(engine::LogPriority::Debug, kTag, "showTips004: no icon picture %s", a.c_str());
            if (!b.empty()) {
                if (engine::Sprite* backing = engine::Sprite::create(b)) {
                    engine::Size size = sprite->getContentSize();
                    backing->setPosition(size.width / 2, size.height / 2);
                    sprite->addChild(backing, -1);
                }
            }
        }
    } else {
        const std::string files[] = {a, b};
        for (int i = 0; i < 2; ++i) {
            engine::Node* node = layout->getSubNode(skeletonNames[i]);
            // An empty name leaves its place hidden, so a spec can fill just one of the two.
            if (!node || files[i].empty()) continue;
            // Drops the five characters of ".json", so that "cat.json" and "cat" both lead to
            // "cat.atlas".
            std::string base =
                ZXUtils::endWith(files[i], ".json") ? files[i].substr(0, files[i].size() - 5) : files[i];
            ZXSkeletonAnimation* skeleton = ZXSkeletonAnimation::createWithFile(files[i], base + ".atlas");
            if (!skeleton) continue;
            takePlace(node, skeleton);
            if (offset == engine::Vec2()) {
                skeleton->setPosition(engine::Vec2());
                engine::Rect box = skeleton->getBoundingBox();
                offset = node->getPosition() - engine::Vec2(box.getMidX(), box.getMidY());
            }
            skeleton->setPosition(node->getPosition() + offset);
            MUtils::playDefaultAnimation(skeleton, true);
            skeleton->setScale(kIconSkeletonScale);
        }
    }
    turnLight(layout);
    itemSounds(dialog);
    return dialog;
}

// Shows a ready-made sprite in place of the icon and reports both answers: "go" gives rightKey and
// leaves the dialog open, any other node closes it first and then gives leftKey.
QVModalDialog* PBase::showTips004(engine::Sprite* sprite, const std::string& leftKey,
                                  const std::string& rightKey,
                                  std::function<void(const std::string&)> callback) {
    auto holder = std::make_shared<engine::WeakRef<QVModalDialog>>();
    QVModalDialog* dialog = MUtils::showDialogTwoButton(
        this, kItemLayout, "no", "go",
        [holder, callback, leftKey, rightKey](engine::Node* node) {
            if (named(node, "go")) {
                buttonSound();
                if (callback) callback(rightKey);
                return;
            }
            if (QVModalDialog* open = holder->get()) open->close(-1);
            if (callback) callback(leftKey);
        },
        leftKey, rightKey);
    if (!dialog) return nullptr;
    *holder = engine::WeakRef<QVModalDialog>(dialog);
    ZXLayerJson* layout = layoutOf(dialog);
    itemTitle(layout, getGameNumber());
    for (const char* name : {"ani_up", "ani_down"})
        if (engine::Node* node = layout->getSubNode(name)) node->setVisible(false);
    engine::Node* icon = layout->getSubNode("icon");
    if (icon && sprite) {
        takePlace(icon, sprite);
        sprite->setVisible(true);
    }
    turnLight(layout);
    itemSounds(dialog);
    return dialog;
}

// Mini games get a plain "ok" prompt, and so does the train scene when flag is set. Because of
// that early return, the train scene is never proposed to a player who is already in it.
QVModalDialog* PBase::showTips005(const std::string& textKey, bool flag) {
    int number = getGameNumber();
    if (isMiniGame() || (number == GameNumberTrain && flag)) return showTips001(textKey, "ok");
    std::vector<int> scenes = {GameNumberMakeup, GameNumberHair, GameNumberDressUp, GameNumberMask};
    if (flag) scenes.push_back(GameNumberTrain);
    return showTips002(
        textKey, "no", "yes",
        [scenes] {
            // Picked on the click, so a refused prompt leaves s_levelTipIndex as it was. The list
            // is captured by value because it has to outlive this call.
            int scene = pickScene(scenes, s_levelTipIndex);
            if (scene > 0) Loading::gotoScene(static_cast<GameNumber>(scene), nullptr);
        },
        true, false);
}

QVModalDialog* PBase::showCharmsNotEnough() {
    return showTips002("P010:tips009", "no", "yes", [] {
        int scene = pickScene({GameNumberMakeup, GameNumberHair, GameNumberDressUp, GameNumberMask},
                              s_charmsTipIndex);
        if (scene > 0) Loading::gotoScene(static_cast<GameNumber>(scene), nullptr);
    });
}

QVModalDialog* PBase::showStarsNotEnough() {
    std::vector<int> scenes = {GameNumberMakeup, GameNumberHair};
    // In the dress-up scene the prompt does not propose dress-up itself, which leaves three places
    // instead of four.
    if (getGameNumber() != GameNumberDressUp) scenes.push_back(GameNumberDressUp);
    scenes.push_back(GameNumberMask);
    // Drawn before the dialog opens, since the text depends on the scene. The place is therefore
    // used up even if the player answers "golater".
    int scene = pickScene(scenes, s_starsTipIndex);
    if (scene < 0) return nullptr;
    // The last text serves whatever scene is not tested before it, here only the mask scene; a
    // scene added to the list needs its own branch.
    const char* text = scene == GameNumberMakeup    ? "P010:tips001"
                       : scene == GameNumberHair    ? "P010:tips003"
                       : scene == GameNumberDressUp ? "P010:tips004"
                                                    : "P010:tips002";
    return showTips002(text, "golater", "gonow",
                       [scene] { Loading::gotoScene(static_cast<GameNumber>(scene), nullptr); });
}

void PBase::showInfoDialog() {
    Common::sound.play("Common:popup");
    ZXLayerJson* layout = ZXLayerJson::create(kInfoLayout);
    if (!layout) return;
    // The centre anchor set next counts for the position only while it is not ignored; together
    // they put the layout's middle on the window's middle.
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(_winSize.width / 2, _winSize.height / 2);

    if (engine::Label* title = layout->getSubLabel("infoDialog"))
        title->setString(MUtils::getMessageByKey("info:title"));
    ZXLayer* limit = layout->getSubLayer("text_limited");
    struct Row {
        const char* name;
        const char* key;
    };
    const Row rows[] = {
        {"contact_us", "info:contact_us"}, {"like_us", "info:like_us"}, {"rate_us", "info:rate_us"}};
    for (const Row& row : rows) {
        engine::Node* button = layout->getSubNode(row.name);
        engine::Label* text = button ? dynamic_cast<engine::Label*>(button->getChildByName("text")) : nullptr;
        if (!text) continue;
        text->setString(MUtils::getMessageByKey(row.key));
        if (limit) {
            // Content size leaves out the layer's own scale, so it is multiplied in: a layer 200
            // wide at scale 0.5 allows 100.
            engine::Size size = limit->getContentSize();
            MUtils::setLabelLimit(
                text, engine::Size(size.width * limit->getScaleX(), size.height * limit->getScaleY()), false);
        }
    }

    QVModalDialog* dialog = QVModalDialog::create(layout, true);
    if (!dialog) return;
    engine::WeakRef<QVModalDialog> weak(dialog);
    // One handler serves all four buttons and tells them apart by node name; only "close" closes
    // the dialog.
    auto click = [weak](engine::Node* node, ZXTouchEvent*) {
        if (named(node, "close")) {
            Common::sound.play("Common:close");
            if (QVModalDialog* open = weak.get()) open->close(-1);
        } else if (named(node, "like_us")) {
            buttonSound();
            bool first = ConfigLanguageSetting::instance()->getCurLanguage() == kSocialPageLanguage;
            ZXUtils::openURL(first ? kSocialPageLanguage1 : kSocialPage);
        } else if (named(node, "contact_us")) {
            buttonSound();
            // The configured value and the feedback data travel as one string, with no separator
            // added here.
            ZXUtils::callaction_void(HostAction::SendEMail,
                                     commonValue("Google:EMAIL_FEEDBACK") +
                                         ZXUtils::callaction_retstr(HostAction::FeedbackData, ""));
        } else if (named(node, "rate_us")) {
            buttonSound();
            ZXUtils::promptForRating(nullptr, "", commonValue("Google:THIS_APP_STORE_URL"), false);
        }
    };
    for (const char* name : {"close", "like_us", "contact_us", "rate_us"}) {
        ZXBase* base = layout->getSubBase(name);
        if (!base) continue;
        base->setOnClick(click);
        if (std::string(name) == "close")
            if (auto* node = dynamic_cast<engine::Node*>(base)) node->setTag(kInfoCloseTag);
    }
    // The running scene is the preferred parent; this object serves when no scene is running.
    engine::Node* parent = engine::Director::getInstance()->getRunningScene();
    (parent ? parent : this)->addChild(dialog);
    dialog->show(QVModalDialogAnimationTypeScale);
}

// Nothing here is random: the reminder plays on the fourth call at the earliest. Counts 1, 2 and 3
// stay silent, 4 plays it and resets to 0. While the reminder or the tip is still sounding the
// count goes on growing, so the first call after the sound ends plays at once. Other scenes return
// before anything is counted.
void PBase::playRandomSound() {
    int number = getGameNumber();
    int* counter = nullptr;
    const char* reminder = nullptr;
    const char* tip = nullptr;
    if (number == GameNumberMakeup) {
        counter = &s_makeupSoundCount;
        reminder = "P004:change";
        tip = "P004:makeup_tip";
    } else if (number == GameNumberDressUp) {
        counter = &s_dressSoundCount;
        reminder = "P006:change";
        tip = "P006:dress_tip";
    } else {
        return;
    }
    ++*counter;
    if (*counter > 3 && !Common::sound.isPlaying(reminder) && !Common::sound.isPlaying(tip)) {
        Common::sound.play(reminder);
        *counter = 0;
    }
}

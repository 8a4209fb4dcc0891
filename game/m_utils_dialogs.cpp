// The one- and two-button dialogs made from a layout.
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"

namespace {

// Turns a layout file into a modal dialog on screen. The layout is loaded and centred, its named
// nodes get titles and click handlers, and showWrapped then wraps it, adds it to a parent and
// shows it with a sound. A layout that cannot be loaded ends the call with null before any handler
// is set. The close corner shares the buttons' handler, so the callback also runs when the player
// taps it.
constexpr int kOneButtonZ = 1001;
// One below the one-button dialog, so under the same parent a one-button dialog draws over this
// one.
constexpr int kTwoButtonZ = 1000;
constexpr float kTitleMargin = 20;

ZXLayerJson* centredLayout(const std::string& path) {
    ZXLayerJson* layout = ZXLayerJson::create(path);
    if (!layout) return nullptr;
    engine::Size window = engine::Director::getInstance()->getWinSize();
    // The position below must mean the centre; with the anchor ignored it would place the lower
    // left corner there.
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(window.width / 2, window.height / 2);
    return layout;
}

// The button's title shows "Button:" + key, fitted without growing into the button less a margin.
void titleButton(ZXButton* button, const std::string& titleKey) {
    if (!button || titleKey.empty()) return;
    engine::Label* title = button->getTitleControl();
    if (!title) return;
    button->setTitle(MUtils::getMessageByKey("Button:" + titleKey));
    engine::Size size = button->getContentSize();
    // Measured after the new text is set, since the scale comes from the label's current size. A
    // 200 wide button leaves 180, so a 240 wide title is scaled to 0.75 or less.
    MUtils::setLabelLimit(title, engine::Size(size.width - kTitleMargin, size.height), false);
}

QVModalDialog* showWrapped(engine::Node* parent, ZXLayerJson* layout, int z) {
    QVModalDialog* dialog = QVModalDialog::create(layout, true);
    if (!dialog) return nullptr;
    // Callers may pass no parent; the running scene then takes the dialog.
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    if (parent) parent->addChild(dialog, z);
    dialog->setOnDialogClose([](QVModalDialog*) { Common::sound.play("Common:close"); });
    dialog->show(QVModalDialogAnimationTypeScale);
    Common::sound.play("Common:popup");
    return dialog;
}

}  // namespace

QVModalDialog* MUtils::showDialogOneButton(engine::Node* parent, const std::string& layoutPath,
                                           const std::string& buttonName, std::function<void()> callback,
                                           const std::string& titleKey) {
    ZXLayerJson* layout = centredLayout(layoutPath);
    if (!layout) return nullptr;
    auto onClick = [callback](engine::Node*, ZXTouchEvent*) {
        // Calling an empty std::function throws, so the test lets a caller pass none.
        if (callback) callback();
    };
    ZXButton* button = getButtonFromJson(layout, buttonName);
    if (button) {
        titleButton(button, titleKey);
        button->setOnClick(onClick);
    }
    if (ZXBase* close = layout->hasSubNode("close") ? layout->getSubBase("close") : nullptr) {
        close->setOnClick(onClick);
        // The layout hands the corner out as a ZXBase, and the cast reaches its Node side for the
        // tag.
        if (auto* node = dynamic_cast<engine::Node*>(close)) node->setTag(kDialogCloseTag);
    }
    return showWrapped(parent, layout, kOneButtonZ);
}

QVModalDialog* MUtils::showDialogTwoButton(engine::Node* parent, const std::string& layoutPath,
                                           const std::string& firstName, const std::string& secondName,
                                           std::function<void(engine::Node*)> callback,
                                           const std::string& firstTitleKey,
                                           const std::string& secondTitleKey) {
    ZXLayerJson* layout = centredLayout(layoutPath);
    if (!layout) return nullptr;
    auto onClick = [callback](engine::Node* node, ZXTouchEvent*) {
        // The clicked node is passed on, which lets one callback tell the buttons apart.
        if (callback) callback(node);
    };
    ZXButton* first = getButtonFromJson(layout, firstName);
    if (first) {
        titleButton(first, firstTitleKey);
        first->setOnClick(onClick);
        // Here the first button carries the tag, while the one-button dialog puts it on the close
        // corner.
        first->setTag(kDialogCloseTag);
    }
    if (ZXButton* second = getButtonFromJson(layout, secondName)) {
        titleButton(second, secondTitleKey);
        second->setOnClick(onClick);
    }
    // The close corner is optional: the item prompt has none.
    if (ZXBase* close = layout->hasSubNode("close") ? layout->getSubBase("close") : nullptr)
        close->setOnClick(onClick);
    return showWrapped(parent, layout, kTwoButtonZ);
}

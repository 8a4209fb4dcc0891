// The welcome scene's toolbar: the for-parents, information and music buttons, by store.
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "scenes/contest/p001_welcome/p001_welcome.h"
#include "shell/common.h"
#include "shell/config/common_template.h"
#include "shell/qv_toolbar.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_button.h"

namespace {

constexpr const char* kForParentsFile = "button/forParents.png";
constexpr const char* kInfoFile = "button/uiButton014.png";
constexpr const char* kMusicPlaceholderFile = "base/none.png";
constexpr const char* kMusicOnFile = "button/uiButton015.png";
constexpr const char* kMusicOffFile = "button/uiButton016.png";
constexpr const char* kTitleFont = "fonts/system.ttf";
constexpr float kTitleFontSize = 28;
const engine::Color4B kTitleOutline(72, 42, 147, 255);
constexpr int kTitleOutlineWidth = 2;
const engine::Size kTitleBox(120, 45);

}  // namespace

void P001::initToolbar() {
    // A second call keeps the toolbar already built; without this the scene would get two sets of
    // buttons.
    if (_toolbar) return;
    // The scene owns the toolbar, so the toolbar's callback holds the scene weakly; a strong
    // reference would make a cycle and neither would be freed.
    engine::WeakRef<P001> self(this);
    _toolbar = QVToolbar::create([self](engine::Node* node, ZXTouchEvent* event) {
        if (P001* scene = self.get()) scene->onToolbarClick(node, event);
    });
    if (!_toolbar) return;
    addChild(_toolbar.get(), kToolbarZ);

    const std::string store = ZXUtils::getPlatformStoreName();
    const engine::Rect visible = visibleRect();
    const engine::Vec2 origin = visible.origin;

    if (store != kStoreChinaTelecom) {
        if (ZXButton* parents = _toolbar->addButton(kForParentsFile, visible.getMaxX() - 10,
                                                    visible.getMaxY() - 10, kForParentsButtonTag)) {
            // Anchored at its top right corner, the button stays inside the screen's edges: with a
            // visible area reaching to (432, 936) that corner sits at (422, 926), whatever the
            // picture's size.
            parents->setAnchorPoint(engine::Vec2(1, 1));
            parents->setTitle(MUtils::getMessageByKey("Button:forparents"), kTitleFont, kTitleFontSize,
                              engine::Color3B::WHITE);
            if (engine::Label* title = parents->getTitleControl()) {
                title->enableOutline(kTitleOutline, kTitleOutlineWidth);
                MUtils::setLabelLimit(title, kTitleBox, false);
            }
        }
    }
    // Huawei loses only this button, China Telecom this one and for-parents; another store name
    // gets both.
    if (store != kStoreHuawei && store != kStoreChinaTelecom) {
        if (ZXButton* info = _toolbar->addButton(kInfoFile, origin.x + 20, origin.y + 10, kInfoButtonTag))
            info->setAnchorPoint(engine::Vec2(0, 0));
    }
    const bool small = ZXUtils::isSmallScreen();
    // The button starts with a placeholder picture, so the toolbar is given the on and off files
    // first, and musicButtonStatus runs once the button exists.
    _toolbar->setMusicButtonFile(kMusicOnFile, kMusicOffFile);
    // With a visible right edge at 432, the button's right side is at 272 on a small screen and at
    // 317 otherwise.
    if (ZXButton* music = _toolbar->addButton(kMusicPlaceholderFile, visible.getMaxX() - (small ? 160 : 115),
                                              origin.y + (small ? 10 : 15), QVToolbar::kMusicButtonTag)) {
        music->setAnchorPoint(engine::Vec2(1, 0));
        _toolbar->musicButtonStatus();
    }
}

void P001::onToolbarClick(engine::Node* node, ZXTouchEvent* event) {
    if (!node) return;
    switch (node->getTag()) {
        case kInfoButtonTag:
            showInfoDialog();
            break;
        case kForParentsButtonTag: {
            Common::sound.play("Common:button");
            // The template may be missing; the dialog then gets an empty id instead of a read
            // through null.
            const CommonTemplate* appId = ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_ID");
            ZXUtils::showForParentDialog(appId ? appId->Value : "", kParentsPageAddress);
            break;
        }
        default:
            // The music toggle has already switched itself.
            break;
    }
}

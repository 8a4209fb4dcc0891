// The popup menu the base offers (no scene builds it) and the more-games dialog.
#include "engine/scene/layer.h"
#include "game/m_utils.h"
#include "game/p_base.h"
#include "shell/common.h"
#include "shell/config/common_template.h"
#include "shell/loading.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_button.h"

namespace {

// Builds the scene's popup menu and acts on its buttons. initPopupMenu gives each button a tag and
// the menu one shared callback, and onPopupMenuClick switches on the tag of the node it receives,
// so a new button needs both a tag and a case there. Going home is the one choice that asks first,
// and its confirmations are counted across scenes to space out the interstitials.
constexpr int kCameraTag = 109;
constexpr int kRateTag = 111;
constexpr int kMoreGameTag = 125;
constexpr int kMenuTag = 3101;
constexpr int kMusicTag = 3102;
constexpr int kBackTag = 3103;
constexpr int kHomeTag = 3105;
constexpr int kMenuZ = 100;
constexpr int kInterstitialLocation = 3;
constexpr const char* kMusicOn = "button/music_on.png";
constexpr const char* kMusicOff = "button/music_off.png";

// Click animation 2 and no press look, as every menu button has.
void menuLook(ZXButton* button) {
    // Accepts null, since the results of the menu's add calls are passed in unchecked.
    if (!button) return;
    button->setClickAniType(2);
    button->noClickMoveEffect();
}

}  // namespace

// Static because going home leaves the scene: a count kept in the scene object would start again
// with the next one.
int PBase::s_homeConfirmations = 0;

void PBase::initPopupMenu() {
    // A second call keeps the existing menu, so its buttons are not added twice.
    if (_popupMenu) return;
    // The callback is stored in a menu the scene itself holds, so it refers back weakly and does
    // nothing once the scene is gone.
    engine::WeakRef<PBase> self(this);
    _popupMenu = QVPopupMenu::create([self](engine::Node* node, ZXTouchEvent* event) {
        if (PBase* scene = self.get()) scene->onPopupMenuClick(node, event);
    });
    if (!_popupMenu) return;
    QVPopupMenu* menu = _popupMenu.get();
    menu->setAutoCloseMenu(true);
    // The main button sits 60 in from the left and 60 down from the top: with origin x 0 and top
    // edge 768 that is (60, 708).
    menuLook(menu->setMainButton("button/menu.png", _visibleOrigin.x + 60, _visibleRect.getMaxY() - 60,
                                 kMenuTag, 1, "", "", kMenuZ, 0));
    menuLook(menu->addHorizontalButton("button/home.png", kHomeTag));
    // The back button leads to the studio, so the studio itself has none.
    if (getGameNumber() != GameNumberStudio) menuLook(menu->addHorizontalButton("button/back.png", kBackTag));
    menuLook(menu->addVerticalButton(kMusicOn, kMusicTag));
    menuLook(menu->addVerticalButton("button/camera.png", kCameraTag));
    std::string store = ZXUtils::getPlatformStoreName();
    if (store != "Huawei_InTouch" && store != "China_Telecom")
        menuLook(menu->addVerticalButton("button/rate.png", kRateTag));
    if (ZXUtils::isMoreGameEnabled())
        menuLook(menu->addFixedVerticalButton("button/moregame.png", kMoreGameTag));
    menu->setMusicButtonFile(kMusicOn, kMusicOff);
    menu->saveCurrentPosition();
    _topLayer->addChild(menu, kOverlayZ);
}

void PBase::onPopupMenuClick(engine::Node* node, ZXTouchEvent*) {
    if (!node) return;
    switch (node->getTag()) {
        case kCameraTag:
            if (ZXUtils::canClick("camera", 2000)) showSnapshot("");
            break;
        case kRateTag:
            showInfoDialog();
            break;
        case kMoreGameTag:
            showMoreGame();
            break;
        case kMenuTag:
            Common::sound.play("Common:button");
            break;
        case kBackTag:
            Common::sound.play("Common:button");
            Loading::gotoScene(GameNumberStudio, nullptr);
            break;
        case kHomeTag:
            Common::sound.play("Common:button");
            // A new game; clearAllData keeps every saved entry.
            ZXUtils::showMessageYesNo(MUtils::getMessageByKey("message:gohome"), kHomeTag,
                                      [](int, const std::string& answer) {
                                          // Only an answer beginning with a capital "Y" goes on;
                                          // an empty one or "No" leaves game and data untouched.
                                          if (answer.empty() || answer[0] != 'Y') return;
                                          MUtils::clearAllData();
                                          // Counts first, then compares: were the limit 3, the
                                          // third confirmation would show the interstitial and
                                          // start the count again at 0.
                                          if (++s_homeConfirmations >= kHomeInterstitialEvery) {
                                              Common::showChartBoost(kInterstitialLocation);
                                              s_homeConfirmations = 0;
                                          }
                                          Loading::gotoScene(GameNumberWelcome, nullptr);
                                      });
            break;
        default:
            break;
    }
}

void PBase::showMoreGame() {
    ZXUtils::umengEvent0("moregame");
    const CommonTemplate* appId = ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_ID");
    // A missing template row becomes an empty id instead of a null dereference.
    ZXUtils::showMoreGameDialog(appId ? appId->Value : "", kMoreGamesLink);
}

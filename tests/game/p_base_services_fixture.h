#pragma once
// A plain scene of any number on the running scene, for the tests of the scene base's
// services (tips, lock marks, rewards, photos), and small helpers to work its dialogs.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "game/m_public_ui.h"
#include "game/p_base.h"
#include "game_scene_test_support.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_base.h"
#include "toolkit/nodes/zx_button.h"

namespace gametest {

class ServiceScene : public PBase {
  public:
    static ServiceScene* create(int number) {
        auto* scene = new ServiceScene(number);
        if (!scene->init()) {
            scene->release();
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }
    GameNumber getGameNumber() override { return static_cast<GameNumber>(_number); }

  private:
    explicit ServiceScene(int number) : _number(number) {}
    int _number;
};

class ServiceSceneTest : public GameSceneTest {
  protected:
    ServiceSceneTest() : ServiceSceneTest(quietOptions()) {}
    explicit ServiceSceneTest(const engine::testing::Harness::Options& options) : GameSceneTest(options) {
        // The banner request needs the game's start-up.
        ZXUtils::start();
        PBase::s_publicUILayout = "fixtures/game/public_ui_2x.json";
    }

    ServiceScene* addScene(int number) {
        ServiceScene* made = ServiceScene::create(number);
        EXPECT_NE(made, nullptr);
        if (made) scene->addChild(made);
        return made;
    }

    // The scene number of the running switch, or 0; the switch is then dropped.
    static int takeSwitch() {
        Loading* overlay = Loading::getRunningOverlay();
        int number = overlay ? overlay->getNextSceneNumber() : 0;
        if (overlay) overlay->removeFromParent();
        Loading::resetState();
        return number;
    }

    static ZXLayerJson* layoutOf(QVModalDialog* dialog) {
        return dialog ? dynamic_cast<ZXLayerJson*>(dialog->getContent()) : nullptr;
    }

    // The dialog added last to parent, or null.
    static QVModalDialog* lastDialog(engine::Node* parent) {
        QVModalDialog* found = nullptr;
        for (engine::Node* child : parent->getChildren())
            if (auto* dialog = dynamic_cast<QVModalDialog*>(child)) found = dialog;
        return found;
    }

    // Clicks the layout's node of that name as a tap does; false when it has no click.
    static bool click(ZXLayerJson* layout, const std::string& name) {
        ZXBase* base = layout ? layout->getSubBase(name) : nullptr;
        auto* node = dynamic_cast<engine::Node*>(base);
        if (!base || !node || !base->getOnClick()) return false;
        base->getOnClick()(node, nullptr);
        return true;
    }

    // How often the sound file was started so far.
    static int plays(const std::string& file) {
        int count = 0;
        for (const auto& event : engine::AudioEngine::getInstance().getHeadlessSink()->getEvents())
            if (event.kind == engine::AudioEventKind::Play && event.file == file) ++count;
        return count;
    }
    static int playsOf(const std::string& key) { return plays(Common::sound.getSoundFilePath(key, nullptr)); }
};

}  // namespace gametest

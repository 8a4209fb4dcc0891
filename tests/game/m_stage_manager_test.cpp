/*
 * Runs the stage manager on the game's real stage layout and checks which pictures, particle
 * layers and music follow each choice. The manager works on the layout handed to setStageJson, and
 * the tests read the result back from that same layout by node name. Variants are two-digit
 * strings that end up in picture names, layer names and sound keys.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "game/m_stage_manager.h"
#include "game_scene_test_support.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

using gametest::GameSceneTest;

class StageManagerTest : public GameSceneTest {
  protected:
    // A failed assertion here keeps the test body from running, so the tests can use the stage
    // without checking it.
    void SetUp() override {
        stage = ZXLayerJson::create("game/json/p007_stage.json");
        ASSERT_NE(stage, nullptr);
        scene->addChild(stage);
        manager.setStageJson(stage);
    }
    bool shown(const std::string& name) { return stage->getSubNode(name)->isVisible(); }
    std::string picture(const std::string& name) { return stage->getSubSprite(name)->getSpriteFileName(); }

    ZXLayerJson* stage = nullptr;
    MStageManager manager;
};

TEST_F(StageManagerTest, EveryParticleLayerStartsHidden) {
    for (const char* part : {"floor", "gate", "wall"})
        for (const char* n : {"01", "02", "03", "04"}) {
            SCOPED_TRACE(std::string(part) + n);
            EXPECT_FALSE(shown(std::string(part) + "_particle" + n));
        }
}

TEST_F(StageManagerTest, APartShowsItsVariantAndMovesItsParticleLayer) {
    // Hidden beforehand, so that its being visible afterwards is the work of showFloor.
    stage->getSubSprite("floor")->setVisible(false);
    manager.showFloor("01", "");
    EXPECT_TRUE(shown("floor"));
    EXPECT_EQ(picture("floor"), "game/p007/stage/floor01.png");
    EXPECT_TRUE(shown("floor_particle01"));

    // The first argument is the variant to show and the second the one it replaces: layer 03 goes
    // on and layer 01 goes off.
    manager.showFloor("03", "01");
    EXPECT_EQ(picture("floor"), "game/p007/stage/floor03.png");
    EXPECT_FALSE(shown("floor_particle01"));
    EXPECT_TRUE(shown("floor_particle03"));

    // The same pick again hides and shows the same layer: it stays on.
    manager.showFloor("03", "03");
    // This holds because hiding comes first; in the other order the layer would end up off.
    EXPECT_TRUE(shown("floor_particle03"));

    manager.showGate("02", "");
    manager.showWall("04", "");
    EXPECT_EQ(picture("gate"), "game/p007/stage/gate02.png");
    EXPECT_EQ(picture("wall"), "game/p007/stage/wall04.png");
    EXPECT_TRUE(shown("gate_particle02"));
    EXPECT_TRUE(shown("wall_particle04"));
}

TEST_F(StageManagerTest, TheLightChangesItsPictureOnly) {
    manager.showLight("02", "01");
    EXPECT_EQ(picture("light"), "game/p007/stage/light02.png");
    for (const char* part : {"floor", "gate", "wall"})
        EXPECT_FALSE(shown(std::string(part) + "_particle02"));
}

TEST_F(StageManagerTest, MusicKeyIsReturnedAndPlayedWhenTheTableHasIt) {
    EXPECT_EQ(manager.playBGMusic("03"), "BGM:bgm_show03");
    // Looks up the voice now playing as background music and compares its file with the one the
    // sound table gives for the key.
    std::string file = engine::AudioEngine::getInstance().getVoiceInfo(ZXUtils::getBackgroundMusicId()).file;
    EXPECT_EQ(file, Common::sound.getSoundFilePath("BGM:bgm_show03", nullptr));

    // A key the table lacks stops the music and is still the answer.
    EXPECT_EQ(manager.playBGMusic("09"), "BGM:bgm_show09");
    // No voice belongs to the made-up id, so its state serves as the measure for music that is
    // gone.
    EXPECT_EQ(engine::AudioEngine::getInstance().getVoiceInfo(ZXUtils::getBackgroundMusicId()).state,
              engine::AudioEngine::getInstance().getVoiceInfo(-12345).state);
}

// Needs no scene. Without a stage the music call returns an empty string, unlike a key missing
// from the table, which is still returned.
TEST(StageManagerWithoutLayout, DoesNothingAndPlaysNothing) {
    MStageManager manager;
    manager.setStageJson(nullptr);
    manager.showFloor("02", "01");
    manager.showLight("02", "");
    EXPECT_EQ(manager.playBGMusic("02"), "");
    EXPECT_EQ(manager.getStageJson(), nullptr);
}

}  // namespace

// The stage design, entered as the game enters it (through the scene switch, with the real
// content pack), played with injected touches on the virtual clock: the host, the tabs,
// each kind of pick, the stored stage and both ways on to the voting show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/particles/particle_system.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/testing/content_check.h"
#include "engine/testing/harness.h"
#include "engine/text/label.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/contest/p011_stage/p011_stage.h"
#include "shell/loading.h"
#include "shell/p_loader.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/testing/fake_host.h"

namespace {

// The voting show's place while its scene is not in this tree; the real scene takes over
// the number once it registers.
engine::Node* createVotingStandIn(void*) {
    // A null layer is passed on as null; only the naming is guarded.
    engine::Layer* layer = engine::Layer::create();
    if (layer) layer->setName("votingStandIn");
    return layer;
}
// At namespace scope, so its constructor runs before the test body that needs a scene under this
// number: leaveBy lets the switch to it run to the end.
PLoader g_votingStandIn(GameNumberVoting, createVotingStandIn, nullptr, PLoader::Role::StandIn);

// Sits between a stage part and a two-digit id: "floor" with id 3 gives "floor_particle03".
constexpr const char* kParticleSuffix = "_particle";

engine::testing::Harness::Options sceneOptions(bool rendering) {
    engine::testing::Harness::Options options;
    options.rendering = rendering;
    return options;
}

// gtest builds a new fixture for every test, so the constructor runs before each one. The tests
// share one path: enter(), then dismissHost(), then picks, then perhaps leaveBy().
class StageDesignTest : public ::testing::Test {
  protected:
    // The harness member is built before this body runs. The data is initialised last, so a test
    // that wants another stored stage writes it in its own body, before enter().
    explicit StageDesignTest(bool rendering = false) : harness(sceneOptions(rendering)) {
        fakeHost = toolkit::testing::FakeHost::install();
        harness.runEmptyScene();
        ZXUtils::start();
        MUtils::initAllData();
    }

    // Rounds to the nearest whole frame. At 1/15 s a frame, 0.05 s is 0.75 of a frame and runs
    // one; a plain cast would run none. Anything under half a frame runs no frame at all.
    void stepSeconds(float seconds) {
        harness.stepFrames(static_cast<int>(seconds / frameSeconds + 0.5f), frameSeconds);
    }

    // Found by type among the direct children of the running scene. Null means another scene is
    // running, which leaveBy uses as its proof that the stage design is gone.
    P011* runningScene() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* scene = dynamic_cast<P011*>(child)) return scene;
        return nullptr;
    }

    // Through the switch; returns once the overlay has gone and the host has started.
    P011* enter() {
        Loading::gotoScene(11, nullptr);
        // Both conditions are needed: the scene can already be running while the overlay is still
        // over it.
        bool shown = harness.stepUntil([this] { return runningScene() && !Loading::getRunningOverlay(); },
                                       1200, frameSeconds);
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        // Callers assert on the returned pointer themselves.
        EXPECT_TRUE(shown) << "the switch did not show the stage design";
        stepSeconds(0.1f);
        return runningScene();
    }

    // This and the accessors below use runningScene() without a null check, so they may be called
    // only between a successful enter() and the switch away.
    ZXLayerJson* layout() const { return runningScene()->getSceneJson(); }
    ZXLayerJson* stage() const { return layout()->getSubLayerJson("stage"); }
    ZXSprite* sprite(const std::string& name) const { return layout()->getSubSprite(name); }
    engine::Node* host() const { return runningScene()->getHost(); }
    ZXSprite* panel() const { return runningScene()->getPanel(); }
    engine::Label* hostLabel(const std::string& name) const {
        return layout()->getSubLayerJson("npc")->getSubLabel(name);
    }
    ZXButton* publicButton(int tag) const { return runningScene()->getPublicUI()->getButtonByTag(tag); }

    // The content size is in the node's own space, so the centre is taken there and then
    // converted: a node of 100 by 40 is tapped at its local (50, 20), wherever its parents place
    // it.
    engine::Vec2 centreOf(engine::Node* target) const {
        const engine::Size& size = target->getContentSize();
        return target->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // A failed ASSERT here returns from this helper only; the calling test goes on. The settle
    // time lets actions started by the tap run before the caller checks anything.
    void tap(engine::Node* target, float settle = 0.3f) {
        ASSERT_TRUE(target);
        harness.tap(centreOf(target));
        stepSeconds(settle);
    }
    // Waits out the host's voice, taps him away and lets the panel arrive.
    void dismissHost() {
        stepSeconds(5.0f);
        ASSERT_EQ(host()->getTag(), P011::kHostWaiting) << "the host's voice did not end";
        harness.tap(engine::Vec2(384, 1200));
        // Longer than the slide: the host test finds the panel still disabled 0.1 s after the tap
        // and enabled after 0.5 s.
        stepSeconds(0.6f);
        ASSERT_TRUE(panel()->isVisible() && panel()->isEnabled());
    }
    // The item name must end in three digits. "floor003" gives the tab "floor", so "floorfor" is
    // tapped first and then "floor003", whose layer is visible only while its tab is open.
    void pick(const std::string& item) {
        std::string tab = item.substr(0, item.size() - 3);
        tap(sprite(tab + "for"));
        tap(sprite(item));
    }

    // The id is padded to two digits, while item names use three. Only for parts that have
    // particle layers: the node is used without a null check.
    bool particleLayerShown(const std::string& part, int id) const {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%02d", id);
        return stage()->getSubNode(part + kParticleSuffix + digits)->isVisible();
    }
    // The item carries the selection mark: selected, with its particle shown.
    bool marked(const std::string& item) const {
        ZXSprite* node = sprite(item);
        // The particle may be absent on an item, so it is tested before use. Selection alone isn't
        // enough for a mark.
        engine::Node* particle = node->getChildByName(P011::kSelectParticle);
        return node->isSelected() && particle && particle->isVisible();
    }

    // Counts the play events since the last clearSounds(). Without a headless sink the result is
    // 0, so a check for 1 fails while a check for 0 still passes.
    static int plays(const std::string& file) {
        int count = 0;
        if (engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink())
            for (const auto& event : sink->getEvents())
                count += event.kind == engine::AudioEventKind::Play && event.file == file;
        return count;
    }
    // Called just before an action, so that plays() counts that action's sounds and not those of
    // earlier taps.
    static void clearSounds() {
        if (engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink())
            sink->clearEvents();
    }
    // The background track now playing, "" when none plays.
    static std::string musicPlaying() {
        engine::AudioVoiceInfo voice =
            engine::AudioEngine::getInstance().getVoiceInfo(ZXUtils::getBackgroundMusicId());
        // The file counts only while the voice is in the playing state, so a stopped track reads
        // as "".
        return voice.state == engine::AudioState::Playing ? voice.file : "";
    }
    static int switchingTo() {
        Loading* overlay = Loading::getRunningOverlay();
        // 0 stands for no switch under way.
        return overlay ? overlay->getNextSceneNumber() : 0;
    }
    // Taps the public button, checks that the switch goes to the voting show and lets it run.
    void leaveBy(int tag) {
        ZXButton* button = publicButton(tag);
        ASSERT_TRUE(button && button->isVisible());
        // The short settle keeps the overlay up, so that the target number and the disabled button
        // can still be read. With a full wait the switch could be over.
        tap(button, 0.05f);
        EXPECT_EQ(switchingTo(), GameNumberVoting);
        EXPECT_FALSE(button->isEnabled()) << "the pressed button is disabled while it slides out";
        // The result of the wait isn't checked here; the next line catches a switch that never
        // happened. After it the layout accessors must not be used, as they need a running stage
        // design.
        harness.stepUntil([] { return !Loading::getRunningOverlay(); }, 1200);
        EXPECT_EQ(runningScene(), nullptr) << "the stage design is still running";
    }

    // Declared first, so it is built before the other members and destroyed after them.
    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> fakeHost;
    // Drawn frames are slow in software GL: the picture test steps in larger frames.
    float frameSeconds = engine::testing::Harness::kFrameInterval;
};

// ---- the host

TEST_F(StageDesignTest, TheHostSpeaksFirstAndATapAfterHisVoiceBringsThePanelIn) {
    ASSERT_TRUE(enter());
    EXPECT_TRUE(host()->isVisible());
    EXPECT_EQ(hostLabel("text")->getString(), MUtils::getMessageByKey("P010:host001"));
    EXPECT_EQ(hostLabel("continue")->getString(), MUtils::getMessageByKey("msg:continue"));
    EXPECT_FALSE(hostLabel("continue")->isVisible());
    EXPECT_EQ(plays("sound/show_host01.mp3"), 1);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_FALSE(panel()->isEnabled());
    EXPECT_FALSE(sprite("floor001")->isEnabled()) << "the panel is disabled with its children";
    ASSERT_TRUE(publicButton(508)->isVisible());
    EXPECT_FALSE(publicButton(507)->isVisible());

    // While he speaks a tap does nothing.
    stepSeconds(1.0f);
    harness.tap(engine::Vec2(384, 1200));
    stepSeconds(0.5f);
    EXPECT_TRUE(host()->isVisible());
    EXPECT_FALSE(panel()->isVisible());

    stepSeconds(4.0f);
    EXPECT_EQ(host()->getTag(), P011::kHostWaiting);
    EXPECT_TRUE(hostLabel("continue")->isVisible());
    // The prompt fades out and in for ever.
    stepSeconds(1.0f);
    // One second after the prompt appeared its opacity must have moved, which a static label would
    // fail.
    EXPECT_LT(hostLabel("continue")->getOpacity(), 255);

    harness.tap(engine::Vec2(384, 1200));
    // Checked straight after the tap with no extra time: the host goes at once, and only the
    // panel's arrival is animated.
    EXPECT_FALSE(host()->isVisible());
    EXPECT_EQ(host()->getTag(), 0);
    stepSeconds(0.1f);
    EXPECT_TRUE(panel()->isVisible()) << "the panel slides in";
    EXPECT_FALSE(panel()->isEnabled()) << "not before it has arrived";
    stepSeconds(0.4f);
    EXPECT_TRUE(panel()->isEnabled());
    EXPECT_TRUE(sprite("floor001")->isEnabled());
    // The panel's local origin in world space must match the origin of the visible area, within
    // half a unit, so the slide ends exactly in place.
    engine::Vec2 corner = panel()->convertToWorldSpace(engine::Vec2());
    engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    EXPECT_NEAR(corner.x, origin.x, 0.5f);
    EXPECT_NEAR(corner.y, origin.y, 0.5f);
}

TEST_F(StageDesignTest, PicksAndTabsBeforeTheHostIsDismissedDoNothing) {
    P011* scene = enter();
    ASSERT_TRUE(scene);
    stepSeconds(5.0f);
    ASSERT_EQ(host()->getTag(), P011::kHostWaiting);
    // Straight calls, as a tap would reach them: the panel is still disabled.
    scene->onItemClick(sprite("floor003"), nullptr);
    EXPECT_EQ(MUtils::getStageInfo().floor, "01");
    EXPECT_TRUE(marked("floor001"));
    EXPECT_FALSE(sprite("floor003")->isSelected());
    EXPECT_TRUE(publicButton(508)->isVisible());
    EXPECT_FALSE(publicButton(507)->isVisible());
    EXPECT_EQ(scene->getCurrentTab(), "floor");
}

// ---- tabs and picks

TEST_F(StageDesignTest, EachTabOpensItsOwnItemsAndShowsItsSelectedPicture) {
    P011* scene = enter();
    ASSERT_TRUE(scene);
    dismissHost();
    EXPECT_EQ(scene->getCurrentTab(), "floor");
    EXPECT_TRUE(layout()->getSubLayer("floor")->isVisible());
    // Floor is open at the start and therefore comes last: each tap in this order changes the open
    // tab.
    for (const char* tab : {"frame", "wall", "light", "music", "floor"}) {
        SCOPED_TRACE(tab);
        clearSounds();
        tap(sprite(std::string(tab) + "for"));
        EXPECT_EQ(plays("sound/button.mp3"), 1);
        EXPECT_EQ(scene->getCurrentTab(), tab);
        for (const char* other : P011::kTabs) {
            // Built as a string so that the text is compared and not two pointers.
            bool open = std::string(other) == tab;
            ZXSprite* button = sprite(std::string(other) + "for");
            EXPECT_EQ(layout()->getSubLayer(other)->isVisible(), open) << other;
            EXPECT_EQ(button->isSelected(), open) << other;
            // For "frame" this is "game/p011/tab/framefor_002.png" when open and
            // "game/p011/tab/framefor.png" when closed.
            std::string picture = std::string("game/p011/tab/") + other + (open ? "for_002.png" : "for.png");
            EXPECT_EQ(button->getSpriteFileName(), picture);
        }
    }
}

// One row of the pick test. Tab and part are kept apart because their names can differ: items of
// the "frame" tab change the stage's "gate".
struct PartPick {
    const char* item;
    const char* part;  // the stage's sprite
    bool particles;    // the part has particle layers
    // A pointer to member, so that one loop can read a different field of the stored stage for
    // each row.
    std::string StageInfo::*field;
};

TEST_F(StageDesignTest, EachPartPickChangesTheStageAtOnceAndIsStored) {
    const PartPick picks[] = {
        {"floor003", "floor", true, &StageInfo::floor},
        {"frame002", "gate", true, &StageInfo::gate},
        {"wall004", "wall", true, &StageInfo::wall},
        {"light002", "light", false, &StageInfo::light},
    };
    P011* scene = enter();
    ASSERT_TRUE(scene);
    dismissHost();
    // The three other pictures of each part were decoded meanwhile and are kept.
    harness.waitForBackgroundWork();
    stepSeconds(0.5f);
    const engine::RefVector<engine::Texture2D>& variants = scene->getStageVariants();
    // Four parts with four pictures each; the one already drawn is left out, so 4 x 3 = 12.
    EXPECT_EQ(variants.size(), 12u);
    for (const PartPick& pick : picks) {
        SCOPED_TRACE(pick.item);
        std::string item = pick.item;
        std::string tab = item.substr(0, item.size() - 3);
        // "wall004" gives the tab "wall", the id 4 and the stored form "04". The single leading
        // zero is right for ids below 10.
        int id = std::atoi(item.c_str() + item.size() - 3);
        std::string ids = "0" + std::to_string(id);
        tap(sprite(tab + "for"));
        clearSounds();
        tap(sprite(item));

        EXPECT_EQ(MUtils::getStageInfo().*pick.field, ids);
        EXPECT_EQ(stage()->getSubSprite(pick.part)->getSpriteFileName(),
                  std::string("game/p007/stage/") + pick.part + ids + ".png");
        engine::Texture2D* drawn = stage()->getSubSprite(pick.part)->getTexture();
        // Compares texture pointers, not file names: a picture loaded anew for the pick would fail
        // even if it looked the same.
        EXPECT_NE(std::find(variants.begin(), variants.end(), drawn), variants.end())
            << "the pick draws the kept picture";
        if (pick.particles) {
            // The previous id is 1 for every row, since each part is picked once and starts from
            // the default "01".
            EXPECT_FALSE(particleLayerShown(pick.part, 1)) << "the previous pick's particles are hidden";
            EXPECT_TRUE(particleLayerShown(pick.part, id));
        }
        EXPECT_TRUE(marked(item));
        EXPECT_FALSE(marked(tab + "001")) << "the mark moved off the previous pick";
        EXPECT_EQ(plays("sound/Common_click.mp3"), 1);
        // One burst named after the tab restarts, with its sound.
        auto* burst = layout()->getSubParticle(tab + "Star");
        ASSERT_TRUE(burst);
        EXPECT_TRUE(burst->isActive());
        EXPECT_EQ(plays("sound/Common_change.mp3"), 1);
        // The first pick swaps skip (508) for finish (507), and the later rounds check that it
        // stays so.
        EXPECT_FALSE(publicButton(508)->isVisible());
        EXPECT_TRUE(publicButton(507)->isVisible());
    }
    // Picks of one tab leave the others' bursts alone.
    EXPECT_FALSE(layout()->getSubParticle("musicStar")->isActive());
}

TEST_F(StageDesignTest, AMusicPickStopsTheTrackAndStoresAndPlaysTheNewKey) {
    P011* scene = enter();
    ASSERT_TRUE(scene);
    EXPECT_EQ(musicPlaying(), "sound/bgm_show01.mp3") << "the stored stage music plays";
    dismissHost();
    pick("music003");
    // The item number 003 becomes the key "BGM:bgm_show03" and the short id "03".
    EXPECT_EQ(MUtils::getStageInfo().music, "BGM:bgm_show03");
    EXPECT_EQ(scene->getCurrentMusicId(), "03");
    EXPECT_EQ(musicPlaying(), "sound/bgm_show03.mp3");
    EXPECT_TRUE(engine::AudioEngine::getInstance().isLoop(ZXUtils::getBackgroundMusicId()));
    EXPECT_TRUE(marked("music003"));
    EXPECT_FALSE(marked("music001"));
    EXPECT_TRUE(layout()->getSubParticle("musicStar")->isActive());
}

TEST_F(StageDesignTest, AMusicKeyWithoutASoundRowStopsTheMusicAndIsStillStored) {
    P011* scene = enter();
    ASSERT_TRUE(scene);
    dismissHost();
    // Picked first so that there is a playing track and a mark other than the default to lose.
    pick("music002");
    ASSERT_EQ(musicPlaying(), "sound/bgm_show02.mp3");
    // An item whose number has no show music in the sound table.
    sprite("music004")->setName("music009");
    // Needed before the tap, because the pick will look for a "music009" item that the layout
    // doesn't have.
    engine::testing::allowContentMisses();
    clearSounds();
    tap(sprite("music004"));

    EXPECT_EQ(MUtils::getStageInfo().music, "BGM:bgm_show09");
    EXPECT_EQ(scene->getCurrentMusicId(), "09");
    EXPECT_EQ(musicPlaying(), "");
    EXPECT_EQ(plays("sound/bgm_show09.mp3"), 0);
    EXPECT_FALSE(marked("music002")) << "the previous music's mark goes";
    // The only miss is the item of the mark: no sound key was looked up without a row.
    for (const std::string& miss : engine::testing::contentMisses())
        EXPECT_NE(miss.find("music009"), std::string::npos) << miss;
}

// Here the previous and the new id are the same. Showing the new one and then hiding the previous
// would leave the item without its mark and the stage without its particles.
TEST_F(StageDesignTest, RePickingTheStoredItemKeepsItsMarkAndItsParticles) {
    P011* scene = enter();
    ASSERT_TRUE(scene);
    dismissHost();
    ASSERT_TRUE(marked("floor001"));
    ASSERT_TRUE(particleLayerShown("floor", 1));
    tap(sprite("floor001"));
    EXPECT_EQ(MUtils::getStageInfo().floor, "01");
    EXPECT_TRUE(marked("floor001"));
    EXPECT_TRUE(particleLayerShown("floor", 1));
    EXPECT_FALSE(publicButton(508)->isVisible()) << "a re-pick is a pick";
    EXPECT_TRUE(publicButton(507)->isVisible());

    pick("music001");
    EXPECT_EQ(MUtils::getStageInfo().music, "BGM:bgm_show01");
    EXPECT_TRUE(marked("music001"));
    EXPECT_EQ(musicPlaying(), "sound/bgm_show01.mp3");
}

TEST_F(StageDesignTest, AnItemNamedAfterNoTabChangesNothing) {
    P011* scene = enter();
    ASSERT_TRUE(scene);
    dismissHost();
    // Without its last three characters "003" leaves an empty tab name, and "stage002" leaves
    // "stage", which is a layer of the layout but not a tab.
    for (const char* name : {"003", "stage002"}) {
        SCOPED_TRACE(name);
        ZXSprite* item = sprite("floor002");
        item->setName(name);
        tap(item);
        // The name is put back so that the next round starts from an unchanged item.
        item->setName("floor002");
        EXPECT_EQ(MUtils::getStageInfo().floor, "01");
        EXPECT_TRUE(marked("floor001"));
        // Skip still showing means that the tap did not count as a pick.
        EXPECT_TRUE(publicButton(508)->isVisible());
    }
}

// ---- the stored stage

TEST_F(StageDesignTest, TheStoredStageIsDrawnMarkedAndPlayedWhenTheSceneOpens) {
    // Written before enter(), as the scene draws it on opening. The order is floor, gate, light,
    // wall, music, and the four part ids differ, so two mixed-up fields would show.
    MUtils::getStageInfo() = StageInfo{"03", "02", "01", "04", "BGM:bgm_show04"};
    P011* scene = enter();
    ASSERT_TRUE(scene);
    EXPECT_EQ(stage()->getSubSprite("floor")->getSpriteFileName(), "game/p007/stage/floor03.png");
    EXPECT_EQ(stage()->getSubSprite("gate")->getSpriteFileName(), "game/p007/stage/gate02.png");
    EXPECT_EQ(stage()->getSubSprite("wall")->getSpriteFileName(), "game/p007/stage/wall04.png");
    EXPECT_EQ(stage()->getSubSprite("light")->getSpriteFileName(), "game/p007/stage/light01.png");
    for (int id = 1; id <= 4; ++id) {
        SCOPED_TRACE(id);
        // Over all four ids this proves that the stored layer is shown and the three others are
        // hidden.
        EXPECT_EQ(particleLayerShown("floor", id), id == 3);
        EXPECT_EQ(particleLayerShown("gate", id), id == 2);
        EXPECT_EQ(particleLayerShown("wall", id), id == 4);
    }
    for (const char* item : {"floor003", "frame002", "wall004", "light001", "music004"})
        EXPECT_TRUE(sprite(item)->isSelected()) << item;
    // The default items must not be marked as well. light001 is left out because it is the stored
    // light.
    for (const char* item : {"floor001", "frame001", "wall001", "music001"})
        EXPECT_FALSE(sprite(item)->isSelected()) << item;
    EXPECT_EQ(scene->getCurrentMusicId(), "04");
    EXPECT_EQ(musicPlaying(), "sound/bgm_show04.mp3");

    // The first pick's previous id is the stored one.
    dismissHost();
    // Id 3 was never picked in this run, so hiding its particles proves that the scene took it
    // from the stored stage.
    pick("floor001");
    EXPECT_FALSE(particleLayerShown("floor", 3));
    EXPECT_TRUE(particleLayerShown("floor", 1));
    EXPECT_FALSE(sprite("floor003")->isSelected());
}

// ---- the ways on

TEST_F(StageDesignTest, SkipWithNoPickLeadsToTheVotingShowWithTheDefaultStage) {
    ASSERT_TRUE(enter());
    dismissHost();
    leaveBy(508);
    // Read after the scene has gone: the stage lives in MUtils and not in the scene.
    const StageInfo& stored = MUtils::getStageInfo();
    EXPECT_EQ(stored.floor, "01");
    EXPECT_EQ(stored.gate, "01");
    EXPECT_EQ(stored.light, "01");
    EXPECT_EQ(stored.wall, "01");
    EXPECT_EQ(stored.music, "BGM:bgm_show01");
}

TEST_F(StageDesignTest, FinishLeadsToTheVotingShowKeepingEveryPick) {
    ASSERT_TRUE(enter());
    dismissHost();
    pick("floor002");
    // A frame pick is stored as the gate. None of the five picks is a default, so a lost one would
    // show as "01".
    pick("frame004");
    pick("wall003");
    pick("light004");
    pick("music002");
    leaveBy(507);
    const StageInfo& stored = MUtils::getStageInfo();
    EXPECT_EQ(stored.floor, "02");
    EXPECT_EQ(stored.gate, "04");
    EXPECT_EQ(stored.wall, "03");
    EXPECT_EQ(stored.light, "04");
    EXPECT_EQ(stored.music, "BGM:bgm_show02");
}

TEST_F(StageDesignTest, ThePanelIsHiddenForAPhotoAndComesBackAsItWas) {
    P011* scene = enter();
    ASSERT_TRUE(scene);
    // Before the host's dismissal the panel is hidden, and stays so.
    scene->onSnapshotBefore();
    // Must bring back the earlier state and not simply show the panel, or a photo would reveal it
    // while the host is still there.
    scene->onSnapshotAfter();
    EXPECT_FALSE(panel()->isVisible());
    dismissHost();
    scene->onSnapshotBefore();
    EXPECT_FALSE(panel()->isVisible());
    scene->onSnapshotAfter();
    EXPECT_TRUE(panel()->isVisible());
}

// ---- the look

// The scene drawn for a person to look at, written to $ORVANE_PICTURES/stage_*.png (the
// test's own folder without it): the host, the panel, a designed stage, the music tab.
class StageDesignPictures : public StageDesignTest {
  protected:
    // The base constructor has already run with the normal frame length; the longer one applies
    // from the test body on.
    StageDesignPictures() : StageDesignTest(true) { frameSeconds = 1.0f / 15; }

    // Saves the frame and checks that the picture is not one flat colour.
    void shoot(const char* name) {
        const char* folder = std::getenv("ORVANE_PICTURES");
        // The slash is added only to the folder from the environment, so the harness's own folder
        // has to end in one.
        std::string path = (folder ? std::string(folder) + "/" : harness.writableFolder()) + name;
        ASSERT_TRUE(harness.saveFrameAsPng(path)) << path;
        engine::RefPtr<engine::Image> frame = harness.readScreen();
        ASSERT_TRUE(frame);
        const uint8_t* pixels = frame->getData();
        std::size_t size = static_cast<std::size_t>(frame->getWidth()) * frame->getHeight() * 4;
        bool varied = false;
        // Compares red, green and blue of every 97th pixel with the first pixel, leaving out
        // alpha. With four bytes a pixel, i starts at the second pixel and moves 388 bytes at a
        // time, stopping at the first difference.
        for (std::size_t i = 4; i < size && !varied; i += 4 * 97)
            varied = pixels[i] != pixels[0] || pixels[i + 1] != pixels[1] || pixels[i + 2] != pixels[2];
        EXPECT_TRUE(varied) << name << " is one flat colour";
    }
};

TEST_F(StageDesignPictures, TheHostThePanelAndADesignedStageCanBeDrawn) {
    ASSERT_TRUE(enter());
    stepSeconds(5.0f);
    shoot("stage_1_host.png");
    // The steps of dismissHost() written out, so that the host can be drawn between the wait and
    // the tap.
    harness.tap(engine::Vec2(384, 1200));
    stepSeconds(0.6f);
    shoot("stage_2_panel.png");
    pick("floor003");
    pick("frame002");
    pick("wall004");
    pick("light002");
    stepSeconds(0.3f);
    shoot("stage_3_designed.png");
    pick("music003");
    stepSeconds(1.0f);
    shoot("stage_4_music.png");
}

}  // namespace

#pragma once
// Test support of the whole-game chain: the game launched as on a device, driven from the
// map into every room and back with injected touches on the virtual clock, the way a child
// plays it. Each activity is played by one function named after it; the map's post-game
// chain (fly-ins, papers, the album's first spotlight, the letter) is settled by one more.
//
// With ORVANE_DEMO_SHOTS set to a folder, the frames are drawn larger and each step saves
// one picture there, named by scene and step ("015_map_01_start.png"), for a person to
// page through (`./run --demo`).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/testing/content_check.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/contest/p001_welcome/p001_welcome.h"
#include "scenes/contest/p005_train/m_prop.h"
#include "scenes/contest/p005_train/m_props_manager.h"
#include "scenes/contest/p005_train/p005_train.h"
#include "scenes/contest/p007_party/p007_party.h"
#include "scenes/contest/p009_voting/p009.h"
#include "scenes/contest/p010_match/p010.h"
#include "scenes/contest/p010_match/p010_model.h"
#include "scenes/contest/p011_stage/p011_stage.h"
#include "scenes/contest/p012_mystery_house/p012.h"
#include "scenes/contest/p015_map/p015_map.h"
#include "scenes/scene_test_support.h"
#include "scenes/styling/p002_studio/p002_studio.h"
#include "scenes/styling/p003_hair/p003.h"
#include "scenes/styling/p004_makeup/p004.h"
#include "scenes/styling/p006_dressup/p006.h"
#include "scenes/styling/p008_mask/p008.h"
#include "shell/loading.h"
#include "shell/p_loader.h"
#include "shell/qv_modal_dialog.h"
#include "shell/qv_player_survey.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace chaintest {

using engine::Vec2;

inline const char* demoFolder() {
    const char* folder = std::getenv("ORVANE_DEMO_SHOTS");
    return folder && *folder ? folder : nullptr;
}

// Drawn for real (the studio, the makeup and the mask read their pictures back), on a
// small frame so that software GL stays quick; the demo draws at half the design's size.
inline engine::testing::Harness::Options chainOptions() {
    engine::testing::Harness::Options options;
    options.frameSize = demoFolder() ? engine::Size(384, 832) : engine::Size(192, 416);
    return options;
}

inline Vec2 centreOf(engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

// The first visible node of that name under `node`, depth first.
inline engine::Node* findShown(engine::Node* node, const std::string& name) {
    if (!node || !node->isVisible()) return nullptr;
    if (node->getName() == name) return node;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findShown(child, name)) return found;
    return nullptr;
}

// Nodes in the tree under `node`, itself included.
inline int countNodes(engine::Node* node) {
    if (!node) return 0;
    int count = 1;
    for (engine::Node* child : node->getChildren())
        count += countNodes(child);
    return count;
}

// The newest shown dialog among the node's children.
inline QVModalDialog* lastDialog(engine::Node* parent) {
    QVModalDialog* found = nullptr;
    if (parent)
        for (engine::Node* child : parent->getChildren())
            if (auto* dialog = dynamic_cast<QVModalDialog*>(child); dialog && dialog->isShowing())
                found = dialog;
    return found;
}

inline ZXLayerJson* contentOf(QVModalDialog* dialog) {
    return dialog ? dynamic_cast<ZXLayerJson*>(dialog->getContent()) : nullptr;
}

class GameChainTest : public scenetest::LaunchedGameTest {
  protected:
    GameChainTest() : LaunchedGameTest(chainOptions()) {}

    static engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }

    // ---- time, touches, pictures

    void settle(float seconds) { stepSeconds(seconds); }
    void tapNode(engine::Node* node, float seconds = 0.3f) {
        ASSERT_TRUE(node);
        harness.tap(centreOf(node));
        settle(seconds);
    }
    void drag(const Vec2& from, const std::vector<Vec2>& points, int frames = 3) {
        harness.touchDown(0, from);
        harness.stepFrames(frames);
        for (const Vec2& point : points) {
            harness.touchMove(0, point);
            harness.stepFrames(frames);
        }
        harness.touchUp(0, points.empty() ? from : points.back());
        harness.stepFrames(2);
    }

    // Steps are counted per scene for the whole run, so that the chains of several tests do
    // not write over each other's pictures.
    static std::map<int, int>& shotSteps() {
        static std::map<int, int> steps;
        return steps;
    }

    // One picture of the step in the demo folder.
    void shot(int scene, const std::string& label) {
        const char* folder = demoFolder();
        if (!folder) return;
        static const std::map<int, const char*> names = {
            {1, "welcome"}, {2, "studio"}, {3, "hair"}, {4, "makeup"}, {5, "training"},
            {6, "dressup"}, {7, "party"},  {8, "mask"}, {9, "voting"}, {10, "match"},
            {11, "stage"},  {12, "house"}, {15, "map"}};
        auto name = names.find(scene);
        int step = ++shotSteps()[scene];
        char file[160];
        std::snprintf(file, sizeof file, "%s/%03d_%s_%02d_%s.png", folder, scene,
                      name == names.end() ? "scene" : name->second, step, label.c_str());
        harness.stepFrames(1);
        harness.saveFrameAsPng(file);
    }

    // No content look-up has missed since the test started.
    void expectNoContentMisses(const std::string& step) {
        std::vector<std::string> misses = engine::testing::contentMisses();
        EXPECT_TRUE(misses.empty()) << step << ": " << (misses.empty() ? "" : misses.front());
    }

    // ---- switching

    // Steps until the switch has brought the scene in and its overlay has gone.
    template <class T>
    T* waitForScene(int frames = 1500) {
        bool shown = harness.stepUntil(
            [this] { return running<T>() && !Loading::s_isLoading && !Loading::getRunningOverlay(); },
            frames);
        EXPECT_TRUE(shown) << "the scene did not come up";
        return running<T>();
    }
    int waitForSwitch(float seconds) {
        harness.stepUntil([] { return switchingTo() != 0; }, static_cast<int>(seconds * 60));
        return switchingTo();
    }
    PBase* runningBase() const { return running<PBase>(); }
    ZXButton* publicButton(int tag) const {
        PBase* scene = runningBase();
        MPublicUI* bar = scene ? scene->getPublicUI() : nullptr;
        return bar ? bar->getButtonByTag(tag) : nullptr;
    }
    bool publicShown(int tag) const {
        ZXButton* button = publicButton(tag);
        return button && button->isVisible();
    }

    // Finish, and the reward first when the gift bar is full; ends on the switch to the map.
    void finishActivity(int scene) {
        ASSERT_TRUE(publicShown(MPublicUI::UITagFinish)) << "no finish in " << scene;
        PBase* base = runningBase();
        tapNode(publicButton(MPublicUI::UITagFinish), 0.1f);
        harness.stepUntil([&] { return switchingTo() != 0 || base->isRewardReady(); }, 900);
        if (switchingTo() == 0) takeReward(base);
        EXPECT_EQ(waitForSwitch(2), GameNumberMap) << "finish of " << scene;
    }

    // The reward dialog: a box picked, the candies taken.
    void takeReward(PBase* base) {
        ASSERT_TRUE(base->isRewardReady()) << "neither the reward nor a switch";
        shot(base->getGameNumber(), "reward");
        engine::Node* box = base->getGiftBoxes().at(0);
        tapNode(box, 3.1f);
        ASSERT_TRUE(box->getChildByName(PBase::kTouchLayerName)) << "the box was not picked";
        shot(base->getGameNumber(), "reward_picked");
        // Then a tap anywhere takes it.
        harness.tap(Vec2(384, 500));
        settle(0.2f);
    }

    // ---- the start

    // Splash, welcome, a tap: the map's first visit, its story told and its chain settled.
    P015* startFreshInstall() {
        launch();
        if (!harness.stepUntil([this] { return running<P001>() != nullptr; }, 60 * 5)) return nullptr;
        P001* welcome = running<P001>();
        ZXButton* play = welcome->getPlayButton();
        harness.stepUntil([&] { return play && play->isEnabled(); }, 75);
        harness.stepFrames(2);
        shot(1, "title");
        harness.tap(Vec2(60, 700));
        if (waitForSwitch(2) != GameNumberMap) return nullptr;
        P015* map = waitForScene<P015>();
        if (!map) return nullptr;
        for (int tap = 0; tap < 8 && store().getBoolForKey(P015::kStoryKey, true); ++tap) {
            harness.stepFrames(150);
            if (tap == 0) shot(15, "story");
            harness.tap(Vec2(384, 300));
            harness.stepFrames(2);
        }
        EXPECT_FALSE(store().getBoolForKey(P015::kStoryKey, true)) << "the story was told";
        settleMap();
        return running<P015>();
    }

    // ---- the map

    // Plays the post-game chain to its rest: the first album spotlight is followed (one
    // sticker claimed), the letter read and closed. Ends with the town free to use.
    // With `acceptLetter` the letter's "ok" is tapped instead (the way to the party) and the
    // function ends on the switch it starts.
    void settleMap(float seconds = 40, bool acceptLetter = false) {
        P015* map = running<P015>();
        ASSERT_TRUE(map);
        int frames = static_cast<int>(seconds * 60);
        int quiet = 0;
        engine::WeakRef<P015> alive(map);
        for (int frame = 0; frame < frames && quiet < 30; ++frame) {
            harness.step();
            if (!alive.get()) {
                ADD_FAILURE() << "the map went away (switching to " << switchingTo() << ")";
                return;
            }
            if (QVModalDialog* letter = map->getLetterDialog(); letter && letter->isShown()) {
                shot(15, "letter");
                if (acceptLetter) {
                    tapNode(contentOf(letter)->getSubNode("ok"), 0.1f);
                    return;
                }
                tapNode(contentOf(letter)->getSubNode("close"));
                harness.stepUntil([&] { return !map->getLetterDialog(); }, 120);
                quiet = 0;
                continue;
            }
            if (QVModalDialog* shown = map->getRankDialog(); shown && shown->isShown()) {
                settle(1.0f);
                shot(15, "ranking");
                if (QVModalDialog* rank = map->getRankDialog())
                    tapNode(contentOf(rank)->getSubNode("close"), 0.1f);
                // Gone before the next look: a second tap would fall through to the town.
                harness.stepUntil([&] { return !map->getRankDialog(); }, 180);
                quiet = 0;
                continue;
            }
            if (shownSurvey()) {
                settle(0.5f);
                shot(15, "age_survey");
                if (QVPlayerSurvey* survey = shownSurvey()) {
                    tapNode(survey->getLayout()->getSubNode("number_8"), 0.2f);
                    tapNode(survey->getLayout()->getSubNode("ok_button"), 0.1f);
                }
                harness.stepUntil([&] { return !shownSurvey(); }, 180);
                quiet = 0;
                continue;
            }
            ZXButton* achievement = map->getAchievementButton();
            if (achievement && achievement->getParent()->getChildByName("tipsMask") &&
                achievement->isEnabled()) {
                settle(1.5f);
                shot(15, "album_spotlight");
                tapNode(achievement, 1.5f);
                followAlbum(map);
                quiet = 0;
                continue;
            }
            bool resting = !map->getLetterDialog() && !map->getAlbumDialog() &&
                           map->getScroll()->isEnabled() && !map->isRewardPending() &&
                           !map->isLevelExPending() && map->getScroll()->getNumberOfRunningActions() == 0;
            quiet = resting ? quiet + 1 : 0;
        }
        EXPECT_FALSE(acceptLetter) << "no letter came";
        EXPECT_GE(quiet, 30) << "the map's chain did not come to rest";
    }

    // The age survey while its dialog shows (its layer stays on the engine scene afterwards).
    QVPlayerSurvey* shownSurvey() const {
        for (engine::Node* child : harness.director()->getRunningScene()->getChildren())
            if (auto* survey = dynamic_cast<QVPlayerSurvey*>(child);
                survey && survey->getLayout() && survey->getDialog() && survey->getDialog()->isShown())
                return survey;
        return nullptr;
    }

    // The album: the first reached sticker is dragged onto its place, then the album closes.
    void followAlbum(P015* map) {
        ASSERT_TRUE(map->getAlbumDialog());
        ZXLayerJson* album = contentOf(map->getAlbumDialog());
        ASSERT_TRUE(album);
        std::string id;
        for (const auto& [key, info] : MUtils::s_allAchievements)
            if (info.level <= MUtils::getLevel() && !info.claimed && album->getSubNode(key)) {
                id = key;
                break;
            }
        if (!id.empty()) {
            engine::Node* sticker = album->getSubNode(id);
            Vec2 from = centreOf(sticker);
            Vec2 to = centreOf(album->getSubNode("pic" + id));
            std::vector<Vec2> path;
            for (int i = 1; i <= 6; ++i)
                path.push_back(from + Vec2(0, 40.0f * i));
            path.push_back(to);
            drag(from, path, 2);
            settle(0.7f);
            shot(15, "album_claimed");
        }
        _claimed = id;
        tapNode(album->getSubNode("back"), 0.8f);
    }

    // Drags the town until the room's door is on screen, then taps it; ends in the room.
    void enterRoom(int number) {
        P015* map = running<P015>();
        ASSERT_TRUE(map);
        char name[16];
        std::snprintf(name, sizeof name, "room%03d", number);
        engine::Node* room = map->getSceneJson()->getSubNode(name);
        ASSERT_TRUE(room) << name;
        engine::Node* door = room->getChildByName("touch");
        ASSERT_TRUE(door) << name << " has no door";
        const float width = engine::Director::getInstance()->getWinSize().width;
        for (int pull = 0; pull < 6; ++pull) {
            float offset = width / 2 - centreOf(door).x;
            if (std::fabs(offset) < width / 3) break;
            float step = std::max(-500.0f, std::min(500.0f, offset));
            Vec2 from(width / 2 - step / 2, 900);
            std::vector<Vec2> path;
            for (int i = 1; i <= 8; ++i)
                path.push_back(from + Vec2(step * i / 8, 0));
            drag(from, path, 2);
            settle(1.0f);
        }
        EXPECT_LT(std::fabs(centreOf(door).x - width / 2), width / 2) << name << " is not on screen";
        shot(15, std::string("to_") + name);
        harness.tap(centreOf(door));
        EXPECT_EQ(waitForSwitch(4), number) << "the map did not enter " << name;
    }

    // Back from an activity: the map up and its chain at rest.
    P015* backOnMap() {
        P015* map = waitForScene<P015>();
        if (!map) return nullptr;
        settleMap();
        shot(15, "back");
        return map;
    }

    // The phone button opens the photo feed: the names of its rows, newest first; closed again.
    std::vector<std::string> readFeed() {
        P015* map = running<P015>();
        std::vector<std::string> names;
        if (!map) return names;
        tapNode(publicButton(MPublicUI::UITagPhone), 1.0f);
        QVModalDialog* feed = map->getBlogDialog();
        if (!feed) return names;
        shot(15, "feed");
        if (ZXScrollLayer* list = map->getBlogList())
            for (ZXScrollItem* row : list->getItems())
                names.push_back(ZXBase::convertToZXBase(row->getContentNode())->getUserString());
        tapNode(contentOf(feed)->getSubNode("close"), 1.0f);
        return names;
    }

    // ---- the activities, each to its finish

    P003* salon() const { return running<P003>(); }
    ZXSprite* salonSprite(const std::string& name) const {
        return salon()->getSceneJson()->getSubSprite(name);
    }
    std::vector<Vec2> overTheHair(int rows, int columns) const {
        Vec2 centre = centreOf(salonSprite("washhair"));
        std::vector<Vec2> points;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                points.emplace_back(centre.x - 120 + 240.0f * c / (columns - 1),
                                    centre.y - 130 + 260.0f * r / (rows - 1));
        return points;
    }
    engine::Node* salonItem(const std::string& list, const std::string& name) const {
        ZXScrollLayer* scroll = salon()->getScroll(list);
        if (scroll)
            for (ZXScrollItem* entry : scroll->getItems())
                if (entry->getContentNode()->getName() == name) return entry->getContentNode();
        return nullptr;
    }
    // A tool dragged so that its child "draw" (its working tip) passes over the goals.
    void sweepTip(engine::Node* tool, engine::Node* handle, const std::vector<Vec2>& goals, int frames) {
        Vec2 finger = centreOf(handle);
        harness.touchDown(0, finger);
        harness.stepFrames(10);
        for (const Vec2& goal : goals) {
            Vec2 tip = tool->getChildByName("draw")->convertToWorldSpace(Vec2());
            finger = finger + (goal - tip);
            harness.touchMove(0, finger);
            harness.stepFrames(frames);
        }
        harness.touchUp(0, finger);
        settle(0.4f);
    }

    // Washes, rinses, dries, puts the hood on, perms style 002, dyes colour 003, adds a bow.
    void playHairSalon() {
        P003* scene = waitForScene<P003>();
        ASSERT_TRUE(scene);
        for (int tap = 0; tap < 8 && !scene->getPublicUI()->isVisible(); ++tap) {
            harness.stepFrames(150);
            harness.tap(Vec2(384, 300));
            harness.stepFrames(2);
        }
        settle(1.0f);
        shot(3, "tray");
        tapNode(salonSprite("shampoo001"), 0.1f);
        drag(centreOf(salonSprite("washhair")), overTheHair(9, 9));
        settle(0.5f);
        shot(3, "foam");
        ZXSprite* shower = salonSprite("shower");
        sweepTip(shower, shower->getChildByName("touch"), overTheHair(6, 6), 4);
        settle(1.5f);
        std::vector<Vec2> passes;
        for (int pass = 0; pass < 3; ++pass)
            for (const Vec2& point : overTheHair(4, 4))
                passes.push_back(point);
        drag(centreOf(salonSprite("blower001")), passes, 4);
        settle(0.5f);
        Vec2 hood = centreOf(salonSprite("hood002")) + Vec2(0, 50);
        drag(centreOf(salonSprite("hood")), {hood + Vec2(0, -200), hood}, 4);
        settle(2.0f);
        shot(3, "hood");
        ASSERT_EQ(salonSprite("slide_bar")->getUserString(), "hair") << "washed, dried, hood on";
        tapNode(salonItem("hair", "002"), 1.9f);
        tapNode(salonSprite("permOff"), 3.0f);
        EXPECT_EQ(scene->getModel().getHairId(), 2);
        tapNode(publicButton(MPublicUI::UITagNext), 2.5f);
        tapNode(salonItem("color", "003"), 0.8f);
        std::vector<Vec2> strokes;
        Vec2 centre = centreOf(salonSprite("hood002"));
        for (int i = 0; i < 8; ++i)
            strokes.push_back(centre + Vec2(-60.0f + 20.0f * (i % 7), 0));
        ZXSprite* brush = salonSprite("hairbrush");
        sweepTip(brush, brush, strokes, 4);
        EXPECT_EQ(scene->getModel().getColorId(), 3);
        shot(3, "dyed");
        tapNode(publicButton(MPublicUI::UITagNext), 2.5f);
        tapNode(salonItem("deco", "002"), 0.3f);
        shot(3, "bow");
        finishActivity(GameNumberHair);
    }

    P004* makeup() const { return running<P004>(); }
    engine::Node* makeupTool(int page, const std::string& name) const {
        return makeup()->getPageSprite(makeup()->getPage(page), name);
    }
    engine::Node* makeupThumb(const std::string& list, const std::string& name) const {
        ZXScrollLayer* scroll = makeup()->getSceneJson()->getSubScrollLayer(list);
        if (scroll)
            for (ZXScrollItem* item : scroll->getItems())
                if (item->getContentNode()->getName() == name) return item->getContentNode();
        return nullptr;
    }

    // Powders the face, picks the second skin, pages to the end and finishes.
    void playMakeup() {
        P004* scene = waitForScene<P004>();
        ASSERT_TRUE(scene);
        settle(2.0f);
        shot(4, "tools");
        engine::Node* face = dynamic_cast<ZXLayerJson*>(scene->getGirlLayout())->getSubNode("facial");
        Vec2 centre = centreOf(face);
        engine::Node* brush = makeupTool(0, "powderBrush");
        harness.touchDown(0, centreOf(brush));
        settle(0.3f);
        for (int i = -4; i <= 4; ++i) {
            harness.touchMove(0, centre + Vec2(i * 25.0f, i * 8.0f));
            settle(0.05f);
        }
        harness.touchUp(0, centre + Vec2(100, 32));
        settle(1.0f);
        shot(4, "powdered");
        tapNode(makeupTool(0, "sponge"), 0.6f);
        tapNode(makeupThumb("skinScroll008", "002"), 0.6f);
        EXPECT_EQ(MUtils::getModelInfo().skin, "002");
        shot(4, "skin");
        scene->getPageScroll()->showPage(8, false, false);
        settle(0.3f);
        finishActivity(GameNumberMakeup);
    }

    P006* dressUp() const { return running<P006>(); }
    engine::Node* dressNode(const std::string& name) const {
        return dressUp()->getSceneJson()->getSubNode(name);
    }
    void tapDressItem(const std::string& key, const std::string& name) {
        ZXScrollLayer* list = dressUp()->getScroll(key);
        ASSERT_TRUE(list) << key;
        for (ZXScrollItem* entry : list->getItems())
            if (entry->getContentNode()->getName() == name) return tapNode(entry->getContentNode());
        ADD_FAILURE() << key << " has no " << name;
    }

    // Hair 003, dress 002, then the jewellery's tiara 002; a photo saved to the album.
    void playDressUp() {
        P006* scene = waitForScene<P006>();
        ASSERT_TRUE(scene);
        settle(1.0f);
        shot(6, "bars");
        tapNode(dressNode("dressup"), 1.8f);
        tapNode(dressNode("hair"), 1.8f);
        tapDressItem("hair", "003");
        tapNode(dressNode("dress"), 1.8f);
        // She cannot choose: every change fills the gift bar a little.
        for (int i = 0; i < 9; ++i)
            tapDressItem("dress", i % 2 ? "001" : "002");
        shot(6, "dressed");
        tapNode(dressNode("back01"), 0.8f);
        tapNode(dressNode("jewelry"), 1.8f);
        tapDressItem("tiara", "002");
        shot(6, "tiara");
        takePhoto(6);
        finishActivity(GameNumberDressUp);
    }

    // The public camera, the picture saved to the phone's album, the dialog closed.
    void takePhoto(int scene) {
        harness.advanceClock(2100);
        tapNode(publicButton(MPublicUI::UITagCamera), 0.5f);
        engine::Node* root = harness.director()->getRunningScene();
        engine::Node* save = findShown(root, "button4");
        ASSERT_TRUE(save) << "no snapshot dialog";
        shot(scene, "photo");
        tapNode(save, 2.0f);
        tapNode(findShown(root, "close"), 2.5f);
    }

    P008* mask() const { return running<P008>(); }
    engine::Node* maskNode(const std::string& name) const { return mask()->getSceneJson()->getSubNode(name); }
    engine::Node* maskItem(const std::string& list, const std::string& name) const {
        ZXScrollLayer* scroll = mask()->getSceneJson()->getSubScrollLayer(list);
        if (scroll)
            for (ZXScrollItem* entry : scroll->getItems())
                if (entry->getContentNode()->getName() == name) return entry->getContentNode();
        return nullptr;
    }
    void maskDrag(engine::Node* tool, const std::vector<Vec2>& points, int frames = 4) {
        ASSERT_TRUE(tool);
        Vec2 start = centreOf(tool);
        harness.touchDown(0, start);
        settle(0.2f);
        Vec2 last = start;
        for (const Vec2& point : points) {
            harness.touchMove(0, point);
            harness.stepFrames(frames);
            last = point;
        }
        harness.touchUp(0, last);
        settle(0.5f);
    }

    // Type 2: cut, scraps cleared, colour 002, a pen stroke, sticker 001, saved; then
    // "try it on" leads into the dress-up, which shows the new mask worn.
    void playMaskDesign() {
        P008* choice = waitForScene<P008>();
        ASSERT_TRUE(choice);
        for (int i = 0; i < 8 && lastDialog(choice); ++i) {
            settle(3);
            harness.tap(Vec2(384, 300));
            harness.stepFrames(2);
        }
        settle(1.5f);
        shot(8, "types");
        tapNode(maskNode("mask_type002"), 1.0f);
        ASSERT_EQ(switchingTo(), GameNumberMask);
        P008* scene = waitForScene<P008>();
        ASSERT_TRUE(scene);
        settle(1.5f);
        std::vector<Vec2> outline;
        for (const Vec2& p : scene->getOutlinePoints())
            outline.push_back(maskNode("outline02")->convertToWorldSpace(p));
        maskDrag(maskNode("laser"), outline, 2);
        settle(2.0f);
        EXPECT_TRUE(scene->isCutDone());
        shot(8, "cut");
        std::vector<Vec2> scraps;
        for (engine::Node* scrap : maskNode("materials002")->getChildren())
            scraps.push_back(centreOf(scrap));
        for (const Vec2& scrap : scraps) {
            maskDrag(maskNode("arm"), {scrap, scrap + Vec2(1, 1)});
            settle(0.8f);
            Vec2 can = centreOf(maskNode("can"));
            maskDrag(maskNode("arm"), {can, can + Vec2(1, 1)});
        }
        settle(2.0f);
        tapNode(maskItem("colorScrollView", "002"));
        tapNode(publicButton(MPublicUI::UITagNext), 1.5f);
        Vec2 middle = centreOf(maskNode("bcolor"));
        maskDrag(maskNode("pen"),
                 {middle, middle + Vec2(60, 0), middle + Vec2(60, 40), middle + Vec2(-60, 20)}, 6);
        shot(8, "painted");
        tapNode(publicButton(MPublicUI::UITagNext), 1.5f);
        tapNode(maskItem("decoScrollView", "001"));
        shot(8, "sticker");
        tapNode(publicButton(MPublicUI::UITagFinish), 1.5f);
        ZXLayerJson* prompt = contentOf(lastDialog(scene));
        ASSERT_TRUE(prompt) << "no try-on prompt";
        shot(8, "saved");
        tapNode(prompt->getSubNode("go"), 0.1f);
        EXPECT_EQ(waitForSwitch(2), GameNumberDressUp);
    }

    // The dress-up after a try-on: the mask list open with the new mask worn, then finish.
    void wearTriedOnMask(const std::string& mask) {
        P006* scene = waitForScene<P006>();
        ASSERT_TRUE(scene);
        settle(1.0f);
        EXPECT_EQ(MUtils::getModelInfo().mask, mask);
        EXPECT_EQ(scene->getShownKey(), "mask");
        shot(6, "mask_worn");
        // Nothing changed yet, so no finish: the map button goes home.
        tapNode(publicButton(MPublicUI::UITagMap), 0.1f);
        EXPECT_EQ(waitForSwitch(2), GameNumberMap);
    }

    P002* studio() const { return running<P002>(); }

    // The story skipped, the fourth backdrop, the first partner, one photo; leaves by its map button.
    void playStudio() {
        P002* scene = waitForScene<P002>();
        ASSERT_TRUE(scene);
        engine::Node* root = harness.director()->getRunningScene();
        ASSERT_TRUE(harness.stepUntil([&] { return findShown(root, "skip") != nullptr; }, 600));
        settle(2.5f);
        tapNode(findShown(root, "skip"), 0.1f);
        ASSERT_TRUE(harness.stepUntil([&] { return scene->getButtonLayer()->isVisible(); }, 600));
        settle(3.6f);
        shot(2, "studio");
        tapNode(scene->getSceneJson()->getSubNode("bgButton"), 0.5f);
        tapNode(scene->getSceneJson()->getSubNode("bg004"), 0.1f);
        tapNode(scene->getSceneJson()->getSubNode("partnerButton"), 0.5f);
        tapNode(scene->getSceneJson()->getSubNode("partner001"), 1.0f);
        shot(2, "posed");
        harness.advanceClock(2100);
        tapNode(scene->getSceneJson()->getSubNode("camera"), 0.05f);
        shot(2, "photo");
        tapNode(findShown(root, "close"), 2.5f);
        tapNode(findShown(root, "map006"), 0.1f);
        EXPECT_EQ(waitForSwitch(2), GameNumberMap);
    }

    P005* train() const { return running<P005>(); }
    ZXLayerJson* trainDialog() const {
        P005* scene = train();
        QVModalDialog* last = nullptr;
        if (scene)
            for (engine::Node* child : scene->getChildren())
                if (auto* d = dynamic_cast<QVModalDialog*>(child); d && d->isShown()) last = d;
        return contentOf(last);
    }
    // One frame of her run: under the lowest coin, clear of monsters and smoke.
    void steerForCoins(Vec2& finger) {
        P005* t = train();
        ZXLayer* layer = t->getGirlLayer();
        engine::Rect area = t->getGirl().getAreaLayer()->getContentRectInWorld();
        float here = centreOf(layer).x;
        float target = here;
        float lowest = 1e9f;
        std::vector<std::pair<float, float>> danger;
        for (MProp* item : t->getPropsManager()->getAllProps()) {
            engine::Rect r = item->getSpriteRect();
            if (r.getMaxY() < area.getMinY()) continue;
            bool bad = item->getSpriteType() == MProp::Monster || item->getSpriteType() == MProp::Smoke;
            if (item->getSpriteType() == MProp::Coin && r.getMinY() < lowest) {
                lowest = r.getMinY();
                target = r.getMidX();
            }
            if (bad && r.getMinY() < area.getMaxY() + 700)
                danger.push_back(
                    {r.getMinX() - area.size.width / 2 - 30, r.getMaxX() + area.size.width / 2 + 30});
        }
        float best = here;
        float bestCost = 1e9f;
        for (float x = 110; x <= 658; x += 8) {
            bool safe = true;
            for (const auto& d : danger)
                safe = safe && (x < d.first || x > d.second);
            float cost = std::fabs(x - target);
            if (safe && cost < bestCost) {
                bestCost = cost;
                best = x;
            }
        }
        finger.x += best - here;
        harness.touchMove(3, finger);
        harness.step();
    }

    // The tip closed, a whole run chasing coins and dodging, the result's "ok".
    void playTraining() {
        P005* scene = nullptr;
        ASSERT_TRUE(harness.stepUntil(
            [&] {
                scene = running<P005>();
                return scene && !Loading::getRunningOverlay() && trainDialog();
            },
            1500))
            << "the training tip";
        shot(5, "tip");
        tapNode(trainDialog()->getSubNode("close"), 0.05f);
        ASSERT_TRUE(harness.stepUntil(
            [&] { return scene->getPropsManager() && scene->getPropsManager()->isStarted(); }, 600));
        Vec2 finger = centreOf(scene->getGirlLayer());
        harness.touchDown(3, finger);
        int frame = 0;
        ASSERT_TRUE(harness.stepUntil(
            [&] {
                if (!scene->isGameFinished()) steerForCoins(finger);
                if (++frame == 60 * 20) shot(5, "run");
                return scene->isGameFinished();
            },
            60 * 200))
            << "the run did not end";
        harness.touchUp(3, finger);
        ASSERT_TRUE(harness.stepUntil([&] { return trainDialog() != nullptr; }, 240)) << "the result";
        settle(0.8f);
        shot(5, "result");
        _trainReward = scene->getGirl().getRewardNumber();
        EXPECT_EQ(MUtils::s_lastGetLevelEx, _trainReward);
        tapNode(trainDialog()->getSubNode("ok"), 0.1f);
        EXPECT_EQ(waitForSwitch(2), GameNumberMap);
    }

    P012* house() const { return running<P012>(); }

    // The cane shelf opened; the first prop bought when the candies cover it, else offered
    // in vain; the map button home.
    void playMysteryHouse() {
        P012* scene = waitForScene<P012>();
        ASSERT_TRUE(scene);
        settle(0.5f);
        shot(12, "house");
        tapNode(scene->getSceneJson()->getSubNode("cane_area"), 2.0f);
        ZXLayerJson* shelf = contentOf(scene->getStoreDialog());
        ASSERT_TRUE(shelf) << "the cane shelf";
        ZXScrollLayer* list = shelf->getSubScrollLayer("scroll");
        ZXLayerJson* item = nullptr;
        for (ZXScrollItem* entry : list->getItems())
            if (entry->getContentNode()->getName() == "001")
                item = dynamic_cast<ZXLayerJson*>(entry->getContentNode());
        ASSERT_TRUE(item);
        float target =
            list->getFirstPagePosition().y + (list->getContentSize().height - 200) - item->getPositionY();
        float clamped = std::max(list->getMinPosition(), std::min(list->getMaxPosition(), target));
        list->setPositionY(std::max(list->getFirstPagePosition().y, clamped));
        settle(0.1f);
        shot(12, "shelf");
        _candiesBefore = {MUtils::getUnlockItemNum(1), MUtils::getUnlockItemNum(2),
                          MUtils::getUnlockItemNum(3)};
        tapNode(item->getSubNode("exchange"), 0.5f);
        shot(12, "exchange");
        // The prompt that follows (the bought prop presented, or not enough candies): "no".
        ZXLayerJson* prompt = nullptr;
        for (engine::Node* child : scene->getChildren()) {
            auto* dialog = dynamic_cast<QVModalDialog*>(child);
            ZXLayerJson* layout = dialog && dialog != scene->getStoreDialog() ? contentOf(dialog) : nullptr;
            if (layout && layout->hasSubNode("no")) prompt = layout;
        }
        ASSERT_TRUE(prompt) << "the exchange answered nothing";
        tapNode(prompt->getSubNode("no"), 1.0f);
        tapNode(shelf->getSubNode("close"), 1.0f);
        tapNode(publicButton(MPublicUI::UITagMap), 0.1f);
        EXPECT_EQ(waitForSwitch(2), GameNumberMap);
    }

    // ---- the contest

    // The hall: partner 1 chosen, his talk tapped through, then the dress button
    // ("layer003": the dress-up in party mode) or the show button ("layer002": the stage).
    void playParty(const std::string& button) {
        P007* party = waitForScene<P007>();
        ASSERT_TRUE(party);
        harness.stepUntil([&] { return party->getHallScroll()->isEnabled(); }, 300);
        shot(7, "hall");
        ZXScrollLayer* hall = party->getHallScroll();
        ZXLayer* partner = party->getPartner(1);
        float offset = harness.director()->getWinSize().width / 2 - centreOf(partner).x;
        hall->setPositionX(
            std::clamp(hall->getPositionX() + offset, hall->getMinPosition(), hall->getMaxPosition()));
        tapNode(partner, 0.6f);
        shot(7, "partner");
        tapNode(party->getDialog(), 0.1f);
        tapNode(party->getDialog(), 0.1f);
        ASSERT_EQ(party->getTalkStep(), "003");
        shot(7, "talk");
        tapNode(party->getSceneJson()->getSubNode(button), 0.05f);
        EXPECT_EQ(MUtils::getModelInfo().partner, 1);
    }

    // The dress-up in party mode: a cloak put on, finish to the stage design.
    void playPartyDressUp() {
        P006* scene = waitForScene<P006>();
        ASSERT_TRUE(scene);
        EXPECT_TRUE(scene->isPartyMode());
        settle(1.0f);
        tapNode(dressNode("dressup"), 1.8f);
        tapNode(dressNode("cloak"), 1.8f);
        tapDressItem("cloak", "001");
        EXPECT_EQ(MUtils::getModelInfo().cloak, "001");
        shot(6, "party_cloak");
        tapNode(publicButton(MPublicUI::UITagFinish), 0.1f);
        EXPECT_EQ(waitForSwitch(2), GameNumberStage);
    }

    // The host waited out and tapped away, the second floor picked, finish to the show.
    void playStageDesign() {
        P011* scene = waitForScene<P011>();
        ASSERT_TRUE(scene);
        ASSERT_TRUE(
            harness.stepUntil([&] { return scene->getHost()->getTag() == P011::kHostWaiting; }, 60 * 8));
        shot(11, "host");
        harness.tap(Vec2(384, 1200));
        settle(0.6f);
        ASSERT_TRUE(scene->getPanel()->isVisible());
        tapNode(scene->getSceneJson()->getSubNode("floorfor"));
        tapNode(scene->getSceneJson()->getSubNode("floor002"));
        tapNode(scene->getSceneJson()->getSubNode("lightfor"));
        tapNode(scene->getSceneJson()->getSubNode("light003"));
        shot(11, "designed");
        tapNode(publicButton(MPublicUI::UITagFinish), 0.05f);
        EXPECT_EQ(waitForSwitch(2), GameNumberVoting);
    }

    // The host tapped away, five rivals voted (one to three stars each), on to the match.
    void playVotingShow() {
        P009* scene = waitForScene<P009>();
        ASSERT_TRUE(scene);
        ASSERT_TRUE(harness.stepUntil([&] { return scene->getHost()->getTag() == 1; }, 600));
        shot(9, "host");
        tapNode(scene->getHost(), P009::kWalkSeconds + 0.1f);
        for (int n = 1; n <= P009::kContestants; ++n) {
            int stars = n % 3 + 1;
            if (n == 1) shot(9, "first_rival");
            tapNode(scene->getVoteButton(stars), 0.2f * stars + 0.5f + 2 * P009::kWalkSeconds + 0.1f);
        }
        EXPECT_EQ(waitForSwitch(2), GameNumberMatch);
    }

    // The match scored against a rival who wears less (a win) or the same (a tie, which
    // loses); the account taken, the host's tip after a loss; home to the map with "1" or "0".
    void playMatch(bool win) {
        P010* match = waitForScene<P010>();
        ASSERT_TRUE(match);
        EXPECT_FLOAT_EQ(MUtils::getStar(), 0) << "the match spends every star";
        ModelInfo rival = win ? ModelInfo::playerDefault() : MUtils::getModelInfo();
        rival.name = "npc007";
        match->getRival().setModelInfo(rival);
        ASSERT_TRUE(harness.stepUntil(
            [&] {
                engine::Node* account = match->getSceneJson()->getSubNode("account");
                engine::Node* touch = account ? account->getChildByName(PBase::kTouchLayerName) : nullptr;
                return touch && touch->isVisible();
            },
            60 * 20));
        EXPECT_EQ(match->isWinner(), win);
        shot(10, win ? "won" : "lost");
        _matchCandyType = match->getCandyType();
        harness.tap(Vec2(384, 150));
        settle(1.2f);
        if (!win) {
            ASSERT_TRUE(match->getNpcSuggest()->isVisible()) << "the host's tip after a loss";
            shot(10, "tip");
            settle(2.0f);
            harness.tap(Vec2(384, 150));
            settle(0.1f);
        }
        Loading* overlay = Loading::getRunningOverlay();
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->getNextSceneNumber(), GameNumberMap);
        const char* parameter = static_cast<const char*>(overlay->getParameter());
        EXPECT_STREQ(parameter ? parameter : "", win ? "1" : "0");
    }

    // The dress-up outside the party: changes until the gift bar is full (stars come with
    // them), finish and the reward.
    void earnStarsInDressUp() {
        P006* scene = waitForScene<P006>();
        ASSERT_TRUE(scene);
        settle(1.0f);
        tapNode(dressNode("dressup"), 1.8f);
        tapNode(dressNode("dress"), 1.8f);
        for (int i = 0; i < 30 && scene->getPublicUI()->getGiftPercent() < 100; ++i)
            tapDressItem("dress", i % 2 ? "002" : "001");
        shot(6, "stars_earned");
        finishActivity(GameNumberDressUp);
    }

    int _matchCandyType = 0;
    int _trainReward = 0;
    std::vector<int> _candiesBefore;
    std::string _claimed;
};

}  // namespace chaintest

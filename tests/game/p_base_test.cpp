/*
 * Puts a PBase subclass, whose hooks write to a journal instead of acting, on the running scene
 * and checks which hook or scene switch each outside event leads to. Events come from tapped tags,
 * the loading flag, stepped time and answers of the fake host. The results are read from the
 * journal, from the Loading overlay, whose target number is taken before the switch is dropped,
 * and from the calls the host recorded. Much of the state is static or global, so the fixture and
 * the loops set it again before they use it.
 */
#include "game/p_base.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "game_scene_test_support.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "shell/p_loader.h"
#include "shell/qv_popup_menu.h"
#include "shell/qv_toolbar.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"

namespace {

using gametest::GameSceneTest;

// Numbers no scene of the game uses.
const GameNumber kTestNumber = static_cast<GameNumber>(90);
// Differs from kTestNumber, so a switch that ends in the fallback cannot pass for one that reached
// the test scene.
const GameNumber kFallbackNumber = static_cast<GameNumber>(91);
constexpr const char* kPublicUI = "fixtures/game/public_ui_2x.json";

// A scene that notes every hook it reaches.
class TestScene : public PBase {
  public:
    static TestScene* create(int number, void* data = nullptr, const std::string& layout = "") {
        auto* scene = new TestScene(number);
        // Both values go in before init(), because init() decides by _layoutPath whether to load a
        // layout. Setting the path afterwards would leave the scene with the shared bar.
        scene->setSceneData(data);
        scene->_layoutPath = layout;
        if (!scene->init()) {
            // Drops the one reference that new gave, which frees the half-built scene. The caller
            // gets null.
            scene->release();
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }
    GameNumber getGameNumber() override { return static_cast<GameNumber>(_number); }
    bool init() override {
        // The base set-up runs first and may already put a bar on the top layer. With a layout
        // path the scene JSON is loaded next and the bar built after it, since initPublicUI()
        // takes the bar from that JSON when it has a "ui" part.
        if (!PBase::init()) return false;
        if (!_layoutPath.empty()) {
            initSceneJson(_layoutPath);
            initPublicUI();
        }
        return true;
    }

    // None of these overrides calls its PBase version, so a hook leaves a journal line and has no
    // other effect. A test can therefore compare the whole journal with the one hook it expects.
    void startGame() override { note("startGame"); }
    void resetGame() override { note("resetGame"); }
    void doNextEvent(ZXTouchEvent*) override { note("doNextEvent"); }
    void doHandEvent() override { note("doHandEvent"); }
    void doApplyEvent() override { note("doApplyEvent"); }
    void doSkipEvent() override { note("doSkipEvent"); }
    void doFansEvent() override { note("doFansEvent"); }
    void doPhoneEvent() override { note("doPhoneEvent"); }
    void doLetterEvent() override { note("doLetterEvent"); }
    void doDecoEvent() override { note("doDecoEvent"); }
    void doPauseEvent() override { note("doPauseEvent"); }
    QVModalDialog* showRewardDialog(bool fromFinish, bool fromMap) override {
        // The two digits are fromFinish and fromMap: the finish button gives "showRewardDialog 10"
        // and the map button "showRewardDialog 01".
        note(std::string("showRewardDialog ") + (fromFinish ? "1" : "0") + (fromMap ? "1" : "0"));
        return nullptr;
    }
    QVModalDialog* showTips001(const std::string& text, const std::string& button, bool) override {
        note("showTips001 " + text + " " + button);
        return nullptr;
    }
    // Notes where the "go" button's callback sends the player.
    QVModalDialog* showTips002(const std::string& text, const std::string& no, const std::string& yes,
                               std::function<void()> go, bool, bool) override {
        // Runs the callback at once, as if the player had agreed, so that the switch it starts can
        // be read here. The switch is dropped again before the note is written, and its number
        // ends the line: tag 504 gives "... no yes 7".
        if (go) go();
        Loading* overlay = Loading::getRunningOverlay();
        int number = overlay ? overlay->getNextSceneNumber() : 0;
        if (overlay) overlay->removeFromParent();
        Loading::resetState();
        note("showTips002 " + text + " " + no + " " + yes + " " + std::to_string(number));
        return nullptr;
    }
    QVModalDialog* showTips005(const std::string& text, bool flag) override {
        note("showTips005 " + text + (flag ? " 1" : " 0"));
        return nullptr;
    }
    void showSnapshot(const std::string&) override { note("showSnapshot"); }

    std::vector<std::string> journal;
    // The loading flag and the overlay at the moment startGame ran.
    bool flagAtStart = true;
    // Both flags begin as true while the test expects false, so a startGame that never ran cannot
    // satisfy it.
    bool overlayAtStart = true;

  private:
    explicit TestScene(int number) : _number(number) {}
    void note(const std::string& line) {
        // The two values are sampled inside the hook because they describe that moment; by the
        // time a test looks at the scene they may have changed.
        if (line == "startGame") {
            flagAtStart = MUtils::s_isLoaingReallyFinish;
            overlayAtStart = Loading::getRunningOverlay() != nullptr;
        }
        journal.push_back(line);
    }
    int _number;
    std::string _layoutPath;
};

// A plain pointer without ownership. The factory below sets it during a switch and the fixture's
// constructor clears it, so a test never sees the scene of an earlier test.
TestScene* g_built = nullptr;
// The switch calls this with the scene data. It gives g_built its value before the scene has a
// parent, which is why a test that needs the scene on screen must also wait for getParent().
engine::Node* createTestScene(void* parameter) {
    g_built = TestScene::create(kTestNumber, parameter);
    return g_built;
}
void loadNothing() {}

class PBaseTest : public GameSceneTest {
  protected:
    PBaseTest() {
        // The banner request needs the game's start-up.
        ZXUtils::start();
        // Must be set before a scene is created, as the bar is built during the scene's set-up. A
        // test that wants another bar changes it before calling addScene().
        PBase::s_publicUILayout = kPublicUI;
        Loading::s_fallbackNumber = kFallbackNumber;
        g_built = nullptr;
    }
    TestScene* addScene(int number, void* data = nullptr, const std::string& layout = "") {
        TestScene* made = TestScene::create(number, data, layout);
        EXPECT_NE(made, nullptr);
        // The parent is already running, so the scene enters within this call. If the loading flag
        // is set by then, startGame has run when addScene() returns.
        scene->addChild(made);
        return made;
    }
    // The scene number the running switch goes to, or 0; the switch is then dropped.
    int takeSwitch() {
        Loading* overlay = Loading::getRunningOverlay();
        // The number is read before the overlay is removed, since the removal can free it.
        // Resetting Loading as well lets the next case begin a switch of its own.
        int number = overlay ? overlay->getNextSceneNumber() : 0;
        if (overlay) overlay->removeFromParent();
        Loading::resetState();
        return number;
    }
    engine::Node* tagged(int tag) {
        engine::Node* node = engine::Node::create();
        node->setTag(tag);
        // Node::create() hands out an autoreleased node. The list holds a reference, so the node
        // stays valid when a test steps frames after the tap.
        keep.pushBack(node);
        return node;
    }
    // Counts from the start of the sink's event list, not from the last call. Callers take the
    // count before and after a tap and compare the difference.
    int buttonSounds() {
        int count = 0;
        for (const auto& event : engine::AudioEngine::getInstance().getHeadlessSink()->getEvents())
            if (event.kind == engine::AudioEventKind::Play && event.file == "sound/button.mp3") ++count;
        return count;
    }

    // Makes kTestNumber a number that Loading::gotoScene() can build, through createTestScene. It
    // has nothing to load, so the third argument does nothing.
    PLoader loader{kTestNumber, createTestScene, loadNothing};
    engine::RefVector<engine::Node> keep;
};

TEST_F(PBaseTest, ASceneFromTheSwitchStartsItsGameOnlyOnceTheOverlayHasGone) {
    Loading::gotoScene(kTestNumber, nullptr);
    // The limit of 600 keeps a switch that never arrives from hanging the test. Having a parent
    // marks the point where the scene is in place but still covered by the overlay.
    ASSERT_TRUE(harness.stepUntil([] { return g_built && g_built->getParent(); }, 600));
    TestScene* built = g_built;
    EXPECT_TRUE(built->journal.empty()) << "added, but the overlay is still there";
    // While the overlay is there the scene polls under this key. The same key must be gone once
    // the game has started, or the poll would go on looking at the flag.
    EXPECT_TRUE(built->isScheduled(PBase::kStartScheduleKey));

    ASSERT_TRUE(harness.stepUntil([&] { return !built->journal.empty(); }, 600));
    EXPECT_EQ(built->journal, std::vector<std::string>{"startGame"});
    EXPECT_FALSE(built->overlayAtStart);
    EXPECT_FALSE(built->flagAtStart) << "the flag is cleared before the game starts";
    EXPECT_FALSE(built->isScheduled(PBase::kStartScheduleKey));
    // Raises the flag again after the start. A poll still running would take it as a new signal
    // and add a second "startGame" within the half second.
    MUtils::s_isLoaingReallyFinish = true;
    stepSeconds(0.5f);
    EXPECT_EQ(built->journal.size(), 1u) << "once";
    EXPECT_FALSE(harness.hasEnded());
}

TEST_F(PBaseTest, AFlagSetBeforeTheSceneEntersStartsItInThatCall) {
    MUtils::s_isLoaingReallyFinish = true;
    TestScene* entered = addScene(kTestNumber);
    // No frame is stepped between addScene() and this check, so the start must come from entering
    // the scene and not from a later poll. The flag is used up in the same call and no poll is
    // left behind.
    EXPECT_EQ(entered->journal, std::vector<std::string>{"startGame"});
    EXPECT_FALSE(MUtils::s_isLoaingReallyFinish);
    EXPECT_FALSE(entered->isScheduled(PBase::kStartScheduleKey));
}

TEST_F(PBaseTest, EachPublicButtonsTagReachesItsHook) {
    struct Case {
        int tag;
        const char* hook;  // "" for none
        bool sound;
    };
    // The numbers 500 and 517 lie just outside the handled range and must reach nothing. Tags 501,
    // 506 and 507 are left out because their result depends on the gift bar or on a host answer;
    // they have tests of their own below.
    const Case cases[] = {
        {502, "showTips001 msg:gifttip ok", false},
        {503, "showTips005 P010:tips010 1", false},
        {504, "showTips002 P010:tips008 no yes 7", false},
        {505, "showSnapshot", false},
        {508, "doSkipEvent", true},
        {509, "doNextEvent", true},
        {510, "doPauseEvent", false},
        {511, "doHandEvent", true},
        {512, "doApplyEvent", true},
        {513, "doFansEvent", false},
        {514, "doPhoneEvent", false},
        {515, "doLetterEvent", false},
        {516, "doDecoEvent", true},
        {500, "", false},
        {517, "", false},
    };
    TestScene* game = addScene(kTestNumber);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        game->journal.clear();
        int sounds = buttonSounds();
        // The handler is called directly with a bare node, so the tag alone selects the hook; no
        // bar or real button takes part.
        game->onPublicButtonClick(tagged(c.tag), nullptr);
        EXPECT_EQ(game->journal, std::string(c.hook).empty() ? std::vector<std::string>{}
                                                             : std::vector<std::string>{c.hook});
        EXPECT_EQ(buttonSounds() - sounds, c.sound ? 1 : 0);
    }
    // Fewer than 10 stars: the other tip.
    engine::SettingsStore::getInstance().setIntegerForKey("stars", 4);
    // The setting was written behind MUtils' back. The reset drops the state it holds, so the next
    // tap works with the stored 4 instead of the earlier star count.
    MUtils::resetState();
    game->journal.clear();
    game->onPublicButtonClick(tagged(504), nullptr);
    EXPECT_EQ(game->journal, std::vector<std::string>{"showTips005 P010:tips005 0"});
}

TEST_F(PBaseTest, TheBarsButtonsReachTheSceneThroughTheirClicks) {
    TestScene* game = addScene(2);  // the studio's set, "006"
    MPublicUI* bar = game->getPublicUI();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), game->getTopLayer());
    // Unlike the test above, this goes through the bar's own button, so it also covers the link
    // from the bar's click to onPublicButtonClick().
    ZXButton* skip = bar->getButtonByTag(508);
    ASSERT_NE(skip, nullptr);
    skip->doEventClick(skip, nullptr);
    EXPECT_EQ(game->journal.back(), "doSkipEvent");
    EXPECT_FALSE(bar->getGiftBadge()->isVisible());
    EXPECT_FALSE(bar->getStarBar()->isVisible());
}

TEST_F(PBaseTest, ResetActsOnlyOnAnAnswerBeginningWithY) {
    struct Case {
        const char* answer;  // null: the host never answers
        bool resets;
    };
    // The first character decides, and its case matters: "Yes" and "Y" reset, while "yes", "No"
    // and the empty answer do not. With null no answer is reported, and the scene must simply go
    // on waiting.
    const Case cases[] = {{"Yes", true}, {"Y", true},    {"No", false},
                          {"", false},   {"yes", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "(none)");
        TestScene* game = addScene(kTestNumber);
        game->journal.clear();
        // The tap itself only puts the question to the host. The reset depends on the report that
        // follows, which is matched to the question by the MessageYesNo action.
        game->onPublicButtonClick(tagged(506), nullptr);
        auto call = host->lastCall(HostAction::MessageYesNo);
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->text, MUtils::getMessageByKey("message:reset"));
        EXPECT_EQ(call->value, 506);
        if (c.answer) host->report(1, c.answer, HostAction::MessageYesNo);
        // Time passes before the journal is read, so a reset that comes a frame later is counted,
        // and so is one that should not have come.
        stepSeconds(0.1f);
        EXPECT_EQ(game->journal.size(), c.resets ? 1u : 0u);
        game->removeFromParent();
    }
}

TEST_F(PBaseTest, FinishGoesToTheStageWithAParameterTheRewardWhenTheGiftIsFullElseTheMap) {
    // Its address serves as non-null scene data. It is declared outside the loop so that it
    // outlives the scenes that hold the pointer.
    int parameter = 1;
    struct Case {
        const char* name;
        void* data;
        int gift;
        int number;        // where the switch goes; 0 for none
        const char* hook;  // "" for none
        bool leaves;       // interstitial, finish flag and analytics
    };
    // The order of the decision shows here: scene data wins even when the gift is full, then a
    // full gift opens the reward, and what remains goes to the map. Full begins at 100, since 99
    // still leaves. Only the way to the map sets the finish flag and asks for the interstitial.
    const Case cases[] = {
        {"a parameter, the gift full", &parameter, 100, GameNumberStage, "", false},
        {"the gift full", nullptr, 100, 0, "showRewardDialog 10", false},
        {"the gift at 99", nullptr, 99, GameNumberMap, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is global and the host keeps its calls, so both are cleared for each case;
        // otherwise the traces of a case that leaves would show up in the next one.
        g_isMiniGameFinish = false;
        host->clearCalls();
        TestScene* game = addScene(3, c.data);
        game->getPublicUI()->setGiftPercent(c.gift, false);
        game->journal.clear();
        game->onPublicButtonClick(tagged(507), nullptr);
        EXPECT_EQ(takeSwitch(), c.number);
        EXPECT_EQ(game->journal, std::string(c.hook).empty() ? std::vector<std::string>{}
                                                             : std::vector<std::string>{c.hook});
        EXPECT_EQ(g_isMiniGameFinish, c.leaves);
        EXPECT_EQ(host->lastCall(HostAction::Interstitial).has_value(), c.leaves);
        // Other analytics events may be sent in the same tap, so the list is searched for the
        // finish event instead of looking at the last call.
        bool finishEvent = false;
        for (const auto& call : host->callsOf(HostAction::AnalyticsEvent))
            finishEvent = finishEvent || call.text == "gameFinish,P003Hair";
        EXPECT_EQ(finishEvent, c.leaves);
        game->removeFromParent();
    }
}

TEST_F(PBaseTest, TheMapButtonOpensTheRewardWhenTheGiftIsFullAndTheStudioAndMysteryHouseAlsoFinish) {
    struct Case {
        int number;
        int gift;
        bool leaves;
        bool finishes;
    };
    // In scene 3 a gift of 100 opens the reward and 99 leaves for the map without setting the
    // finish flag. Scenes 2 and 12 leave for the map too, but they set the flag as well.
    const Case cases[] = {
        {3, 100, false, false}, {3, 99, true, false}, {2, 0, true, true}, {12, 50, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " at " + std::to_string(c.gift));
        g_isMiniGameFinish = false;
        TestScene* game = addScene(c.number);
        game->getPublicUI()->setGiftPercent(c.gift, false);
        game->journal.clear();
        game->onPublicButtonClick(tagged(501), nullptr);
        EXPECT_EQ(takeSwitch(), c.leaves ? GameNumberMap : 0);
        // Leaving and opening the reward exclude each other: a case that switches must have an
        // empty journal, and one that stays must have exactly the reward note.
        EXPECT_EQ(game->journal.empty(), c.leaves);
        if (!c.leaves) {
            EXPECT_EQ(game->journal, std::vector<std::string>{"showRewardDialog 01"});
        }
        EXPECT_EQ(g_isMiniGameFinish, c.finishes);
        game->removeFromParent();
    }
}

TEST_F(PBaseTest, EachSceneHasItsMusicAndScenesWithoutOneLeaveItAlone) {
    struct Case {
        int number;
        const char* key;  // null: unchanged
    };
    // Scenes 9, 10 and 11 have no fixed piece; they take what the stage information holds, which
    // is set just below. Scenes 13 and 14 must not touch the music that is playing.
    const Case cases[] = {
        {1, "BGM:bgm_main"},   {2, "BGM:bgm_studio"},  {3, "BGM:bgm_hair"},    {4, "BGM:bgm_makeup"},
        {5, "BGM:bgm_train"},  {6, "BGM:bgm_dresss"},  {7, "BGM:bgm_lobby"},   {8, "BGM:bgm_mask"},
        {9, "BGM:bgm_show02"}, {10, "BGM:bgm_show02"}, {11, "BGM:bgm_show02"}, {12, "BGM:bgm_Mystery"},
        {15, "BGM:bgm_lobby"}, {13, nullptr},          {14, nullptr},
    };
    // The voting, match and stage design play the music of the designed stage.
    MUtils::getStageInfo().music = "BGM:bgm_show02";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Starts a file that is no scene's music, so "unchanged" can be told from a scene that
        // restarts its own piece. The file is then read from the playing voice, not from the
        // scene.
        ZXUtils::playBackgroundMusic("sound/button.mp3");
        TestScene* game = addScene(c.number);
        std::string file =
            engine::AudioEngine::getInstance().getVoiceInfo(ZXUtils::getBackgroundMusicId()).file;
        EXPECT_EQ(file, c.key ? Common::sound.getSoundFilePath(c.key, nullptr) : "sound/button.mp3");
        game->removeFromParent();
    }
}

// A top banner (scene 3) pushes the top layer down; a bottom one (scene 6) the bottom layer up.
TEST_F(PBaseTest, TheBannerBackdropFollowsTheHostsBanner) {
    host->answer(HostAction::AdsSize, "{640,100}");
    for (int number : {3, 6}) {
        SCOPED_TRACE(number);
        bool top = number == 3;
        // The host must report no banner before the scene is created, so that the positions saved
        // below are those of the layers at rest.
        host->answer(HostAction::AdsReallyVisible, "N");
        TestScene* game = addScene(number);
        engine::ColorLayer* backdrop = game->getAdBackdrop();
        ASSERT_NE(backdrop, nullptr);
        // A last position of -1 stands for the banner's first place, at the top. Checking it here
        // makes sure the two scene numbers really cover both sides.
        ASSERT_EQ(ZXUtils::getAdsLastPosY() == -1, top);
        float h = backdrop->getContentSize().height;
        ASSERT_GT(h, 0);
        engine::Director* director = harness.director();
        float visibleBottom = director->getVisibleOrigin().y;
        float visibleTop = visibleBottom + director->getVisibleSize().height;
        // The sums treat the backdrop's position as its upper edge. With a height of 100, the top
        // one waits at visibleTop + 105 and comes down to visibleTop; the bottom one waits 5 below
        // the screen and rises to visibleBottom + 100.
        float hiddenY = top ? visibleTop + h + 5 : visibleBottom - 5;
        float shownY = top ? visibleTop : visibleBottom + h;
        engine::Layer* side = top ? game->getTopLayer() : game->getBottomLayer();
        engine::Layer* other = top ? game->getBottomLayer() : game->getTopLayer();
        engine::Vec2 sideAt = side->getPosition();
        engine::Vec2 otherAt = other->getPosition();
        EXPECT_FALSE(game->isAdBannerShown());

        host->answer(HostAction::AdsReallyVisible, "Y");
        stepSeconds(0.5f);
        EXPECT_TRUE(game->isAdBannerShown());
        EXPECT_NEAR(backdrop->getPositionY(), shownY, 1e-3f);
        // The layer on the banner's side makes room by the backdrop's height plus 10, so 110 for a
        // height of 100. The opposite layer must stay where it was.
        EXPECT_EQ(side->getPosition(), sideAt + engine::Vec2(0, top ? -(h + 10) : h + 10));
        EXPECT_EQ(other->getPosition(), otherAt);

        // Later polls while it stays visible move nothing.
        side->setPosition(1, 2);
        stepSeconds(0.5f);
        EXPECT_EQ(side->getPosition(), engine::Vec2(1, 2));

        host->answer(HostAction::AdsReallyVisible, "N");
        stepSeconds(0.5f);
        EXPECT_FALSE(game->isAdBannerShown());
        // The layer was moved to (1, 2) in between, yet it returns to its first position. Hiding
        // therefore restores a remembered position and does not subtract the shift, which would
        // have carried the (1, 2) along.
        EXPECT_EQ(side->getPosition(), sideAt);
        EXPECT_NEAR(backdrop->getPositionY(), hiddenY, 1e-3f);
        game->removeFromParent();
    }
}

TEST_F(PBaseTest, OnlyTheDressUpAndTheMapAskForTheBannerInItsSecondPlace) {
    for (int number : {2, 3, 6, 15}) {
        SCOPED_TRACE(number);
        TestScene* game = addScene(number);
        // Scenes 6 and 15 are the two that use the second place; 2 and 3 stand for the others.
        bool top = number != 6 && number != 15;
        EXPECT_EQ(ZXUtils::getAdsLastPosY() == -1, top);
        game->removeFromParent();
    }
}

TEST_F(PBaseTest, TheWelcomeSceneHasOnlyABackKeyThatCallsTheHost) {
    TestScene* welcome = addScene(GameNumberWelcome);
    EXPECT_EQ(welcome->getPublicUI(), nullptr);
    EXPECT_EQ(welcome->getAdBackdrop(), nullptr);
    harness.advanceClock(1000);
    harness.pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
    auto call = host->lastCall(PBase::kWelcomeBackKeyAction);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->text, "");
}

TEST_F(PBaseTest, TheBarComesFromTheScenesUiLayoutOrTheSharedOneOrIsAbsent) {
    TestScene* withUi = addScene(3, nullptr, "fixtures/game/scene_with_ui_2x.json");
    ASSERT_NE(withUi->getPublicUI(), nullptr);
    // Compares pointers: the bar must use the very layer inside the scene's JSON, not a second
    // copy loaded from the same file.
    EXPECT_EQ(withUi->getPublicUI()->getLayout(), withUi->getSceneJson()->getSubLayerJson("ui"));
    int bars = 0;
    for (const auto& child : withUi->getTopLayer()->getChildren())
        if (dynamic_cast<MPublicUI*>(child.get())) ++bars;
    EXPECT_EQ(bars, 1) << "the new bar replaces the set-up's";

    TestScene* withoutUi = addScene(3, nullptr, "fixtures/game/scene_without_ui_2x.json");
    ASSERT_NE(withoutUi->getPublicUI(), nullptr);
    // This scene's JSON has no "ui" part, so the bar falls back to the shared layout named by
    // s_publicUILayout.
    EXPECT_EQ(withoutUi->getPublicUI()->getLayout()->getJsonFileName(), kPublicUI);

    // No bar at all: the gift bar counts as not full and finish leaves for the map.
    PBase::s_publicUILayout = "fixtures/game/missing.json";
    // A layout that cannot be found leaves the scene without a bar instead of failing its
    // creation, so code that reads the bar must cope with null.
    TestScene* bare = addScene(3);
    EXPECT_EQ(bare->getPublicUI(), nullptr);
    EXPECT_EQ(bare->getGiftPercent(), 0);
    bare->onPublicButtonClick(tagged(507), nullptr);
    EXPECT_EQ(takeSwitch(), GameNumberMap);
}

TEST_F(PBaseTest, ThePopupMenusHomeAnswerStartsANewGameWithAnInterstitialEveryFifthTime) {
    TestScene* game = addScene(3);
    game->initPopupMenu();
    QVPopupMenu* menu = game->getPopupMenu();
    ASSERT_NE(menu, nullptr);
    game->initPopupMenu();
    EXPECT_EQ(game->getPopupMenu(), menu) << "built once";

    struct Case {
        const char* answer;
        bool home;
    };
    // A refusal does not count towards the fifth time. The agreeing answers are entries 2, 3, 5,
    // 6, 7 and 8, so the interstitial belongs to entry 7, and entry 8 shows that it does not come
    // again at once.
    const Case cases[] = {{"No", false}, {"Y", true}, {"Yes", true}, {"", false},
                          {"Y", true},   {"Y", true}, {"Y", true},   {"Y", true}};
    int homes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Without this, the interstitial of an earlier case would still be found as the last call.
        host->clearCalls();
        // A non-zero marker for state that lives in memory alone: a new game sets it to 0, and a
        // refused question must leave the 120.
        g_lastMapPosX = 120;
        game->onPopupMenuClick(tagged(3105), nullptr);
        auto call = host->lastCall(HostAction::MessageYesNo);
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->text, MUtils::getMessageByKey("message:gohome"));
        host->report(1, c.answer, HostAction::MessageYesNo);
        stepSeconds(0.1f);
        EXPECT_EQ(takeSwitch(), c.home ? GameNumberWelcome : 0);
        EXPECT_EQ(g_lastMapPosX, c.home ? 0 : 120) << "a new game clears the memory-only state";
        // Raised before the interstitial check, so homes already includes the present case when it
        // is compared with 5.
        if (c.home) ++homes;
        EXPECT_EQ(host->lastCall(HostAction::Interstitial).has_value(), c.home && homes == 5);
    }

    game->onPopupMenuClick(tagged(3103), nullptr);
    EXPECT_EQ(takeSwitch(), GameNumberStudio);
    game->onPopupMenuClick(tagged(125), nullptr);
    bool moreGames = false;
    for (const auto& call : host->callsOf(HostAction::AnalyticsEvent))
        moreGames = moreGames || call.text == "moregame";
    EXPECT_TRUE(moreGames);
}

}  // namespace

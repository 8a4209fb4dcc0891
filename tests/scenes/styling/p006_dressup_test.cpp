// The dress-up scene, entered as the game enters it (through the scene switch, with the
// real content pack), played with injected touches on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/render/image.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/text/label.h"
#include "game/m_model_manager.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/styling/p006_dressup/p006.h"
#include "scenes/styling/p006_dressup/p006_rules.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/testing/fake_host.h"

namespace {

engine::testing::Harness::Options sceneOptions(bool rendering) {
    // Drawing is left to the caller: most tests here ask for state and go without it, while the
    // picture test reads pixels and needs it.
    engine::testing::Harness::Options options;
    options.rendering = rendering;
    return options;
}

// The party hands this text over as the scene's parameter.
char g_partyParameter[] = "1";

class DressUpTest : public ::testing::Test {
  protected:
    // The flag is passed straight to the harness, which is built before the body runs. A derived
    // fixture that needs drawn frames has to ask for them here, as they cannot be turned on in its
    // own body.
    explicit DressUpTest(bool rendering = false) : harness(sceneOptions(rendering)) {
        host = toolkit::testing::FakeHost::install();
        harness.runEmptyScene();
        ZXUtils::start();
        MUtils::initAllData();
    }

    void stepSeconds(float seconds) {
        // The number of frames and their length are both given, so the same virtual time passes
        // whatever the frame length: 0.3 s is 18 frames of a sixtieth or 3 frames of 0.1 s. The
        // added half rounds to the nearest frame.
        harness.stepFrames(static_cast<int>(seconds / frameSeconds + 0.5f), frameSeconds);
    }

    // The dress-up scene is a direct child of the running engine scene. Null means that another
    // scene is running, so the helpers below that go through it may be used only after a
    // successful enter.
    P006* runningScene() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* scene = dynamic_cast<P006*>(child)) return scene;
        return nullptr;
    }

    // Through the switch; returns once the overlay has gone and the bars have settled.
    P006* enter(void* parameter = nullptr) {
        // The parameter reaches the scene through the switch: null for an ordinary visit, the
        // party's text for party mode.
        Loading::gotoScene(GameNumberDressUp, parameter);
        bool shown = harness.stepUntil([this] { return runningScene() && !Loading::getRunningOverlay(); },
                                       1200, frameSeconds);
        // The function returns a value and so cannot use an ASSERT; a failed switch gives null,
        // which each test has to check.
        EXPECT_TRUE(shown) << "the switch did not show the dress-up scene";
        stepSeconds(1.0f);
        return runningScene();
    }

    // Bars, pages, buttons, tabs and the model all live in this one layout, so node finds them by
    // name alone.
    ZXLayerJson* layout() const { return runningScene()->getSceneJson(); }
    engine::Node* node(const std::string& name) const { return layout()->getSubNode(name); }

    engine::Vec2 centreOf(engine::Node* target) const {
        const engine::Size& size = target->getContentSize();
        return target->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void tap(engine::Node* target, float settle = 0.3f) {
        // Catches a wrong name from node or item. It ends this helper but not the calling test.
        ASSERT_TRUE(target);
        harness.tap(centreOf(target));
        stepSeconds(settle);
    }
    // Opens a first-level button and waits for the list to come to rest.
    void open(const std::string& button) {
        tap(node(button));
        // Comes on top of the 0.3 s in tap. The first show of a long list starts at its end and
        // scrolls back, and an item tapped during that time would be hit in the wrong place.
        stepSeconds(1.5f);
    }
    void openTab(const std::string& key) {
        // The tab's node and its list share one key, so the key given here is also the one for
        // item, tapItem and selectedOf.
        tap(node(key));
        stepSeconds(1.5f);
    }
    // Null for a missing list as well as for a missing item; tap then reports it. The name is that
    // of the content node, which is the item's number, or "add" in the mask list.
    engine::Node* item(const std::string& key, const std::string& name) const {
        ZXScrollLayer* list = runningScene()->getScroll(key);
        if (!list) return nullptr;
        for (ZXScrollItem* entry : list->getItems())
            if (entry->getContentNode()->getName() == name) return entry->getContentNode();
        return nullptr;
    }
    void tapItem(const std::string& key, const std::string& name) { tap(item(key, name)); }
    // Keeps the order of the list, so a test can check sorting and content in one comparison. An
    // unknown key gives an empty result.
    std::vector<std::string> itemNames(const std::string& key) const {
        std::vector<std::string> names;
        if (ZXScrollLayer* list = runningScene()->getScroll(key))
            for (ZXScrollItem* entry : list->getItems())
                names.push_back(entry->getContentNode()->getName());
        return names;
    }
    // Counts from 0, with -1 for nothing selected. In the mask list the add item takes place 0, so
    // the newest mask is item 1. The key must belong to an existing list.
    int selectedOf(const std::string& key) const { return runningScene()->getScroll(key)->getSelectedItem(); }
    // The number of the scene the running switch goes to, 0 when none runs.
    int switchTarget() const {
        Loading* overlay = Loading::getRunningOverlay();
        return overlay ? overlay->getNextSceneNumber() : 0;
    }
    bool finishVisible() const {
        ZXButton* finish = runningScene()->getPublicUI()->getButtonByTag(507);
        return finish && finish->isVisible();
    }
    void tapFinish() {
        // Asks for visibility too, because finish stays hidden until the first change; a test that
        // calls this must have put something on before.
        ZXButton* finish = runningScene()->getPublicUI()->getButtonByTag(507);
        ASSERT_TRUE(finish && finish->isVisible());
        tap(finish);
    }
    // The sound files played since the last clear, in order.
    static std::vector<std::string> playedFiles() {
        std::vector<std::string> files;
        if (engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink())
            for (const auto& event : sink->getEvents())
                if (event.kind == engine::AudioEventKind::Play) files.push_back(event.file);
        return files;
    }
    static void clearSounds() {
        if (engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink())
            sink->clearEvents();
    }
    // The "add" item of the mask list with that many saved masks shows the tip with the
    // text, selects nothing, and its "go" leads to the mask design.
    void expectMaskTip(int masks, const char* text) {
        // Saved before the scene is entered, so that its mask list is built with them. The number
        // decides which of the two texts the tip must show.
        for (int i = 0; i < masks; ++i)
            saveMask();
        P006* scene = enter();
        ASSERT_TRUE(scene);
        open("jewelry");
        openTab("mask");
        tapItem("mask", "add");
        QVModalDialog* dialog = lastDialog(scene);
        ASSERT_TRUE(dialog);
        auto* tip = dynamic_cast<ZXLayerJson*>(dialog->getContent());
        ASSERT_TRUE(tip);
        // The expected text is looked up by its key and not written out, so the check holds in
        // whichever language the messages are loaded.
        EXPECT_EQ(tip->getSubLabel("msg")->getString(), MUtils::getMessageByKey(text));
        EXPECT_EQ(selectedOf("mask"), -1);
        EXPECT_FALSE(MUtils::isNewSprite("mask", true)) << "the mask list was seen";
        ZXBase* go = tip->getSubBase("go");
        ASSERT_TRUE(go && go->getOnClick());
        // The click handler is called directly, without a touch, and the switch is expected to be
        // running as soon as it returns.
        go->getOnClick()(dynamic_cast<engine::Node*>(go), nullptr);
        EXPECT_EQ(switchTarget(), GameNumberMask);
    }
    static QVModalDialog* lastDialog(engine::Node* parent) {
        // The loop does not stop at the first dialog: with several open, the one latest among the
        // children is the result.
        QVModalDialog* found = nullptr;
        for (engine::Node* child : parent->getChildren())
            if (auto* dialog = dynamic_cast<QVModalDialog*>(child)) found = dialog;
        return found;
    }
    // A saved mask with its picture in the temporary folder.
    std::string saveMask() {
        // The name comes from the record just added and is used to build the picture's path, so
        // record and file belong together. Names count up from 001, which the tests on sorting
        // depend on.
        std::string name = MUtils::addMask(engine::Vec2(0.5f, 0.5f));
        // Four bytes for each of 64 by 64 pixels, all of the same value. The colour does not
        // matter, but the size does: a test below works out the item's scale from it.
        std::vector<uint8_t> rgba(64 * 64 * 4, 200);
        engine::RefPtr<engine::Image> image = engine::Image::make();
        image->initWithRawData(rgba.data(), 64, 64, false);
        image->saveToFile(MUtils::getMaskPath(name));
        return name;
    }

    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
    // Drawn frames are slow in software GL: the picture test steps in larger frames.
    float frameSeconds = engine::testing::Harness::kFrameInterval;
};

// ---- the clothing rules, as one table over category and prior look

struct RuleCase {
    // One tap as the rules see it: the look before, the item's category and name, whether it was
    // already selected, and how many masks are saved. The expected changes are compared as a
    // sequence, so their order counts: the tapped item first, then what has to come off or be
    // added.
    const char* what;
    ModelInfo before;
    const char* key;
    const char* name;
    bool repeated;
    int masks;
    P006Outcome outcome;
    std::vector<P006Change> changes;
};

ModelInfo look(std::initializer_list<std::pair<const char*, const char*>> parts) {
    ModelInfo info;
    // Writes each value through the pointer that lookField returns for its key, so a key must be
    // one it knows. The key is not always the field's name: "diy" leads to diyHair.
    for (const auto& part : parts)
        *lookField(info, part.first) = part.second;
    return info;
}

TEST(DressUpRules, ATapChangesTheLookByCategoryAndPriorState) {
    // The rows cover three kinds of category. Dress and hair go on again when tapped twice. Tiara,
    // cloak, earrings, necklace and mask come off on a repeated tap, whatever the look says. Props
    // ignore the repeated flag and go by what is in their slot. Waist and pants also fill in for
    // each other with "001" when a dress comes off, so that she is not left half dressed.
    const RuleCase cases[] = {
        {"waist on a dress takes it off and adds pants",
         look({{"dress", "004"}}),
         "waist",
         "002",
         false,
         0,
         P006Outcome::PutOn,
         {{"waist", "002"}, {"dress", ""}, {"pants", "001"}}},
        {"waist with pants keeps them",
         look({{"pants", "005"}}),
         "waist",
         "002",
         false,
         0,
         P006Outcome::PutOn,
         {{"waist", "002"}}},
        {"pants on a dress take it off and add a waist",
         look({{"dress", "004"}}),
         "pants",
         "003",
         false,
         0,
         P006Outcome::PutOn,
         {{"pants", "003"}, {"dress", ""}, {"waist", "001"}}},
        {"a dress takes waist and pants off",
         look({{"waist", "002"}, {"pants", "003"}}),
         "dress",
         "006",
         false,
         0,
         P006Outcome::PutOn,
         {{"dress", "006"}, {"waist", ""}, {"pants", ""}}},
        {"a second tap on a dress puts it on again",
         look({{"dress", "006"}}),
         "dress",
         "006",
         true,
         0,
         P006Outcome::PutOn,
         {{"dress", "006"}}},
        {"a second tap on a hair puts it on again",
         look({{"hair", "002"}}),
         "hair",
         "002",
         true,
         0,
         P006Outcome::PutOn,
         {{"hair", "002"}}},
        {"a second tap on the tiara takes it off",
         look({{"tiara", "003"}}),
         "tiara",
         "003",
         true,
         0,
         P006Outcome::TakenOff,
         {{"tiara", ""}}},
        {"a second tap on the cloak takes it off",
         look({{"cloak", "001"}}),
         "cloak",
         "001",
         true,
         0,
         P006Outcome::TakenOff,
         {{"cloak", ""}}},
        {"a second tap on earrings takes them off",
         look({}),
         "earings",
         "004",
         true,
         0,
         P006Outcome::TakenOff,
         {{"earings", ""}}},
        {"a second tap on the necklace takes it off",
         look({}),
         "necklace",
         "002",
         true,
         0,
         P006Outcome::TakenOff,
         {{"necklace", ""}}},
        {"a first tap on the necklace puts it on",
         look({}),
         "necklace",
         "002",
         false,
         0,
         P006Outcome::PutOn,
         {{"necklace", "002"}}},
        {"a second tap on a mask takes it off",
         look({{"mask", "001"}}),
         "mask",
         "001",
         true,
         2,
         P006Outcome::TakenOff,
         {{"mask", ""}}},
        {"no saved mask: the tip to design one",
         look({}),
         "mask",
         "add",
         false,
         0,
         P006Outcome::DesignMask,
         {}},
        {"the add item: the tip to design another",
         look({}),
         "mask",
         "add",
         false,
         2,
         P006Outcome::AddMask,
         {}},
        {"a hand prop goes into prop1",
         look({}),
         "prop",
         "003",
         false,
         0,
         P006Outcome::PutOn,
         {{"prop1", "003"}}},
        {"a ground prop goes into prop2",
         look({}),
         "prop",
         "011",
         false,
         0,
         P006Outcome::PutOn,
         {{"prop2", "011"}}},
        {"a special prop goes into prop3",
         look({}),
         "prop",
         "021",
         false,
         0,
         P006Outcome::PutOn,
         {{"prop3", "021"}}},
        {"a prop worn in its slot comes off though not selected",
         look({{"prop2", "011"}}),
         "prop",
         "011",
         false,
         0,
         P006Outcome::TakenOff,
         {{"prop2", ""}}},
        {"a second tap on a prop not worn puts it on",
         look({}),
         "prop",
         "012",
         true,
         0,
         P006Outcome::PutOn,
         {{"prop2", "012"}}},
        {"a prop without a slot changes nothing but counts as put on",
         look({}),
         "prop",
         "045",
         false,
         0,
         P006Outcome::PutOn,
         {}},
        {"an unknown key changes nothing", look({}), "other", "001", false, 0, P006Outcome::PutOn, {}},
    };
    // No fixture runs for this test, so it loads the game data itself.
    MUtils::initAllData();
    for (const RuleCase& c : cases) {
        // The decision is worked out from the arguments alone and the look passed in stays as it
        // was; applying the changes is a separate step, tested next.
        P006Decision decision = decideItemClick(c.before, c.key, c.name, c.repeated, c.masks);
        EXPECT_EQ(decision.outcome, c.outcome) << c.what;
        EXPECT_EQ(decision.changes, c.changes) << c.what;
    }
}

TEST(DressUpRules, HairAndCustomHairClearEachOther) {
    // The look starts with both kinds of hair set, so that each change has something to clear.
    // Setting one has to empty the other, as she can wear just one of them.
    ModelInfo info = look({{"hair", "002"}, {"diy", "007"}});
    MModelManager manager;  // no skeleton: only the look changes
    applyChange(manager, info, {"diy", "011"});
    EXPECT_EQ(info.diyHair, "011");
    EXPECT_EQ(info.hair, "");
    applyChange(manager, info, {"hair", "004"});
    EXPECT_EQ(info.hair, "004");
    EXPECT_EQ(info.diyHair, "");
}

TEST(DressUpFolders, EveryCategoryHasItsFolderAndOthersNone) {
    // Fills the static map that the lookups below read, so it has to come first.
    P006::initFolderPath();
    EXPECT_EQ(P006::s_floderPaths.size(), 12u);
    EXPECT_EQ(P006::getFolderPath("hair"), "game/04_makeup/14_hair/04_thumb/");
    EXPECT_EQ(P006::getFolderPath("prop"), "game/06_dressUp/11_special/");
    // "jewelry" names a first-level button and not a category, so it has no folder and gives an
    // empty text.
    EXPECT_EQ(P006::getFolderPath("jewelry"), "");
    EXPECT_EQ(P006::s_floderPaths.begin()->first, "cloak") << "walked in key order";
}

// ---- play-throughs

TEST_F(DressUpTest, APlayThroughDressesHerAndFinishesToTheMap) {
    P006* scene = enter();
    ASSERT_TRUE(scene);
    EXPECT_FALSE(scene->isPartyMode());
    EXPECT_TRUE(node("bar01")->getPosition() ==
                scene->getSceneJson()->getSubLayer("bar01")->getSavedPosition())
        << "the first level slid in";
    EXPECT_FALSE(finishVisible()) << "finish waits for the first change";

    open("dressup");
    EXPECT_TRUE(node("page01")->isVisible());
    EXPECT_FALSE(node("page02")->isVisible());
    EXPECT_EQ(scene->getShownKey(), "diy");
    // The second level is compared with the saved position of the first: the two bars share one
    // place on the screen, and one slides in where the other was.
    EXPECT_TRUE(node("bar02")->getPosition() ==
                scene->getSceneJson()->getSubLayer("bar01")->getSavedPosition())
        << "the second level took the first's place";
    EXPECT_TRUE(scene->isCloseUp());

    openTab("hair");
    // The exact list, so that adding or removing a hair in the content is noticed here.
    EXPECT_EQ(itemNames("hair"), (std::vector<std::string>{"001", "002", "003", "004", "005"}));
    tapItem("hair", "003");
    // A reference to the live look, not a copy: the checks further down see each later tap through
    // it.
    ModelInfo& info = MUtils::getModelInfo();
    EXPECT_EQ(info.hair, "003");
    EXPECT_EQ(info.diyHair, "");
    // Item "003" is the third in the list, counted from 0.
    EXPECT_EQ(selectedOf("hair"), 2);
    EXPECT_TRUE(finishVisible());

    openTab("dress");
    EXPECT_FALSE(scene->isCloseUp()) << "clothes are seen whole";
    tapItem("dress", "002");
    EXPECT_EQ(info.dress, "002");
    EXPECT_EQ(info.waist, "");
    EXPECT_EQ(info.pants, "");

    openTab("waist");
    tapItem("waist", "004");
    // The dress from the step before is still on, so this goes through the rule for a waist on a
    // dress: on with waist 004, off with the dress, and pants 001 added, as she has none.
    EXPECT_EQ(info.waist, "004");
    EXPECT_EQ(info.dress, "") << "the waist took the dress off";
    EXPECT_EQ(info.pants, "001") << "and added pants";

    // back01 leads from the clothes page to the first level, where the jewellery button is; while
    // the second level is open that button cannot be reached.
    tap(node("back01"));
    stepSeconds(0.5f);
    EXPECT_TRUE(node("bar01")->getPosition() ==
                scene->getSceneJson()->getSubLayer("bar01")->getSavedPosition());

    open("jewelry");
    EXPECT_TRUE(node("page02")->isVisible());
    EXPECT_EQ(scene->getShownKey(), "tiara");
    tapItem("tiara", "002");
    EXPECT_EQ(info.tiara, "002");
    EXPECT_EQ(selectedOf("tiara"), 1);
    tapItem("tiara", "002");
    EXPECT_EQ(info.tiara, "") << "a second tap takes it off";
    EXPECT_EQ(selectedOf("tiara"), -1);

    // Hair, dress, waist and the first tap on the tiara are four put-ons of 10 each. The pants
    // that came with the waist and the second tap on the tiara add nothing.
    EXPECT_EQ(scene->getPublicUI()->getGiftPercent(), 40) << "four put-ons, a half step each";
    tapFinish();
    EXPECT_EQ(switchTarget(), GameNumberMap);
    EXPECT_EQ(MUtils::s_lastGetLevelEx, 10);
}

TEST_F(DressUpTest, AFullGiftBarOpensTheRewardOnFinishAndThenLeavesForTheMap) {
    P006* scene = enter();
    ASSERT_TRUE(scene);
    open("dressup");
    openTab("dress");
    // Ten put-ons of 10 each fill the bar to exactly 100. The taps alternate between two dresses,
    // starting with 001, so that each one is a real change of clothes.
    for (int i = 0; i < 10; ++i)
        tapItem("dress", i % 2 ? "002" : "001");
    ASSERT_EQ(scene->getPublicUI()->getGiftPercent(), 100);
    // Added up over the three kinds, so that the test does not depend on which kind the chosen box
    // holds.
    int candies = MUtils::getUnlockItemNum(1) + MUtils::getUnlockItemNum(2) + MUtils::getUnlockItemNum(3);

    tapFinish();
    // A finish tapped with a full bar must not start the switch yet; 0 means that no overlay is
    // running.
    EXPECT_EQ(switchTarget(), 0) << "the reward first";
    // The boxes take some time to appear, so the test asks for readiness instead of guessing a
    // wait.
    ASSERT_TRUE(harness.stepUntil([&] { return scene->isRewardReady(); }, 900));
    engine::Node* box = scene->getGiftBoxes().at(0);
    auto* pick = dynamic_cast<ZXBase*>(box);
    ASSERT_TRUE(pick && pick->getOnClick());
    pick->getOnClick()(box, nullptr);
    // The chosen box needs this time before its touch layer can be found; the reward is taken by a
    // second click, on that layer.
    stepSeconds(3.1f);
    engine::Node* touch = box->getChildByName(PBase::kTouchLayerName);
    auto* take = dynamic_cast<ZXBase*>(touch);
    ASSERT_TRUE(take && take->getOnClick());
    take->getOnClick()(touch, nullptr);
    stepSeconds(0.2f);
    // Exactly five more in total, and the switch is now under way: taking the reward has resumed
    // the finish that was held back.
    EXPECT_EQ(MUtils::getUnlockItemNum(1) + MUtils::getUnlockItemNum(2) + MUtils::getUnlockItemNum(3),
              candies + 5);
    EXPECT_EQ(switchTarget(), GameNumberMap) << "the finish route again, now to the map";
    EXPECT_EQ(MUtils::s_lastGetLevelEx, 10);
}

TEST_F(DressUpTest, PartyModeHidesCameraAndSkipAndFinishesToTheStageDesign) {
    MUtils::subStar();  // so that a star would show
    // The parameter is handed over as a plain pointer to text, which is why the text is a
    // changeable array and not a literal.
    P006* scene = enter(g_partyParameter);
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->isPartyMode());
    MPublicUI* bar = scene->getPublicUI();
    for (int tag : {505, 508}) {
        ZXButton* button = bar->getButtonByTag(tag);
        // A button that is missing and one that is hidden are equally good here: neither can be
        // tapped.
        EXPECT_TRUE(!button || !button->isVisible()) << tag;
    }
    float stars = MUtils::getStar();

    open("dressup");
    openTab("shoe");
    // Two put-ons, because in ordinary play every second one earns a star; a single tap would show
    // no star in either mode.
    tapItem("shoe", "003");
    tapItem("shoe", "004");
    EXPECT_EQ(MUtils::getModelInfo().shoe, "004");
    EXPECT_EQ(MUtils::getStar(), stars) << "no star in party mode";
    EXPECT_EQ(bar->getGiftPercent(), 0);

    tapFinish();
    EXPECT_EQ(switchTarget(), GameNumberStage);
}

TEST_F(DressUpTest, ATriedOnMaskIsWornSelectedAndTheHandOverCleared) {
    saveMask();
    saveMask();
    // The hand-over is left before the scene is entered, since it is read while the scene is being
    // built.
    P006::setTryItOn("mask", "002");
    // Marks a prop as new so that the jewellery button would carry a badge on an ordinary visit;
    // without this the missing badge would prove nothing.
    MUtils::setNewSprite("prop", true);
    P006* scene = enter();
    ASSERT_TRUE(scene);
    EXPECT_EQ(MUtils::getModelInfo().mask, "002");
    EXPECT_TRUE(node("page02")->isVisible());
    EXPECT_FALSE(node("page01")->isVisible());
    EXPECT_EQ(scene->getShownKey(), "mask");
    EXPECT_EQ(itemNames("mask"), (std::vector<std::string>{"add", "002", "001"})) << "newest first";
    // The list is add, 002, 001, so the mask tried on is item 1.
    EXPECT_EQ(selectedOf("mask"), 1);
    // Key and name are both emptied once used, otherwise the next visit would put the mask on
    // again.
    EXPECT_EQ(MUtils::s_tryItOnKey, "");
    EXPECT_EQ(MUtils::s_tryItOnName, "");
    EXPECT_FALSE(node("jewelry")->getChildByName("new")) << "no badges while trying on";
    EXPECT_TRUE(node("bar02")->getPosition() ==
                scene->getSceneJson()->getSubLayer("bar01")->getSavedPosition())
        << "the second level is open at once";
}

TEST_F(DressUpTest, ATriedOnGroundPropGoesIntoTheSecondSlot) {
    // The first five characters of the key are cut off and the rest is the item's name as list and
    // look know it. Asking the game data for the key keeps the test independent of how props are
    // numbered.
    std::string id = MUtils::getOtherItemKey(MPositionTypeGround, "002").substr(5);
    ASSERT_FALSE(id.empty());
    MUtils::setTryItOn("prop", id);  // as the mystery house hands it over
    P006* scene = enter();
    ASSERT_TRUE(scene);
    ModelInfo& info = MUtils::getModelInfo();
    EXPECT_EQ(info.prop2, id);
    EXPECT_EQ(info.prop1, "");
    EXPECT_EQ(info.prop3, "");
    EXPECT_TRUE(node("page02")->isVisible());
    // The props' place in the list depends on what is owned, so the selected item is checked by
    // its name and not by a fixed index.
    ZXScrollLayer* list = scene->getScroll("prop");
    ASSERT_GE(list->getSelectedItem(), 0);
    EXPECT_EQ(list->getItem(list->getSelectedItem())->getContentNode()->getName(), id);
}

TEST_F(DressUpTest, AnEmptyMaskListHoldsOnlyTheAddItem) {
    P006* scene = enter();
    ASSERT_TRUE(scene);
    EXPECT_EQ(itemNames("mask"), std::vector<std::string>{"add"});
    auto* add = dynamic_cast<ZXSprite*>(item("mask", "add"));
    ASSERT_TRUE(add);
    // With no mask saved the add item shows a picture from the mask folder; once there are masks
    // it shows the add icon instead, which a later test checks.
    EXPECT_EQ(add->getSpriteFileName(), "game/06_dressUp/09_mask/001.png");
}

TEST_F(DressUpTest, ThePropSlotDecidesTakeOffEvenWhenTheItemIsNotSelected) {
    std::string key = MUtils::getOtherItemKey(MPositionTypeSpecial, "003");
    std::string id = key.substr(5);
    MUtils::setOtherItemUnlocked(key, true);  // owned: first in the list, no lock mark
    P006* scene = enter();
    ASSERT_TRUE(scene);
    // Written into the look behind the list's back, so the list has no selection while the slot is
    // filled. Here a rule based on the selection would put the prop on again.
    MUtils::getModelInfo().prop3 = id;  // worn, its list item not selected
    open("jewelry");
    openTab("prop");
    ASSERT_EQ(selectedOf("prop"), -1);
    // A first tap as far as the list is concerned, and yet it takes the prop off, because the slot
    // already holds this very item.
    tapItem("prop", id);
    EXPECT_EQ(MUtils::getModelInfo().prop3, "");
    EXPECT_EQ(selectedOf("prop"), -1);
}

TEST_F(DressUpTest, TheCloseUpTimelinePlaysOnlyOnAChange) {
    P006* scene = enter();
    ASSERT_TRUE(scene);
    engine::Node* model = node("model");
    // The jewellery page opens on the tiara, a category seen from near, so the model must be
    // enlarged.
    open("jewelry");  // tiara: close-up
    EXPECT_TRUE(scene->isCloseUp());
    EXPECT_GT(model->getScale(), 1.2f);
    // Each page has its own back button: back02 for the jewellery, back01 for the clothes. Going
    // back must also return the model to full view.
    tap(node("back02"));
    stepSeconds(0.6f);
    EXPECT_FALSE(scene->isCloseUp());
    EXPECT_NEAR(model->getScale(), 1.0f, 0.01f);

    open("dressup");  // custom hair: close-up
    // Custom hair and hair are both seen close up, so the model has to keep its scale here; the
    // change comes with the dress, which is seen whole.
    openTab("hair");  // hair after custom hair: no change
    EXPECT_TRUE(scene->isCloseUp());
    EXPECT_GT(model->getScale(), 1.2f);
    openTab("dress");
    EXPECT_FALSE(scene->isCloseUp());
    EXPECT_NEAR(model->getScale(), 1.0f, 0.01f);
}

TEST_F(DressUpTest, ALongListStartsAtItsEndOnlyOnItsFirstShow) {
    P006* scene = enter();
    ASSERT_TRUE(scene);
    open("dressup");
    ZXScrollLayer* list = scene->getScroll("dress");
    // The list must be longer than the limit, or it would have no reason to start at its end and
    // the test would check nothing.
    ASSERT_GT(list->getMaxPosition() - list->getMinPosition(), P006::kLongListRange);

    // A settle time of 0 steps no further frames after the tap, so the position is read before the
    // scroll back has begun.
    tap(node("dress"), 0);
    EXPECT_FLOAT_EQ(list->getPositionY(), list->getLastPagePosition().y) << "first show: at the end";
    // 0.7 s after the tap the list is on its way; the next wait brings it to 1.5 s, when it must
    // have arrived.
    stepSeconds(0.2f + 0.5f);
    EXPECT_GT(list->getPositionY(), list->getFirstPagePosition().y) << "still scrolling back";
    stepSeconds(0.8f);
    EXPECT_FLOAT_EQ(list->getPositionY(), list->getFirstPagePosition().y) << "back at the start within 1 s";

    // Another tab in between hides the dress list, so that the following tap counts as its second
    // show.
    openTab("waist");
    tap(node("dress"), 0);
    stepSeconds(0.05f);
    EXPECT_FLOAT_EQ(list->getPositionY(), list->getFirstPagePosition().y) << "second show: at the start";
}

TEST_F(DressUpTest, APutOnPlaysItsCategorySoundAndATakeOffOnlyTheClick) {
    struct Case {
        const char* button;
        const char* key;
        const char* sound;
    };
    const Case cases[] = {
        {"dressup", "hair", "sound/Common_change.mp3"},
        {"dressup", "dress", "sound/Common_done.mp3"},
        {"dressup", "cloak", "sound/Common_done.mp3"},
        {"jewelry", "necklace", "sound/Common_change.mp3"},
    };
    P006* scene = enter();
    ASSERT_TRUE(scene);
    for (const Case& c : cases) {
        open(c.button);
        openTab(c.key);
        // Cleared after the list is open, so that the clicks on button and tab are not taken for
        // the item's.
        clearSounds();
        tapItem(c.key, "002");
        std::vector<std::string> played = playedFiles();
        ASSERT_FALSE(played.empty()) << c.key;
        EXPECT_EQ(played.front(), "sound/Common_click.mp3") << c.key;
        // The category sound may come anywhere after the click, so it is searched for and not
        // expected at a fixed place.
        EXPECT_NE(std::find(played.begin(), played.end(), c.sound), played.end()) << c.key;
        // Each category's particles sit in the particle layer under the key followed by Star, for
        // example necklaceStar.
        auto* star = dynamic_cast<engine::ParticleSystem*>(
            layout()->getSubLayer("particle_layer")->getChildByName(std::string(c.key) + "Star"));
        ASSERT_TRUE(star) << c.key;
        EXPECT_TRUE(star->isActive()) << c.key << ": its particles were reset";
        // Back to the first level, because each row starts by tapping a first-level button. The
        // page decides which back button is in reach.
        tap(node(std::string(c.button) == "dressup" ? "back01" : "back02"));
        stepSeconds(0.5f);
    }

    open("jewelry");
    openTab("necklace");
    // The table left necklace 002 on, so this changes it to 003; the tap after the clear is then
    // the repeated one that takes it off.
    tapItem("necklace", "003");
    clearSounds();
    tapItem("necklace", "003");
    EXPECT_EQ(MUtils::getModelInfo().necklace, "");
    EXPECT_EQ(playedFiles(), std::vector<std::string>{"sound/Common_click.mp3"})
        << "taken off: the click only";
}

TEST_F(DressUpTest, APropPutOnPlaysItsParticleOnTheSceneLayout) {
    std::string key = MUtils::getOtherItemKey(MPositionTypeHand, "002");
    // Marked as owned, since a tap on a locked prop brings up a dialog and puts nothing on.
    MUtils::setOtherItemUnlocked(key, true);
    P006* scene = enter();
    ASSERT_TRUE(scene);
    open("jewelry");
    openTab("prop");
    tapItem("prop", key.substr(5));
    EXPECT_EQ(MUtils::getModelInfo().prop1, key.substr(5));
    // Unlike the category particles, which wait in the particle layer, this one is looked for as a
    // direct child of the layout, at its own drawing order.
    engine::Node* particle = layout()->getChildByName(P006::kPropParticle);
    ASSERT_TRUE(particle);
    EXPECT_EQ(particle->getLocalZOrder(), P006::kPropParticleZ);
}

TEST_F(DressUpTest, NewBadgesShowOnTheButtonsAndTabsAndGoWhenClicked) {
    // Set before the scene is entered, as the badges are built with it.
    MUtils::setNewSprite("diy", true);
    MUtils::setNewSprite("dress", true);
    P006* scene = enter();
    ASSERT_TRUE(scene);
    engine::Node* badge = node("dressup")->getChildByName("new");
    ASSERT_TRUE(badge);
    // Two of the button's categories are new, but it has room for one badge, which carries the key
    // of the custom hair.
    EXPECT_EQ(dynamic_cast<ZXBase*>(badge)->getUserString(), "diy");
    EXPECT_EQ(static_cast<ZXLayerJson*>(badge)->getSubLabel("text")->getString(), "NEW");
    EXPECT_FALSE(node("jewelry")->getChildByName("new")) << "no new prop";
    EXPECT_TRUE(node("dress")->getChildByName("new"));
    EXPECT_FALSE(node("waist")->getChildByName("new"));

    open("dressup");
    // Opening the page clears the button's badge but not the one on the dress tab, which stays
    // until that tab is tapped.
    EXPECT_FALSE(node("dressup")->getChildByName("new"));
    openTab("dress");
    EXPECT_FALSE(node("dress")->getChildByName("new"));
}

TEST_F(DressUpTest, SavedMasksListNewestFirstAfterTheAddItem) {
    saveMask();
    saveMask();
    saveMask();
    P006* scene = enter();
    ASSERT_TRUE(scene);
    // The list runs against the order of saving, with the add item kept in front.
    EXPECT_EQ(itemNames("mask"), (std::vector<std::string>{"add", "003", "002", "001"}));
    auto* add = dynamic_cast<ZXSprite*>(item("mask", "add"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->getSpriteFileName(), "game/ui/icon/dressUp/add.png");
    auto* newest = dynamic_cast<ZXSprite*>(item("mask", "003"));
    ASSERT_TRUE(newest);
    // Mask records count from 0 with the oldest first, so the third mask saved, 003, is record 2,
    // while the list shows it right after the add item.
    EXPECT_EQ(newest->getSpriteFileName(), MUtils::getMaskPath(MUtils::getMaskInfo(2)->name));
    EXPECT_NEAR(newest->getScale(), 0.6f, 0.001f) << "a 64-point picture fits as it is, then shrinks to 0.6";
}

TEST_F(DressUpTest, ATriedOnPropWithoutASlotChangesNothingButOpensThePage) {
    P006::setTryItOn("prop", "045");
    P006* scene = enter();
    ASSERT_TRUE(scene);
    // A copy is enough here, as nothing is tapped afterwards. The slots are compared with the
    // default look and not with empty texts, so the test does not depend on what she wears at the
    // start.
    ModelInfo info = MUtils::getModelInfo();
    ModelInfo start = ModelInfo::playerDefault();
    EXPECT_EQ(info.prop1, start.prop1);
    EXPECT_EQ(info.prop2, start.prop2);
    EXPECT_EQ(info.prop3, start.prop3);
    EXPECT_TRUE(node("page02")->isVisible());
    // A prop without a slot still counts as a hand-over: its page opens and the hand-over is
    // cleared, but no slot changes and nothing is selected.
    EXPECT_EQ(scene->getShownKey(), "prop");
    EXPECT_EQ(selectedOf("prop"), -1);
    EXPECT_EQ(MUtils::s_tryItOnKey, "");
}

TEST_F(DressUpTest, EverySecondPutOnEarnsAStarAndEachFillsTheGiftBar) {
    MUtils::subStar();  // a match spent them all
    P006* scene = enter();
    ASSERT_TRUE(scene);
    open("dressup");
    openTab("hair");
    for (const char* name : {"001", "002", "003", "004"})
        tapItem("hair", name);
    // Four put-ons give two stars in half mode. The count starts from nothing because the stars
    // were spent before the scene was entered.
    EXPECT_EQ(MUtils::getStar(), 2) << "half mode: every second put-on";
    // The star count is written to the settings as it is earned, so it is not lost when the scene
    // is left.
    EXPECT_EQ(engine::SettingsStore::getInstance().getStringForKey("stars"), "2");
    EXPECT_EQ(scene->getPublicUI()->getGiftPercent(), 40);

    tapItem("hair", "004");  // a second tap on a hair puts it on again: it counts
    // The fifth put-on adds another 10, although the look has not changed: hair has no take-off,
    // so the tap is decided as a put-on.
    EXPECT_EQ(scene->getPublicUI()->getGiftPercent(), 50);
}

TEST_F(DressUpTest, ATakeOffEarnsNothing) {
    MUtils::subStar();
    P006* scene = enter();
    ASSERT_TRUE(scene);
    open("jewelry");
    // On, off, on: three taps, of which two put the tiara on, so the bar stands at 20 and not at
    // 30.
    tapItem("tiara", "001");
    tapItem("tiara", "001");  // off
    tapItem("tiara", "001");  // on again
    EXPECT_EQ(scene->getPublicUI()->getGiftPercent(), 20) << "two put-ons, the take-off not counted";
}

TEST_F(DressUpTest, WithoutASavedMaskTheAddItemAsksToDesignOne) {
    // With nothing saved the tip invites her to design a first mask. The helper also checks the
    // selection, the new flag and the way to the mask design.
    expectMaskTip(0, "P006:godiy");
}

TEST_F(DressUpTest, WithSavedMasksTheAddItemAsksForAnother) {
    // Two masks are enough to change the text; the rest of the path is the same as without any.
    expectMaskTip(2, "P006:addMask");
}

TEST_F(DressUpTest, ALockedPropOffersTheMysteryHouseInsteadOfPuttingItOn) {
    P006* scene = enter();
    ASSERT_TRUE(scene);
    open("jewelry");
    openTab("prop");
    engine::Node* first = item("prop", "001");
    ASSERT_TRUE(first);
    // The mark is a child of the item itself, which is how the tap comes to be treated as one on a
    // locked prop.
    EXPECT_TRUE(first->getChildByName("other")) << "not owned: the lock mark";
    tap(first);
    EXPECT_EQ(MUtils::getModelInfo().prop1, "");
    // The dialog is added to the scene as a direct child, so it can be found without knowing its
    // name. Her look must not have changed by then.
    QVModalDialog* dialog = lastDialog(scene);
    ASSERT_TRUE(dialog);
    auto* layout = dynamic_cast<ZXLayerJson*>(dialog->getContent());
    EXPECT_EQ(layout->getSubLabel("msg")->getString(), MUtils::getMessageByKey("P006:gomystery"));
}

TEST_F(DressUpTest, APhotoHidesTheBarsAndShowsThemAgain) {
    P006* scene = enter();
    ASSERT_TRUE(scene);
    // The hooks are called as a photo would call them. Both bars are checked, although just one of
    // them is in place on the screen at a time.
    scene->onSnapshotBefore();
    EXPECT_FALSE(scene->getTopLayer()->isVisible());
    EXPECT_FALSE(node("bar01")->isVisible());
    EXPECT_FALSE(node("bar02")->isVisible());
    scene->onSnapshotAfter();
    EXPECT_TRUE(scene->getTopLayer()->isVisible());
    EXPECT_TRUE(node("bar01")->isVisible());
    EXPECT_TRUE(node("bar02")->isVisible());
}

TEST_F(DressUpTest, ResetKeepsTheSkinAndDressesHerAgain) {
    P006* scene = enter();
    ASSERT_TRUE(scene);
    ModelInfo& info = MUtils::getModelInfo();
    // Skin and dress both differ from the start, so the test can tell what the reset keeps from
    // what it puts back. The makeup scene's own reset goes further and returns the skin to 001.
    info.skin = "004";
    info.dress = "007";
    scene->resetGame();
    EXPECT_EQ(info.skin, "004");
    // Compared with the default look itself, so that another default dress needs no change here.
    EXPECT_EQ(info.dress, ModelInfo::playerDefault().dress);
}

}  // namespace

namespace {

class DressUpPictureTest : public DressUpTest {
  protected:
    // Asks the base for drawing and then lengthens the frame, which works because nothing has been
    // stepped with it yet. A second is now 10 frames instead of 60.
    DressUpPictureTest() : DressUpTest(true) { frameSeconds = 0.1f; }
    std::string pathOf(const char* name) const {
        const char* folder = std::getenv("ORVANE_PICTURES");
        // The folder from the environment gets a slash added; the harness's own folder is used as
        // it comes and has to end in one already.
        return (folder ? std::string(folder) + "/" : harness.writableFolder()) + name;
    }
    // The frame's colour at a design point (frame size = design size).
    engine::Color4B pixelAt(const engine::Vec2& point) const {
        engine::RefPtr<engine::Image> screen = harness.readScreen();
        // Without a picture the result is a default colour, so a failed read does not crash the
        // test.
        if (!screen) return {};
        int x = static_cast<int>(point.x);
        // Design points count upwards from the bottom and image rows downwards from the top, so y
        // is turned over: y = 0 is the last row, height - 1. The point must lie on the screen,
        // since the index is not checked.
        int y = screen->getHeight() - 1 - static_cast<int>(point.y);
        // Four bytes for each pixel, row after row. The row product is worked out in size_t so
        // that a large picture cannot overflow an int.
        const uint8_t* p = screen->getData() + (static_cast<std::size_t>(y) * screen->getWidth() + x) * 4;
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    }
};

// Writes $ORVANE_PICTURES/p006_*.png (the test's own folder without it) at each step of a
// play-through, for a person to look at; the pixels it checks show that each step drew.
TEST_F(DressUpPictureTest, EachStepOfAPlayThroughDrawsTheSceneAsItChanges) {
    P006* scene = enter();
    ASSERT_TRUE(scene);
    // Draws a fresh frame before it is read or saved, so that the picture shows the settled state.
    harness.step();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p006_1_start.png")));
    // The screen point is kept, not the node: the first level slides away when the page opens, and
    // the comparison needs the same spot before and after.
    engine::Vec2 dressup = centreOf(node("dressup"));
    engine::Color4B closed = pixelAt(dressup);

    open("dressup");
    harness.step();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p006_2_dressup_open.png")));
    // Any difference will do, as the test is about the screen having changed there and not about a
    // certain colour.
    EXPECT_NE(pixelAt(dressup), closed) << "the second level covers where the first was";

    openTab("dress");
    tapItem("dress", "003");
    // Gives the put-on effects time to show and the model time to settle before the picture is
    // taken.
    stepSeconds(0.5f);
    harness.step();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p006_3_dress.png")));
    openTab("waist");
    tapItem("waist", "002");
    stepSeconds(0.5f);
    harness.step();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p006_4_waist.png")));

    // The back button first, since the jewellery button belongs to the level that the clothes page
    // has replaced.
    tap(node("back01"));
    open("jewelry");
    tapItem("tiara", "004");
    stepSeconds(0.5f);
    harness.step();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p006_5_tiara_closeup.png")));
    openTab("mask");
    harness.step();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p006_6_mask_list.png")));
    // No prop has been unlocked in this test, so the last picture shows the list with its lock
    // marks.
    openTab("prop");
    harness.step();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p006_7_props_locked.png")));
}

}  // namespace

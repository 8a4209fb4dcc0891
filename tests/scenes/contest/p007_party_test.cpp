// The party played as the game enters it: through the scene switch, on the real content
// pack, with touches on the virtual clock.
#include "scenes/contest/p007_party/p007_party.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/settings_store.h"
#include "engine/render/image.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/testing/content_check.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "game/records/partner_info.h"
#include "scenes/scene_test_support.h"
#include "scenes/styling/p006_dressup/p006.h"
#include "shell/config/config_language_setting.h"
#include "shell/loading.h"
#include "shell/p_loader.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

using engine::Vec2;

constexpr const char* kButtonSound = "sound/button.mp3";
// Matched as a substring of the miss message. The closing quote is part of it, so a longer key
// that merely starts with these letters does not pass.
constexpr const char* kSilentGreeting = "sound key \"P010:male01NoVO\"";
// The level experience at which each level begins.
constexpr int kLevelStart[] = {0, 200, 600, 1400};


// Takes the middle in the node's own coordinates and converts it to world space, which is where
// touches land. The result holds for the moment of the call: once the hall scrolls or the partner
// moves, it has to be worked out again.
Vec2 worldCentre(engine::Node* node) {
    engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

class PartyTest : public scenetest::LaunchedGameTest {
  protected:
    // The options are a parameter so that a derived fixture can run the same set-up with a
    // different harness.
    explicit PartyTest(const engine::testing::Harness::Options& options = scenetest::quietOptions())
        : LaunchedGameTest(options) {
        // Stars and level are set after initAllData, so whatever that call fills in, the tests
        // start from ten stars and level 4. With those, all four partners are open and the stars
        // prompt stays away unless a test lowers a value.
        harness.runEmptyScene();
        ZXUtils::start();
        ConfigLanguageSetting::instance()->setCurLanguage(0);
        MUtils::initAllData();
        setStars(10);
        setLevel(4);
        // The English greeting without voice-over has no sound row by decision, and any
        // greeting may draw it: that one key may miss, and nothing else.
        engine::testing::allowContentMisses();
    }
    void TearDown() override {
        // Runs after each test of the fixture. Misses are allowed during the test and judged here,
        // so a missing key fails the test with its own message even if no other check noticed it.
        for (const std::string& miss : engine::testing::contentMisses())
            EXPECT_NE(miss.find(kSilentGreeting), std::string::npos) << miss;
    }

    static engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }
    static void setStars(int stars) {
        // The value goes to both the live static and the settings store, so code that reads either
        // one sees the same number.
        MUtils::s_stars = stars;
        store().setIntegerForKey("stars", stars);
    }
    static void setLevel(int level) {
        // Levels count from 1 and the table from 0: level 3 reads kLevelStart[2], which is 600.
        // The level must be 1 to 4, because the index is not checked.
        MUtils::s_levelEx = kLevelStart[level - 1];
        store().setIntegerForKey("levelEx", MUtils::s_levelEx);
    }

    // Through the switch; returns once the hall has slid to its first page and opened.
    P007* enter() {
        Loading::gotoScene(7, nullptr);
        // Both conditions are needed: the party can already be the running scene while the
        // switch's overlay is still up.
        bool shown =
            harness.stepUntil([this] { return running<P007>() && !Loading::getRunningOverlay(); }, 1200);
        EXPECT_TRUE(shown) << "the switch did not show the party";
        party = running<P007>();
        // A null return lets the caller's ASSERT_TRUE(enter()) end the test before anything uses
        // party.
        if (!party) return nullptr;
        // The scroll layer stays disabled during the opening slide, and a partner tapped in that
        // time is not chosen. Waiting here lets tests tap as soon as enter() returns.
        harness.stepUntil([this] { return party->getHallScroll()->isEnabled(); }, 300);
        return party;
    }

    // This and the two lookups below go through party, so they can be used once a test has entered
    // the scene.
    ZXLayerJson* layout() const { return party->getSceneJson(); }
    engine::Label* label(const std::string& name) const { return layout()->getSubLabel(name); }
    engine::Node* node(const std::string& name) const { return layout()->getSubNode(name); }

    // A settle time of 0 lets a test look at what the touch itself caused, before timers or
    // animations move on. The assertion leaves this helper alone when the target is null; the
    // calling test carries on with a recorded failure.
    void tap(engine::Node* target, float settle = 0.1f) {
        ASSERT_TRUE(target);
        harness.tap(worldCentre(target));
        stepSeconds(settle);
    }
    void tapAt(const Vec2& world, float settle = 0.1f) {
        harness.tap(world);
        stepSeconds(settle);
    }

    // Scrolls the hall as a drag would, so that the partner stands on the screen.
    void bringIntoView(int number) {
        ZXScrollLayer* scroll = party->getHallScroll();
        ZXLayer* partner = party->getPartner(number);
        // The distance from the partner's centre to the middle of the window, added to the scroll
        // position. With a window 640 wide and a partner centred at 900, the offset is 320 - 900 =
        // -580, so a scroll at 0 goes to -580. The clamp keeps the hall inside its ends, so a
        // partner near an edge may stand off the middle.
        float offset = engine::Director::getInstance()->getWinSize().width / 2 - worldCentre(partner).x;
        float x =
            std::clamp(scroll->getPositionX() + offset, scroll->getMinPosition(), scroll->getMaxPosition());
        scroll->setPositionX(x);
    }
    void tapPartner(int number, float settle = 0.1f) {
        bringIntoView(number);
        tap(party->getPartner(number), settle);
    }
    // A point of the hall below the first partner's feet, clear of every button.
    Vec2 emptyHallSpot() {
        // Scrolls the hall as a side effect, even while a partner is chosen. The spot is measured
        // after that scroll, so it fits the hall as it stands when the tap follows.
        bringIntoView(1);
        ZXLayer* first = party->getPartner(1);
        Vec2 bottom = first->convertToWorldSpace(Vec2(first->getContentSize().width / 2, 0));
        // From the middle of the first partner's lower edge, 80 units further down in world space.
        return bottom - Vec2(0, 80);
    }
    // Tapped until the talk reaches "003", where the show and dress buttons show.
    void talkToTheEnd() {
        // Needs a chosen partner. From "001" the first tap skips the greeting to "002" and the
        // second skips the theme to "003". Had the greeting already ended by itself, the second
        // tap would change nothing, as "003" is the last step.
        tap(party->getDialog());
        tap(party->getDialog());
        ASSERT_EQ(party->getTalkStep(), "003");
    }

    // The prompts open over the scene (on the engine scene or on the party).
    std::vector<QVModalDialog*> prompts() const {
        // Looks at the direct children of both parents and keeps the dialogs that are showing, so
        // one that is closed but still attached does not count. Requires party to be set.
        std::vector<QVModalDialog*> found;
        for (engine::Node* parent : std::vector<engine::Node*>{harness.director()->getRunningScene(), party})
            for (engine::Node* child : parent->getChildren())
                if (auto* dialog = dynamic_cast<QVModalDialog*>(child))
                    if (dialog->isShowing()) found.push_back(dialog);
        return found;
    }
    // As the player does: "no" (the prompts' left button) closes each.
    void closePrompts() {
        // The loop runs over the list prompts() returned, a separate vector, so dialogs that close
        // on the way do not disturb it. The full second after each tap gives the dialog time to go
        // before the final check.
        for (QVModalDialog* dialog : prompts()) {
            auto* content = dynamic_cast<ZXLayerJson*>(dialog->getContent());
            ASSERT_NE(content, nullptr);
            tap(content->getSubNode("no"), 1.0f);
        }
        EXPECT_TRUE(prompts().empty()) << "closed";
    }

    // Counts the recorded events that match both kind and file. Without a headless sink the answer
    // is 0, the same as when nothing happened.
    static int eventsOf(engine::AudioEventKind kind, const std::string& file) {
        int count = 0;
        if (engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink())
            for (const auto& event : sink->getEvents())
                count += event.kind == kind && event.file == file;
        return count;
    }

    // A plain pointer to the running scene, set by enter() or by the test itself. Once a switch
    // has left the party it must not be used until the next enter() replaces it.
    P007* party = nullptr;
};

// ---- the talk's keys

TEST(PartyRules, TheTalkKeysFollowTheGreetingTheTaskAndTheLanguage) {
    // The language matters for the first greeting's sound and not for its text: index 0 gives the
    // NoVO key in language 0 and the voiced key in language 2. Indexes outside 0 and 1 give empty
    // keys for both.
    struct Greeting {
        int index;
        int language;
        const char* sound;
        const char* text;
    } greetings[] = {
        {0, 0, "P010:male01NoVO", "npc:talk001"},  // English: the first greeting has no voice-over
        {0, 2, "P010:male01", "npc:talk001"},
        {1, 0, "P010:male02", "npc:talk002"},
        {1, 5, "P010:male02", "npc:talk002"},
        {-1, 0, "", ""},
        {2, 0, "", ""},
    };
    for (const Greeting& g : greetings) {
        EXPECT_EQ(P007::greetingSoundKey(g.index, g.language), g.sound) << g.index << " " << g.language;
        EXPECT_EQ(P007::greetingTextKey(g.index), g.text) << g.index;
    }
    // The sound and text numbers are the task plus 2, so task 1 maps to male03 and talk003. Tasks
    // 0 and 4 lie just outside the range and give empty keys.
    struct Theme {
        int task;
        const char* sound;
        const char* text;
    } themes[] = {
        {1, "P010:male03", "npc:talk003"},
        {2, "P010:male04", "npc:talk004"},
        {3, "P010:male05", "npc:talk005"},
        {0, "", ""},
        {4, "", ""},
    };
    for (const Theme& t : themes) {
        EXPECT_EQ(P007::themeSoundKey(t.task), t.sound) << t.task;
        EXPECT_EQ(P007::themeTextKey(t.task), t.text) << t.task;
    }
}

TEST(PartyRules, APartnerNumberIsTheLayerNameWithoutPartner) {
    // Anything that is not the prefix followed by a short number gives 0: another prefix, no
    // digits, a letter among them, or too many digits. 0 is also what getChosenPartner() returns
    // when nobody is chosen, so it cannot stand for a real partner.
    struct Case {
        const char* name;
        int number;
    } cases[] = {{"partner001", 1}, {"partner003", 3}, {"partner004", 4}, {"partner", 0},
                 {"boy003", 0},     {"partnerx1", 0},  {"", 0},           {"partner12345", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(P007::getPartnerNumber(c.name), c.number) << c.name;
}

// ---- the hall

TEST_F(PartyTest, TheHallOpensAtItsLastPageSlidesToTheFirstAndShowsEveryPartnerAsHisRecordSays) {
    // enter() is not used here because it returns after the slide, and this test has to see the
    // hall before and during it.
    Loading::gotoScene(7, nullptr);
    ASSERT_TRUE(harness.stepUntil([this] { return running<P007>() != nullptr; }, 1200));
    party = running<P007>();
    ZXScrollLayer* scroll = party->getHallScroll();
    ASSERT_NE(scroll, nullptr);
    // Read as soon as the party is running, before the steps below give the hall time to slide.
    EXPECT_FLOAT_EQ(scroll->getPositionX(), scroll->getLastPagePosition().x);
    EXPECT_NE(scroll->getLastPagePosition().x, scroll->getFirstPagePosition().x)
        << "the hall is wider than a page";

    harness.stepUntil([this] { return !Loading::getRunningOverlay(); }, 1200);
    stepSeconds(0.2f);
    EXPECT_FALSE(scroll->isEnabled()) << "closed while it slides";
    // Tapped directly and not through tapPartner, whose bringIntoView would set the scroll
    // position and disturb the slide under test.
    harness.tap(worldCentre(party->getPartner(4)));
    stepSeconds(0.1f);
    EXPECT_EQ(party->getChosenPartner(), 0) << "no partner is chosen while the hall slides";
    // Together with the 0.2 and 0.1 seconds above, the slide has about 1.8 seconds after the
    // overlay goes to reach the first page.
    stepSeconds(1.5f);
    EXPECT_TRUE(scroll->isEnabled());
    EXPECT_FLOAT_EQ(scroll->getPositionX(), scroll->getFirstPagePosition().x);

    for (int number = 1; number <= P007::kPartnerCount; ++number) {
        SCOPED_TRACE(number);
        const PartnerInfo* info = MUtils::getPartnerInfo(number);
        ZXSkeletonAnimation* boy = party->getHall()->getSubSkeleton(ZXUtils::stringAddInt("boy", number, 3));
        ASSERT_NE(boy, nullptr);
        // The skeleton hangs under the partner's layer, so it moves, scales and hides with him
        // when he is chosen.
        EXPECT_EQ(boy->getParent(), party->getPartner(number));
        EXPECT_EQ(boy->getSkeletonDataFile(), info->skeleton + ".json");
        EXPECT_EQ(boy->getPosition(), Vec2(info->x, info->y));
        EXPECT_FLOAT_EQ(boy->getScaleX(), info->scale);
        EXPECT_EQ(boy->getAnimationName(), "aniIdle");
        EXPECT_TRUE(boy->isAnimationLoop());
    }
    // The layout's fourth boy is another skeleton: the record's took his place, name and z.
    EXPECT_EQ(party->getPartner(4)->getChildrenCount(), 3u);

    // Other children of the background are passed over by the cast; the particle systems among
    // them must be in relative mode.
    for (engine::Node* light : party->getHall()->getSubNode("bg001")->getChildren())
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(light)) {
            EXPECT_EQ(particles->getPositionType(), engine::ParticleSystem::PositionType::RELATIVE);
        }

    EXPECT_FALSE(party->getDialog()->isVisible());
    EXPECT_EQ(party->getShowButton()->getTag(), P007::kShowButtonTag);
    EXPECT_EQ(party->getDressButton()->getTag(), P007::kDressButtonTag);
    EXPECT_EQ(label("text2")->getString(), MUtils::getMessageByKey("Button:goshow"));
    EXPECT_EQ(label("text3")->getString(), MUtils::getMessageByKey("Button:godress"));
}

TEST_F(PartyTest, APartnerCanBeChosenFromHisLevelOnAndOtherwiseTheCharmsPromptShows) {
    // Goes through all sixteen pairs of level and partner. At level 2, for example, partners 1 and
    // 2 start their talk while 3 and 4 bring up the prompt and stay as they were. The scene is
    // entered again for each level.
    for (int level = 1; level <= 4; ++level) {
        setLevel(level);
        ASSERT_TRUE(enter());
        for (int number = 1; number <= P007::kPartnerCount; ++number) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", partner " << number);
            ZXLayer* partner = party->getPartner(number);
            Vec2 home = partner->getPosition();
            tapPartner(number, 0.7f);
            if (number <= level) {
                EXPECT_EQ(party->getChosenPartner(), number);
                EXPECT_EQ(party->getTalkStep(), "001");
                EXPECT_TRUE(prompts().empty());
                EXPECT_NE(partner->getPosition(), home);
                // The partner must be put back before the next round, because the others are
                // hidden and disabled while one is chosen.
                tapAt(emptyHallSpot(), 0.4f);
                EXPECT_EQ(party->getChosenPartner(), 0);
            } else {
                EXPECT_EQ(prompts().size(), 1u) << "the charms prompt";
                EXPECT_EQ(party->getChosenPartner(), 0);
                EXPECT_EQ(party->getTalkStep(), "");
                // A refused partner must not have started to step forward: place and scale are
                // compared after 0.7 seconds, when a chosen one has already moved.
                EXPECT_EQ(partner->getPosition(), home);
                EXPECT_FLOAT_EQ(partner->getScaleX(), 1.0f);
                closePrompts();
            }
        }
    }
}

TEST_F(PartyTest, TheChosenPartnerStepsForwardAndAHallTapPutsHimBackAmongTheOthers) {
    ASSERT_TRUE(enter());
    ZXLayer* chosen = party->getPartner(2);
    Vec2 home = chosen->getPosition();
    int homeZ = chosen->getLocalZOrder();
    tapPartner(2, 0.7f);

    engine::Size window = harness.director()->getWinSize();
    // The partner's position is relative to his parent, so the target point, 100 units below the
    // window's centre, is converted into that space. This has to come after the tap, since
    // tapPartner may scroll the hall and change the conversion.
    Vec2 middle = chosen->getParent()->convertToNodeSpace(Vec2(window.width / 2, window.height / 2 - 100));
    EXPECT_NEAR(chosen->getPositionX(), middle.x, 0.5f);
    EXPECT_NEAR(chosen->getPositionY(), middle.y, 0.5f);
    EXPECT_FLOAT_EQ(chosen->getScaleX(), P007::kChosenScale);
    EXPECT_EQ(chosen->getLocalZOrder(), P007::kChosenZ);
    EXPECT_FALSE(chosen->isEnabled());
    EXPECT_FALSE(chosen->getChildByName("lvFrame")->isVisible());
    EXPECT_FALSE(chosen->getChildByName("lv002")->isVisible());
    for (int other : {1, 3, 4}) {
        EXPECT_FALSE(party->getPartner(other)->isVisible()) << other;
        EXPECT_FALSE(party->getPartner(other)->isEnabled()) << other;
    }
    EXPECT_TRUE(party->getDialog()->isVisible());
    EXPECT_EQ(label("partnerName")->getString(), MUtils::getMessageByKey("npc:name002"));

    tapAt(emptyHallSpot(), 0.4f);
    EXPECT_EQ(party->getChosenPartner(), 0);
    // Home is also in the parent's coordinates, so it compares exactly even though emptyHallSpot
    // has scrolled the hall in between.
    EXPECT_EQ(chosen->getPosition(), home);
    EXPECT_FLOAT_EQ(chosen->getScaleX(), 1.0f);
    EXPECT_EQ(chosen->getLocalZOrder(), homeZ);
    EXPECT_TRUE(chosen->isEnabled());
    EXPECT_TRUE(chosen->getChildByName("lvFrame")->isVisible());
    EXPECT_TRUE(chosen->getChildByName("lv002")->isVisible());
    for (int other : {1, 3, 4}) {
        ZXLayer* partner = party->getPartner(other);
        EXPECT_TRUE(partner->isVisible()) << other;
        EXPECT_TRUE(partner->isEnabled()) << other;
        // Being visible is not enough: a fade back in that stopped halfway would leave the others
        // partly transparent.
        EXPECT_EQ(partner->getOpacity(), 255) << other;
    }
    EXPECT_FALSE(party->getDialog()->isVisible());
    EXPECT_EQ(party->getTalkStep(), "");

    // The hall works again: another partner can be chosen.
    tapPartner(3, 0.7f);
    EXPECT_EQ(party->getChosenPartner(), 3);
}

// ---- the talk

TEST_F(PartyTest, TwoGreetingsInARowNeverUseTheSameText) {
    ASSERT_TRUE(enter());
    std::vector<std::string> greetings;
    // Six rounds give five neighbouring pairs. With two texts the greetings must strictly
    // alternate; independent even picks would do so by luck once in 32 runs.
    for (int round = 0; round < 6; ++round) {
        tapPartner(1, 0.6f);
        ASSERT_EQ(party->getTalkStep(), "001");
        greetings.push_back(label("text1")->getString());
        EXPECT_TRUE(label("text1")->isVisible());
        EXPECT_FALSE(label("theme")->isVisible());
        tapAt(emptyHallSpot(), 0.4f);
    }
    const std::string first = MUtils::getMessageByKey("npc:talk001");
    const std::string second = MUtils::getMessageByKey("npc:talk002");
    for (std::size_t i = 0; i < greetings.size(); ++i) {
        EXPECT_TRUE(greetings[i] == first || greetings[i] == second) << greetings[i];
        if (i > 0) {
            EXPECT_NE(greetings[i], greetings[i - 1]) << "greeting " << i;
        }
    }
}

TEST_F(PartyTest, InEnglishTheFirstGreetingHasNoVoiceAndWaitsItsMinimumTimeTheSecondIsVoiced) {
    struct Case {
        int lastGreeting;  // the index the greeting must differ from
        const char* key;
        const char* file;  // "" when nothing sounds
        // The two times enclose the change of step, counted from the touch. The silent greeting
        // must still be on at 4.8 seconds and gone by 5.3; the voiced one must still be on at 0.5
        // and gone by 2.0.
        float stillGreeting;
        float onTheme;
    } cases[] = {
        {1, "P010:male01NoVO", "", 4.8f, 5.3f},
        {0, "P010:male02", "sound/male02.mp3", 0.5f, 2.0f},
    };
    ASSERT_TRUE(enter());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // There are two greetings and the same one may not come twice in a row, so setting the
        // last index settles the next: 1 forces index 0, and 0 forces index 1.
        P007::s_lastGreetingIndex = c.lastGreeting;
        clearSounds();
        // No settle time, so that the waits below are measured from the touch.
        tapPartner(1, 0);
        EXPECT_EQ(party->getFirstTalkSound(), c.key);
        EXPECT_EQ(plays("sound/male01.mp3"), 0);
        if (*c.file) {
            EXPECT_EQ(plays(c.file), 1);
        }
        stepSeconds(c.stillGreeting);
        EXPECT_EQ(party->getTalkStep(), "001");
        // Steps just the remainder, 0.5 seconds in the first case, to reach onTheme in total.
        stepSeconds(c.onTheme - c.stillGreeting);
        EXPECT_EQ(party->getTalkStep(), "002");
        EXPECT_EQ(party->getSecondTalkSound(), P007::themeSoundKey(MUtils::getCurrentTask()));
        EXPECT_TRUE(label("theme")->isVisible());
        EXPECT_FALSE(label("text1")->isVisible());
        tapAt(emptyHallSpot(), 0.4f);
    }
    // Shows that the miss TearDown lets through did occur, so the silent case went through the key
    // lookup and was not skipped.
    EXPECT_FALSE(engine::testing::contentMisses().empty()) << "the silent key was looked up";
}

TEST_F(PartyTest, TappingTheDialogSkipsEachStepAtOnceStopsItsSoundAndNoLateEndReplaysOne) {
    struct Case {
        int lastGreeting;
        const char* greetingFile;
    } cases[] = {{1, ""}, {0, "sound/male02.mp3"}};
    ASSERT_TRUE(enter());
    // The file number is the task plus 2, as with the theme keys: task 1 plays sound/male03.mp3.
    const std::string themeFile = "sound/male0" + std::to_string(MUtils::getCurrentTask() + 2) + ".mp3";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastGreeting);
        P007::s_lastGreetingIndex = c.lastGreeting;
        clearSounds();
        tapPartner(1, 0.2f);
        ASSERT_EQ(party->getTalkStep(), "001");

        // The step and the sounds are checked with no time passed, so the change has to come from
        // the tap and not from the greeting running out.
        tap(party->getDialog(), 0);
        EXPECT_EQ(party->getTalkStep(), "002") << "skipped at once";
        EXPECT_EQ(plays(kButtonSound), 1) << "the ok mark is up";
        // The silent greeting has nothing playing, so a Stop event is expected for the voiced one
        // alone.
        if (*c.greetingFile) {
            EXPECT_EQ(eventsOf(engine::AudioEventKind::Stop, c.greetingFile), 1);
        }
        EXPECT_EQ(plays(themeFile), 1);

        stepSeconds(0.2f);
        tap(party->getDialog(), 0);
        EXPECT_EQ(party->getTalkStep(), "003");
        EXPECT_EQ(eventsOf(engine::AudioEventKind::Stop, themeFile), 1);
        EXPECT_FALSE(node("ok_button")->isVisible());
        EXPECT_TRUE(party->getShowButton()->isVisible());
        EXPECT_TRUE(party->getDressButton()->isVisible());

        // Past every sound's end and every minimum wait: nothing plays or moves again.
        clearSounds();
        // Six seconds is longer than the 5.3 by which the silent greeting would have moved on by
        // itself. A sound end or wait left over from a skipped step would show up here as a replay
        // or a changed step.
        stepSeconds(6.0f);
        EXPECT_EQ(party->getTalkStep(), "003");
        EXPECT_TRUE(party->getShowButton()->isVisible());
        EXPECT_EQ(plays(themeFile), 0);
        if (*c.greetingFile) {
            EXPECT_EQ(plays(c.greetingFile), 0);
        }

        tap(party->getDialog(), 0);
        EXPECT_EQ(party->getTalkStep(), "003") << "the last step stays";
        EXPECT_EQ(plays(kButtonSound), 0) << "no ok mark, no sound";
        tapAt(emptyHallSpot(), 0.4f);
    }
}

// ---- the ways out

TEST_F(PartyTest, WithNineStarsBothButtonsShowTheStarsPromptAndTheLookKeepsItsPartner) {
    setStars(9);
    ASSERT_TRUE(enter());
    // Cleared after the scene has opened and before the partner is chosen, so if choosing him or
    // tapping a refused button wrote the look, 0 would have changed.
    MUtils::getModelInfo().partner = 0;
    tapPartner(3, 0.6f);
    talkToTheEnd();
    // Both buttons are tried within one talk. That works because a refused tap leaves the button
    // enabled and the talk at its last step.
    for (ZXLayer* button : {party->getShowButton(), party->getDressButton()}) {
        SCOPED_TRACE(button->getName());
        tap(button, 0.3f);
        EXPECT_EQ(prompts().size(), 1u) << "the stars prompt";
        EXPECT_EQ(switchingTo(), 0);
        EXPECT_EQ(MUtils::getModelInfo().partner, 0);
        EXPECT_TRUE(button->isEnabled());
        closePrompts();
    }
    EXPECT_EQ(analytics("gameIn,P010Match"), 0);
}

TEST_F(PartyTest, WithTenStarsEachButtonWritesThePartnerAndLeavesForItsScene) {
    struct Case {
        const char* button;
        int partner;
        int scene;
        const char* parameter;  // null: none
    } cases[] = {
        {"layer002", 2, GameNumberStage, nullptr},
        {"layer003", 4, GameNumberDressUp, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The partner and the host's recorded calls carry over between rounds, so both are reset;
        // otherwise the second round would count the first one's analytics.
        MUtils::getModelInfo().partner = 0;
        host->clearCalls();
        ASSERT_TRUE(enter());
        tapPartner(c.partner, 0.6f);
        talkToTheEnd();
        // Drops the button sounds made by tapping through the talk, so the one counted below
        // belongs to the way out.
        clearSounds();
        // With no settle time the switch has just begun, and its overlay is still there to be
        // asked for the target scene and the parameter.
        tap(node(c.button), 0);

        EXPECT_EQ(MUtils::getModelInfo().partner, c.partner);
        EXPECT_EQ(plays(kButtonSound), 1);
        // Both buttons are locked at once, so a second tap during the switch cannot start another
        // one.
        EXPECT_FALSE(party->getShowButton()->isEnabled());
        EXPECT_FALSE(party->getDressButton()->isEnabled());
        EXPECT_EQ(analytics("gameIn,P010Match"), 1);
        ASSERT_EQ(switchingTo(), c.scene);
        // The overlay can be dereferenced because the assertion above has already ended the test
        // if no switch to the right scene was running.
        auto* parameter = static_cast<const char*>(Loading::getRunningOverlay()->getParameter());
        if (c.parameter) {
            ASSERT_NE(parameter, nullptr);
            EXPECT_STREQ(parameter, c.parameter);
        } else {
            EXPECT_EQ(parameter, nullptr);
        }

        // From here on the old party is gone and the member pointer is stale, so the checks below
        // ask for the running scene instead.
        ASSERT_TRUE(harness.stepUntil([] { return !Loading::getRunningOverlay(); }, 1200));
        EXPECT_EQ(running<P007>(), nullptr) << "the party has gone";
        if (c.scene == GameNumberDressUp) {
            P006* dressUp = running<P006>();
            ASSERT_NE(dressUp, nullptr);
            // The dress-up scene reached with the parameter "1" must be in its party mode.
            EXPECT_TRUE(dressUp->isPartyMode());
        } else {
            PBase* stage = running<PBase>();
            ASSERT_NE(stage, nullptr);
            EXPECT_EQ(stage->getGameNumber(), GameNumberStage);
        }
    }
}

TEST_F(PartyTest, ThePhotoLeavesTheTalkDialogOutAndPutsItBack) {
    ASSERT_TRUE(enter());
    tapPartner(1, 0.6f);
    ASSERT_TRUE(party->getDialog()->isVisible());
    // The two hooks are called by hand as a pair, without taking a photo.
    party->onSnapshotBefore();
    EXPECT_FALSE(party->getDialog()->isVisible());
    party->onSnapshotAfter();
    EXPECT_TRUE(party->getDialog()->isVisible());

    // The second half covers a dialog that was closed beforehand: the after hook must restore the
    // earlier state and not simply show the dialog.
    tapAt(emptyHallSpot(), 0.4f);
    party->onSnapshotBefore();
    party->onSnapshotAfter();
    EXPECT_FALSE(party->getDialog()->isVisible()) << "a closed dialog stays closed";
}

// Draws the party as a person follows it and writes each moment to $ORVANE_PICTURES (the
// test's own folder without it): the hall, the chosen partner's greeting, his theme, the
// ways on, and the charms prompt of a partner the level does not open yet.
class PartyPicturesTest : public PartyTest {
  protected:
    // Uses the harness's default options in place of the quiet ones the other tests run with.
    PartyPicturesTest() : PartyTest(engine::testing::Harness::Options()) {}

    engine::RefPtr<engine::Image> save(const char* name) {
        const char* folder = std::getenv("ORVANE_PICTURES");
        // The slash is added for the environment's folder and not for the harness's own, which is
        // joined as it comes. With the variable set to /tmp/out, "1_hall" becomes
        // /tmp/out/p007_1_hall.png.
        std::string path =
            (folder ? std::string(folder) + "/" : harness.writableFolder()) + "p007_" + name + ".png";
        EXPECT_TRUE(harness.saveFrameAsPng(path)) << path;
        // The frame is also returned as pixels, so the test can compare moments without reading
        // the files back.
        return harness.readScreen();
    }
    static bool same(engine::Image* a, engine::Image* b) {
        // The lengths are compared before the bytes, so memcmp cannot read past the shorter image.
        // A null image is never the same as another.
        return a && b && a->getDataLen() == b->getDataLen() &&
               std::memcmp(a->getData(), b->getData(), a->getDataLen()) == 0;
    }
};

TEST_F(PartyPicturesTest, TheHallAndTheTalkCanBeFollowedInPictures) {
    // At level 2 partner 2 can be chosen for the talk pictures, while partner 3 is still closed
    // and brings up the charms prompt for the last one.
    setLevel(2);
    ASSERT_TRUE(enter());
    engine::RefPtr<engine::Image> hall = save("1_hall");
    tapPartner(2, 0.7f);
    engine::RefPtr<engine::Image> greeting = save("2_greeting");
    tap(party->getDialog(), 0.3f);
    engine::RefPtr<engine::Image> theme = save("3_theme");
    tap(party->getDialog(), 0.3f);
    engine::RefPtr<engine::Image> waysOn = save("4_ways_on");
    tapAt(emptyHallSpot(), 0.4f);
    tapPartner(3, 0.8f);
    engine::RefPtr<engine::Image> charms = save("5_charms_prompt");

    // Each picture is compared with the one before it, so a step that left the screen unchanged
    // fails here.
    EXPECT_FALSE(same(hall.get(), greeting.get()));
    EXPECT_FALSE(same(greeting.get(), theme.get()));
    EXPECT_FALSE(same(theme.get(), waysOn.get()));
    EXPECT_FALSE(same(waysOn.get(), charms.get()));
}

}  // namespace

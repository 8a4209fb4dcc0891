// The scene base's tips dialogs, random prompts, information dialog, spoken reminder and
// the lock marks on items of the game's own economy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "p_base_services_fixture.h"
#include "shell/config/common_template.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

using gametest::ServiceScene;

class PBaseTipsTest : public gametest::ServiceSceneTest {
  protected:
    // A fixed seed makes picks drawn from the lrand48 family come in the same order on each run,
    // so a failure can be repeated.
    PBaseTipsTest() { srand48(23); }

    // Opens the prompt, clicks "go" and returns where it sent the player.
    int goFrom(QVModalDialog* dialog) {
        // The "go" button leaves its dialog open, so the dialog is removed by hand before the next
        // one is opened. With a null dialog the click fails the expectation and the result is 0,
        // the number for no switch.
        EXPECT_TRUE(click(layoutOf(dialog), "go"));
        if (dialog) dialog->removeFromParent();
        return takeSwitch();
    }
};

TEST_F(PBaseTipsTest, RandomPromptsNeverRepeatTheirPreviousPickAndKeepTheirOwnLists) {
    struct Case {
        const char* name;
        int number;
        std::function<QVModalDialog*(ServiceScene*)> open;
        std::set<int> offered;
    };
    // The level tip alone also offers scene 5. In the dress-up the stars prompt leaves out 6, the
    // scene the player is already in.
    const Case cases[] = {
        {"the level tip in the map",
         GameNumberMap,
         [](ServiceScene* s) { return s->showTips005("P010:tips010", true); },
         {4, 3, 6, 8, 5}},
        {"the star tip in the map",
         GameNumberMap,
         [](ServiceScene* s) { return s->showTips005("P010:tips005", false); },
         {4, 3, 6, 8}},
        {"candies", GameNumberMap, [](ServiceScene* s) { return s->showCharmsNotEnough(); }, {4, 3, 6, 8}},
        {"stars in the dress-up",
         GameNumberDressUp,
         [](ServiceScene* s) { return s->showStarsNotEnough(); },
         {4, 3, 8}},
        {"stars elsewhere",
         GameNumberMap,
         [](ServiceScene* s) { return s->showStarsNotEnough(); },
         {4, 3, 6, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous picks are kept statically in PBase and outlive a scene. Clearing them gives
        // each case a start without a remembered pick.
        PBase::resetState();
        ServiceScene* game = addScene(c.number);
        std::set<int> seen;
        // No scene has the number -1, so the first pick is free and the comparison matters from
        // the second one on.
        int previous = -1;
        // Sixty draws give each number of a list of at most five many chances to appear, which the
        // comparison of the whole set after the loop relies on.
        for (int i = 0; i < 60; ++i) {
            int number = goFrom(c.open(game));
            ASSERT_TRUE(c.offered.count(number)) << number;
            EXPECT_NE(number, previous) << "call " << i;
            seen.insert(number);
            previous = number;
        }
        // Equality works both ways: nothing outside the list was picked, and no offered scene is
        // unreachable, as it would be if the pick left out an end of the list.
        EXPECT_EQ(seen, c.offered);
        game->removeFromParent();
    }
}

TEST_F(PBaseTipsTest, EachPromptKeepsItsOwnPreviousPick) {
    ServiceScene* game = addScene(GameNumberMap);
    int stars = goFrom(game->showStarsNotEnough());
    // Another prompt's picks do not free the stars prompt's last scene.
    for (int i = 0; i < 20; ++i)
        goFrom(game->showCharmsNotEnough());
    // If the prompts shared one remembered pick, the candies prompt would have overwritten it
    // twenty times by now, and the stars prompt could return to the same scene.
    EXPECT_NE(goFrom(game->showStarsNotEnough()), stars);
}

TEST_F(PBaseTipsTest, TheStarsPromptNamesThePickedScene) {
    const std::map<int, std::string> texts = {
        {4, "P010:tips001"}, {3, "P010:tips003"}, {6, "P010:tips004"}, {8, "P010:tips002"}};
    ServiceScene* game = addScene(GameNumberMap);
    for (int i = 0; i < 12; ++i) {
        QVModalDialog* dialog = game->showStarsNotEnough();
        ZXLayerJson* layout = layoutOf(dialog);
        ASSERT_NE(layout, nullptr);
        // The text is copied before goFrom(), which removes the dialog and with it the label. Only
        // after the click is the picked scene known, so the comparison has to come last.
        std::string shown = layout->getSubLabel("msg")->getString();
        int number = goFrom(dialog);
        EXPECT_EQ(shown, MUtils::getMessageByKey(texts.at(number))) << number;
    }
}

TEST_F(PBaseTipsTest, NotEnoughIsAOneButtonMessageInMiniGamesAndInTheTrainingWithTheFlag) {
    struct Case {
        int number;
        bool flag;
        bool oneButton;
    };
    // Scenes 3, 4, 6 and 8 get the one-button message and the map, 15, gets the prompt with a
    // choice. In scene 5 the flag decides: with it one button, without it the prompt.
    const Case cases[] = {{3, false, true}, {4, true, true},   {6, false, true},  {8, false, true},
                          {5, true, true},  {5, false, false}, {15, true, false}, {15, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + (c.flag ? " with" : " without") + " the flag");
        ServiceScene* game = addScene(c.number);
        ZXLayerJson* layout = layoutOf(game->showTips005("P010:tips005", c.flag));
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->getJsonFileName(),
                  c.oneButton ? "game/json/publicTips002.json" : "game/json/publicTips001.json");
        // The layout differs between the two forms but the message does not: the text passed in is
        // shown in both.
        EXPECT_EQ(layout->getSubLabel("msg")->getString(), MUtils::getMessageByKey("P010:tips005"));
        game->removeFromParent();
    }
}

TEST_F(PBaseTipsTest, TheQuestionsGoButtonStaysOpenAndTheBackKeyActsAsNo) {
    ServiceScene* game = addScene(GameNumberMap);
    int calls = 0;
    QVModalDialog* dialog = game->showTips002("P010:tips009", "no", "yes", [&] { ++calls; });
    // A weak reference does not keep the dialog alive and turns null when it is freed. The plain
    // pointer could not be used to ask whether the dialog is gone.
    engine::WeakRef<QVModalDialog> open(dialog);
    ZXLayerJson* layout = layoutOf(dialog);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getSubButton("go")->getTitleControl()->getString(),
              MUtils::getMessageByKey("Button:yes"));
    stepSeconds(1);
    // Sounds are counted from the start of the audio log, so the number before the tap is kept and
    // one more is expected after it.
    int buttonSounds = playsOf("Common:button");
    ASSERT_TRUE(click(layout, "go"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(playsOf("Common:button") - buttonSounds, 1);
    stepSeconds(1);
    // The check comes a second after the tap, so a dialog that was merely slow to close would be
    // noticed too.
    EXPECT_TRUE(dialog->isShown()) << "go leaves the question open";

    int closeSounds = playsOf("Common:close");
    harness.advanceClock(1000);
    harness.pressBack();
    stepSeconds(1);
    EXPECT_EQ(open.get(), nullptr) << "the back key closes it as \"no\" does";
    // Still one call: the back key must not run the "go" callback on its way out.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(playsOf("Common:close") - closeSounds, 1);

    // With close-first the dialog closes before the callback runs.
    bool openAtCall = true;
    // Declared before the call because the callback captures it by reference. It is still null
    // while the dialog is being built and has its value by the time the button is clicked.
    QVModalDialog* second = nullptr;
    second = game->showTips002(
        "P010:tips009", "no", "yes", [&] { openAtCall = second->getContent()->isEnabled(); }, true, true);
    stepSeconds(1);
    ASSERT_TRUE(click(layoutOf(second), "go"));
    EXPECT_FALSE(openAtCall);
}

TEST_F(PBaseTipsTest, TheChoiceDialogReportsTheChosenTitleAndStaysOpen) {
    ServiceScene* game = addScene(GameNumberMap);
    std::vector<std::string> chosen;
    QVModalDialog* dialog = game->showTips003("P010:tips009", "no", "yes",
                                              [&](const std::string& key) { chosen.push_back(key); });
    // The first click must not close the dialog, or the second would have nothing to press. The
    // callback receives the title key and not the node's name, so the click on "go" is reported as
    // "yes".
    ASSERT_TRUE(click(layoutOf(dialog), "no"));
    ASSERT_TRUE(click(layoutOf(dialog), "go"));
    stepSeconds(1);
    EXPECT_EQ(chosen, (std::vector<std::string>{"no", "yes"}));
    EXPECT_TRUE(dialog->isShown());
}

TEST_F(PBaseTipsTest, TheItemPromptShowsAPictureWithItsBackingOrTwoSkeletonsSharingOneOffset) {
    ServiceScene* game = addScene(GameNumberMysteryHouse);
    int diyshow = playsOf("Common:diyshow");
    // One string carries two comma-separated paths. Here both are pictures, so the icon is used
    // and the places for skeletons stay hidden; further down two skeleton files take the other
    // way.
    QVModalDialog* dialog = game->showTips004("game/ui/lock/mystery.png,game/ui/lock/hair.png",
                                              engine::Vec2(10, 5), "no", "go", [] {});
    ZXLayerJson* layout = layoutOf(dialog);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(playsOf("Common:diyshow") - diyshow, 1);
    EXPECT_EQ(layout->getSubLabel("title")->getString(), MUtils::getMessageByKey("msg:mysterytip"));
    auto* icon = layout->getSubSprite("icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getPosition(), engine::Vec2(310, 345));
    ASSERT_EQ(icon->getChildrenCount(), 1u) << "the backing picture";
    // The negative order puts the backing behind the icon although it is the icon's child.
    EXPECT_EQ(icon->getChildren().at(0)->getLocalZOrder(), -1);
    EXPECT_FALSE(layout->getSubNode("ani_up")->isVisible());
    stepSeconds(0.25f);
    // A quarter of a second at one turn a second makes 90 degrees. The tolerance of 2 allows for
    // the steps of the frame time.
    EXPECT_NEAR(layout->getSubNode("light")->getRotation(), 90, 2) << "a full turn a second";
    dialog->removeFromParent();

    const std::string skeleton = "game/skeletons/welcome/title.json";
    // The same file is used twice, so both skeletons have the same box. Any difference between
    // their shifts would then come from the placing and not from the artwork.
    dialog = game->showTips004(skeleton + "," + skeleton, engine::Vec2(), "no", "go", [] {});
    layout = layoutOf(dialog);
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(layout->getSubSprite("icon")->isVisible());
    std::vector<ZXSkeletonAnimation*> skeletons;
    // The skeletons are added beside the placeholders and not inside them, so the search runs over
    // the parent's children. The checks below take the first found as the upper one and the second
    // as the lower one.
    for (engine::Node* child : layout->getSubNode("ani_up")->getParent()->getChildren())
        if (auto* animation = dynamic_cast<ZXSkeletonAnimation*>(child)) skeletons.push_back(animation);
    ASSERT_EQ(skeletons.size(), 2u);
    engine::Vec2 up = layout->getSubNode("ani_up")->getPosition();
    engine::Vec2 down = layout->getSubNode("ani_down")->getPosition();
    // The same offset moves both away from their places.
    EXPECT_EQ(skeletons[0]->getPosition() - up, skeletons[1]->getPosition() - down);
    EXPECT_NE(skeletons[0]->getPosition(), up) << "the title's box is not centred on its origin";
    EXPECT_FLOAT_EQ(skeletons[0]->getScale(), 0.5f);

    // In the mask scene it asks for a mask; "no" closes and stops the sparkle.
    ServiceScene* mask = addScene(GameNumberMask);
    // This form takes a finished node instead of paths, and its callback receives the key of the
    // chosen button. The node itself goes into the dialog, beside the layout's icon.
    engine::Sprite* ready = ZXSprite::create("game/ui/lock/hair.png");
    std::vector<std::string> chosen;
    dialog = mask->showTips004(ready, "no", "go", [&](const std::string& key) { chosen.push_back(key); });
    layout = layoutOf(dialog);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getSubLabel("title")->getString(), MUtils::getMessageByKey("msg:getmask"));
    EXPECT_EQ(ready->getParent(), layout->getSubNode("icon")->getParent());
    stepSeconds(1);
    ASSERT_TRUE(click(layout, "no"));
    EXPECT_EQ(chosen, std::vector<std::string>{"no"});
    // No time is stepped after the click, so the sound has to stop in the click itself and not
    // when the dialog has finished closing.
    EXPECT_FALSE(Common::sound.isPlaying("Common:diyshow"));
}

TEST_F(PBaseTipsTest, TheInformationDialogShowsItsTextsAndSendsEachChoiceToTheHost) {
    // The answer must be ready before the click on "contact_us", since its text is added to the
    // end of the mail's address text.
    host->answer(HostAction::FeedbackData, "device 7");
    ServiceScene* game = addScene(GameNumberWelcome);
    game->showInfoDialog();
    // The call returns nothing, so the dialog has to be searched for. It hangs on the running
    // scene and not on the game scene, unlike the shop prompts of the locked items.
    QVModalDialog* dialog = lastDialog(scene);
    engine::WeakRef<QVModalDialog> open(dialog);
    ZXLayerJson* layout = layoutOf(dialog);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getSubLabel("infoDialog")->getString(), MUtils::getMessageByKey("info:title"));
    // The caption is a child named "text" of the button's node, so it cannot be had through the
    // layout's own label lookup as the title is.
    auto* contactText =
        dynamic_cast<engine::Label*>(layout->getSubNode("contact_us")->getChildByName("text"));
    ASSERT_NE(contactText, nullptr);
    EXPECT_EQ(contactText->getString(), MUtils::getMessageByKey("info:contact_us"));
    EXPECT_EQ(layout->getSubNode("close")->getTag(), 3103);

    ASSERT_TRUE(click(layout, "contact_us"));
    auto mail = host->lastCall(HostAction::SendEMail);
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(mail->text,
              ConfigDataTemplate<CommonTemplate>::Tem("Google:EMAIL_FEEDBACK")->Value + "device 7");
    ASSERT_TRUE(click(layout, "like_us"));
    EXPECT_TRUE(host->lastCall(HostAction::OpenURL).has_value());
    ASSERT_TRUE(click(layout, "rate_us"));
    auto rate = host->lastCall(HostAction::PromptForRating);
    ASSERT_TRUE(rate.has_value());
    // The rating text may hold more than the store address, so the test asks only that the address
    // occurs in it.
    EXPECT_NE(rate->text.find(ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_STORE_URL")->Value),
              std::string::npos);
    stepSeconds(1);
    ASSERT_TRUE(click(layout, "close"));
    stepSeconds(1);
    // The weak reference is null only once the dialog has been freed, which proves more than that
    // it is hidden.
    EXPECT_EQ(open.get(), nullptr);
}

TEST_F(PBaseTipsTest, TheReminderPlaysOnTheFourthChoiceAndWaitsWhileItsPairPlays) {
    struct Case {
        int number;
        const char* reminder;
        const char* tip;
    };
    const Case cases[] = {{GameNumberMakeup, "P004:change", "P004:makeup_tip"},
                          {GameNumberDressUp, "P006:change", "P006:dress_tip"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ServiceScene* game = addScene(c.number);
        // Three calls must stay silent, which pins the threshold at the fourth: a reminder that
        // came early would still be playing at the check below.
        for (int i = 0; i < 3; ++i)
            game->playRandomSound();
        EXPECT_FALSE(Common::sound.isPlaying(c.reminder));
        game->playRandomSound();
        EXPECT_TRUE(Common::sound.isPlaying(c.reminder)) << "the fourth call";
        // Stopped by hand so that the next check sees a new start and not the rest of this one.
        Common::sound.stop(c.reminder);

        Common::sound.play(c.tip);
        // Five calls take the count past the fourth while the tip is playing. The due reminder is
        // held back but not lost, so the first call after the tip stops plays it without counting
        // to four again.
        for (int i = 0; i < 5; ++i)
            game->playRandomSound();
        EXPECT_FALSE(Common::sound.isPlaying(c.reminder)) << "not over the tip";
        Common::sound.stop(c.tip);
        game->playRandomSound();
        EXPECT_TRUE(Common::sound.isPlaying(c.reminder)) << "the next free call";
        Common::sound.stop(c.reminder);
        game->removeFromParent();
    }
    // Eight calls would be enough for two reminders in the other scenes; this scene has none, so
    // both sounds must stay silent.
    ServiceScene* other = addScene(GameNumberHair);
    for (int i = 0; i < 8; ++i)
        other->playRandomSound();
    EXPECT_FALSE(Common::sound.isPlaying("P004:change"));
    EXPECT_FALSE(Common::sound.isPlaying("P006:change"));
}

TEST(PBaseLockIdTest, TheItemIdIsANonZeroNumberNameElseZeroAndItsLastTwoCharacters) {
    // "12" and "007" are non-zero numbers and are kept as written, zeros included. The rest
    // becomes "0" plus the last two characters: "item07" gives "007", "00" gives "000" because its
    // value is zero, and names shorter than two characters give what they have, so "x" becomes
    // "0x" and an empty name "0".
    const std::pair<const char*, const char*> cases[] = {{"12", "12"},  {"007", "007"}, {"item07", "007"},
                                                         {"00", "000"}, {"ab", "0ab"},  {"x", "0x"},
                                                         {"", "0"}};
    // getLockItemId() is static and works on the name alone, so this test needs no scene or
    // harness.
    for (const auto& [name, id] : cases)
        EXPECT_EQ(PBase::getLockItemId(name), id) << name;
}

class PBaseLockTest : public gametest::ServiceSceneTest {
  protected:
    ZXSprite* item(const std::string& name) {
        // The picture only gives the node a size. The name is what ties it to the player's goods:
        // "item07" leads to the lock entry "prop:007", and a custom hair is named by its key.
        ZXSprite* sprite = ZXSprite::create("game/ui/lock/hair.png");
        sprite->setName(name);
        game->addChild(sprite);
        return sprite;
    }
    // A custom hair the player does not own yet.
    static DiyHairInfo& lockedHair() {
        // Returns a reference into the shared list, so a test can make the hair owned through it.
        // It should be fetched after MUtils::initAllData(), because setting up the data anew can
        // replace the entries.
        for (DiyHairInfo& hair : MUtils::s_diyHairs)
            if (!hair.unlocked) return hair;
        // Records the failure and still returns an entry, as the function has to return a
        // reference. With an empty list at(0) throws.
        ADD_FAILURE() << "every custom hair is owned";
        return MUtils::s_diyHairs.at(0);
    }
    // Initialised after the base fixture's constructor, so the running scene and the bar's layout
    // path are ready when the scene is created.
    ServiceScene* game = addScene(GameNumberDressUp);
};

TEST_F(PBaseLockTest, ItemsShowALockUntilOwnedAndThenANewBadgeOnce) {
    struct Case {
        const char* kind;
        bool owned;
        bool isNew;
        bool lock;
        bool badge;
    };
    // A lock hides the new badge: an item not yet owned shows the lock even when it is marked new.
    // The kind "hat" is none that the refresh knows, so its items stay locked whatever else is
    // set.
    const Case cases[] = {
        {"prop", false, false, true, false}, {"prop", false, true, true, false},
        {"prop", true, false, false, false}, {"prop", true, true, false, true},
        {"diy", false, true, true, false},   {"diy", true, true, false, true},
        {"hat", true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.owned ? " owned" : " not owned") + (c.isNew ? ", new" : ""));
        // Ownership and new marks live in MUtils and would carry over from case to case. The reset
        // has to come first and the set-up second, since the reset clears what the set-up loads.
        MUtils::resetState();
        MUtils::initAllData();
        // Props have a mark for each item, while all custom hairs share the one key "diy".
        std::string key = std::string(c.kind) == "diy" ? "diy" : std::string("prop:") + "007";
        MUtils::setNewSprite(key, c.isNew);
        DiyHairInfo& hair = lockedHair();
        ZXSprite* node = item(std::string(c.kind) == "diy" ? hair.key : "item07");
        game->setLockInfo(node, std::string("dressup:") + c.kind, true);
        game->refreshLock(false, false);
        // Checked before ownership is granted, so the owned cases also show that a later refresh
        // takes an existing lock away.
        EXPECT_TRUE(game->isLocked(node)) << "not owned yet";
        if (c.owned) {
            if (std::string(c.kind) == "prop") MUtils::getOtherLockItem("prop:007")->unlocked = true;
            if (std::string(c.kind) == "diy") hair.unlocked = true;
        }
        game->refreshLock(true, false);
        // Run twice on purpose: a refresh that did not look for an existing badge would leave two
        // on the node.
        game->refreshLock(true, false);
        EXPECT_EQ(game->isLocked(node), c.lock);
        int badges = 0;
        for (engine::Node* child : node->getChildren())
            badges += child->getName() == PBase::kNewMark;
        EXPECT_EQ(badges, c.badge ? 1 : 0);
        if (c.lock) {
            engine::Node* lock = node->getChildByName(PBase::kLockMark);
            EXPECT_EQ(lock->getLocalZOrder(), 1000);
            // The place follows the item's size: 65% of the width and 20% of the height, so (65,
            // 10) on an item of 100 by 50. The order of 1000 keeps the lock above the item's other
            // children.
            EXPECT_EQ(lock->getPosition(), engine::Vec2(node->getContentSize().width * 0.65f,
                                                        node->getContentSize().height * 0.2f));
        }
        node->removeFromParent();
    }
}

TEST_F(PBaseLockTest, ANodeWithoutTheTouchMixInIsNotMarked) {
    // A bare engine::Node lacks the toolkit's ZXBase side. setLockInfo() therefore does not list
    // it, and the refresh has nothing to mark.
    engine::Node* plain = engine::Node::create();
    game->addChild(plain);
    game->setLockInfo(plain, "dressup:prop", true);
    game->refreshLock(false, false);
    EXPECT_TRUE(game->getLockNodes().empty());
    EXPECT_EQ(plain->getChildrenCount(), 0u);
}

TEST_F(PBaseLockTest, TheRefreshRunsEverySecondOnceStarted) {
    MUtils::initAllData();
    ZXSprite* node = item("item07");
    game->setLockInfo(node, "dressup:prop", true);
    game->startRefreshLock();
    // No time has passed yet, so starting the refresh must also run it once at once; otherwise
    // items would look free for the first second.
    EXPECT_TRUE(game->isLocked(node));
    MUtils::getOtherLockItem("prop:007")->unlocked = true;
    // Slightly more than the one-second interval, so one timed refresh is sure to fall into it and
    // notice the new ownership.
    stepSeconds(1.1f);
    EXPECT_FALSE(game->isLocked(node));
}

TEST_F(PBaseLockTest, ATouchOnALockedItemOffersItsShopAndATouchOnABadgeClearsItOnce) {
    MUtils::initAllData();
    struct Case {
        const char* kind;
        const char* text;
        int shop;
    };
    const Case cases[] = {{"prop", "P006:gomystery", GameNumberMysteryHouse},
                          {"diy", "msg:hairtip", GameNumberHair}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ZXSprite* node = item(std::string(c.kind) == "diy" ? lockedHair().key : "item08");
        game->setLockInfo(node, std::string("dressup:") + c.kind, true);
        game->refreshLock(false, false);
        // True means that the touch was used for the shop offer and the item must not react to it.
        EXPECT_TRUE(game->isStoreEvent(node));
        // The offer is a child of the game scene itself, so the search starts there.
        QVModalDialog* dialog = lastDialog(game);
        ZXLayerJson* layout = layoutOf(dialog);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->getSubLabel("msg")->getString(), MUtils::getMessageByKey(c.text));
        ASSERT_TRUE(click(layout, "go"));
        EXPECT_EQ(takeSwitch(), c.shop);
        dialog->removeFromParent();
    }

    ZXSprite* owned = item("item09");
    MUtils::getOtherLockItem("prop:009")->unlocked = true;
    // Ownership and the new mark are both needed before the refresh: without the first the item
    // would get a lock, without the second no badge.
    MUtils::setNewSprite("prop:009", true);
    game->setLockInfo(owned, "dressup:prop", true);
    game->refreshLock(false, false);
    ASSERT_NE(owned->getChildByName(PBase::kNewMark), nullptr);
    // Kept to prove at the end that neither touch on the owned item opened a dialog, which would
    // be one more child.
    std::size_t children = game->getChildrenCount();
    EXPECT_FALSE(game->isStoreEvent(owned)) << "the touch goes on to the item";
    EXPECT_EQ(owned->getChildByName(PBase::kNewMark), nullptr);
    // Removing the badge's node would not be enough. The stored mark has to go too, or the refresh
    // that follows would put the badge back.
    EXPECT_FALSE(MUtils::isNewSprite("prop:009", true));
    game->refreshLock(true, false);
    EXPECT_EQ(owned->getChildByName(PBase::kNewMark), nullptr) << "once";
    EXPECT_FALSE(game->isStoreEvent(owned));
    EXPECT_EQ(game->getChildrenCount(), children) << "no dialog";
}

}  // namespace

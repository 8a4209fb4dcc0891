// The public bar of the real content pack: each scene's button set holds the buttons its
// activity uses, and no button that would do nothing there.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/m_public_ui.h"
#include "game/p_base.h"
#include "shell/game_number.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/testing/fake_host.h"

namespace {

// The fixture launches no application: a fake host and an empty running scene are enough to build
// the bar from the content pack's layout file. The harness is built as a member before the
// constructor body uses it to run the scene.
class PublicBarSetsTest : public ::testing::Test {
  protected:
    PublicBarSetsTest() {
        host = toolkit::testing::FakeHost::install();
        harness.runEmptyScene();
    }

    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
};

// One bar is switched through the scenes in turn, and the set of buttons it then answers for is
// compared whole. A missing button fails the case just as a surplus one does.
TEST_F(PublicBarSetsTest, EachSceneGetsTheButtonsItsActivityUses) {
    const int map = MPublicUI::UITagMap, camera = MPublicUI::UITagCamera, reset = MPublicUI::UITagReset,
              finish = MPublicUI::UITagFinish, skip = MPublicUI::UITagSkip, next = MPublicUI::UITagNext,
              pause = MPublicUI::UITagPause;
    struct Case {
        int scene;
        std::set<int> tags;
        const char* why;
    };
    const Case cases[] = {
        {GameNumberStudio, {map, camera}, "the studio is left through the map and has no next step"},
        {GameNumberMysteryHouse, {map, camera}, "the mystery house has no next step"},
        {GameNumberParty, {map, camera}, "set 006"},
        {GameNumberHair, {map, camera, reset, finish, next}, "the salon's steps go on with next"},
        {GameNumberMask, {map, camera, reset, finish, next}, "the mask's panels go on with next"},
        {GameNumberMakeup, {map, camera, reset, finish}, "set 003"},
        {GameNumberDressUp, {map, camera, reset, finish}, "set 003"},
        {GameNumberTrain, {map, pause}, "set 002"},
        {GameNumberVoting, {map, camera, finish, skip}, "set 007: skip and finish, no next step"},
        {GameNumberStage, {map, camera, finish, skip}, "set 007"},
        {GameNumberMap, {MPublicUI::UITagFans, MPublicUI::UITagPhone, MPublicUI::UITagLetter}, "set 004"},
    };
    MPublicUI* bar = MPublicUI::create(ZXLayerJson::create(PBase::kPublicUILayout));
    ASSERT_NE(bar, nullptr);
    harness.director()->getRunningScene()->addChild(bar);
    // The bar is not rebuilt between cases, so a button left over from the scene before shows up
    // as surplus. The training expects only map and pause right after the dress-up, so a camera
    // button still wired would fail there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bar->setGameUI(static_cast<GameNumber>(c.scene));
        std::set<int> wired;
        // The tags are walked as consecutive integers, so a button whose tag lies outside the
        // range from UITagMap to UITagDecoration is not seen by this test.
        for (int tag = MPublicUI::UITagMap; tag <= MPublicUI::UITagDecoration; ++tag)
            if (bar->getButtonByTag(tag)) wired.insert(tag);
        EXPECT_EQ(wired, c.tags) << "scene " << c.scene;
    }
}

// A second sprite of a button's name is left unwired: it stays on screen when the scene hides
// the button.
TEST_F(PublicBarSetsTest, NoSetHoldsTwoChildrenOfOneName) {
    ZXLayerJson* layout = ZXLayerJson::create(PBase::kPublicUILayout);
    ASSERT_NE(layout, nullptr);
    // A missing set ends the test at the ASSERT below, while a doubled name is only recorded and
    // the walk goes on to the other children and sets.
    for (const char* set : {"001", "002", "003", "004", "005", "006", "007"}) {
        SCOPED_TRACE(set);
        engine::Node* layer = layout->getSubNode(set);
        ASSERT_NE(layer, nullptr);
        std::set<std::string> seen;
        // The insert reports false in second for a name it already holds. Only direct children of
        // the set are compared, so equal names deeper down do not count.
        for (engine::Node* child : layer->getChildren())
            EXPECT_TRUE(seen.insert(child->getName()).second) << child->getName() << " twice";
    }
}

}  // namespace

// The photo studio played as the game enters it: through the scene switch with the real
// content pack, on the virtual clock, with injected touches.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/m_cd_button.h"
#include "game/m_utils.h"
#include "game/saved_entry.h"
#include "scenes/styling/p002_studio/p002_studio.h"
#include "shell/loading.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/testing/fake_host.h"

namespace {

using engine::Vec2;

// The scene the running switch is bringing in; 0 without a switch.
int switchingTo() {
    Loading* overlay = Loading::getRunningOverlay();
    return overlay ? overlay->getNextSceneNumber() : 0;
}

// Searches depth first and returns the first match that is itself visible. A hidden node of the
// name is passed over but its children are still searched, and a match's parents are not checked.
// Null means nothing matched, so the callers can also use it to wait until a dialog or story
// appears.
engine::Node* findByName(engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name && node->isVisible()) return node;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findByName(child, name)) return found;
    return nullptr;
}

// The middle is taken in the node's own coordinates and then converted, so position, scale and
// mirroring are accounted for. A node of 100 by 40 gives the local point (50, 20), whatever its
// anchor.
Vec2 worldCentre(engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

// Colour type of a PNG file; -1 when it cannot be read.
int pngColourType(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return -1;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    int type = -1;
    // libpng reports an error by jumping back to this line with a value other than 0. The block is
    // then skipped, type keeps its -1, and the cleanup below runs for a broken file as well as for
    // a good one.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        type = png_get_color_type(png, info);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return type;
}

// Half the design's pixels: every frame of the studio draws, and the preview captures.
engine::testing::Harness::Options halfScreen() {
    engine::testing::Harness::Options options;
    options.frameSize = engine::Size(384, 832);
    return options;
}

// Starts the toolkit and loads the game data itself instead of launching the application, so no
// splash or welcome scene runs. Each test then calls enter() first; the helpers below work on the
// studio that it brings up.
class StudioTest : public ::testing::Test {
  protected:
    StudioTest() : harness(halfScreen()) {
        host = toolkit::testing::FakeHost::install();
        harness.runEmptyScene();
        ZXUtils::start();
        MUtils::initAllData();
    }

    // Enters through the switch and plays the opening story to its end.
    P002* enter() {
        Loading::gotoScene(GameNumberStudio, nullptr);
        // The limits are counted in frames, at 60 to the second as in stepSeconds(): 1200 frames
        // allow 20 s for the switch. The wait ends as soon as the condition holds.
        EXPECT_TRUE(harness.stepUntil([this] { return studio() && studio()->getParent(); }, 1200));
        P002* scene = studio();
        // gtest's ASSERT macros need a function that returns void, so a failed entry is recorded
        // by the EXPECT above and handed on as null. The tests therefore check the result before
        // they use it.
        if (!scene) return nullptr;
        EXPECT_TRUE(harness.stepUntil([&] { return findByName(root(), "skip") != nullptr; }, 600))
            << "the story shows";
        EXPECT_FALSE(scene->getButtonLayer()->isVisible()) << "the story hides the menus";
        stepSeconds(2.5f);  // the story refuses taps just after it shows
        tapNode(findByName(root(), "skip"));
        EXPECT_TRUE(harness.stepUntil([&] { return scene->getButtonLayer()->isVisible(); }, 600));
        stepSeconds(0.7f);  // the story hides at 0.6 s and gives the touches back
        return scene;
    }

    engine::Node* root() const { return engine::Director::getInstance()->getRunningScene(); }

    // Looks only at the direct children of the running scene, and gives null while some other
    // scene is running, as during the first part of a switch.
    P002* studio() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* scene = dynamic_cast<P002*>(child)) return scene;
        return nullptr;
    }

    // Rounds to the nearest whole frame, so 0.05 s is 3 frames and 0.7 s is 42 even if the float
    // product falls just short of it.
    void stepSeconds(float seconds) { harness.stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }
    void tapNode(engine::Node* node) {
        // A failed ASSERT leaves only this helper. The test records the failure and goes on
        // without the tap, so the checks that follow may fail too.
        ASSERT_NE(node, nullptr);
        harness.tap(worldCentre(node));
        harness.step();
    }
    // Searches the studio's own layout and does not check studio() for null, so it may be called
    // only while the studio is running. Nodes outside that layout, such as the dialog's close
    // button, are looked up with findByName() from the root.
    engine::Node* node(const std::string& name) { return studio()->getSceneJson()->getSubNode(name); }
    // Null stands for both a missing node and one that is no ZXBase.
    ZXBase* item(const std::string& name) { return dynamic_cast<ZXBase*>(node(name)); }

    // Opens a menu group and waits for its items to arrive.
    void openMenu(const std::string& group) {
        // The button's name is built from the group, so "bg" taps "bgButton". The tap toggles: on
        // a group that is already open this helper would close it.
        tapNode(node(group + "Button"));
        stepSeconds(0.5f);
    }

    // Takes a photo with the studio's camera and closes the photo dialog.
    void takePhoto() {
        harness.advanceClock(2100);  // the camera's own rate limit
        tapNode(node("camera"));
        harness.step();
        // Closing the dialog is what saves the poster, so a test that looks for the file or the
        // stored number needs this tap as well as the camera's.
        tapNode(findByName(root(), "close"));
        stepSeconds(0.5f);  // the dialog's close timeline, then it goes and gives the touches back
    }

    engine::Rect visibleRect() const {
        engine::Director* director = engine::Director::getInstance();
        return engine::Rect(director->getVisibleOrigin(), director->getVisibleSize());
    }

    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
};

TEST_F(StudioTest, PlayThroughPosesTakesTwoPhotosAndLeavesByTheMapWithTheNews) {
    // Stored before enter(), so the studio starts from it. The two poster numbers take turns: the
    // first photo goes to 2 and the second back to 1.
    saved::writeInt("poster", 1);
    P002* scene = enter();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(item("bg001")->isSelected()) << "the first background is chosen at the start";
    EXPECT_TRUE(scene->getModelLayout()->isVisible());

    openMenu("bg");
    // This background is both dark and animated, so one tap covers the dark state, the animation
    // and the hidden light together.
    tapNode(node("bg004"));
    EXPECT_TRUE(scene->isDarkBackground());
    EXPECT_TRUE(node("bg_ani")->isVisible());
    EXPECT_FALSE(node("light")->isVisible());

    openMenu("partner");
    tapNode(node("partner001"));
    stepSeconds(1.0f);
    EXPECT_EQ(scene->getPartnerNumber(), 1);
    EXPECT_TRUE(node("partner")->isVisible());

    takePhoto();
    EXPECT_FALSE(scene->isPreviewPaused());
    std::string first = P002::posterPath(2);
    EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(first)) << "02 follows a stored 1";
    EXPECT_EQ(pngColourType(first), PNG_COLOR_TYPE_RGB) << "posters carry no alpha";
    EXPECT_EQ(saved::readInt("poster", 0, 0, 9), 2);

    takePhoto();
    EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(P002::posterPath(1)));
    EXPECT_EQ(saved::readInt("poster", 0, 0, 9), 1) << "the stored number names the file written last";

    tapNode(findByName(root(), "map006"));
    EXPECT_TRUE(harness.stepUntil([] { return switchingTo() == GameNumberMap; }, 120));
    EXPECT_TRUE(MUtils::s_isNewPoster);
}

// The counterpart of the play-through: it leaves by the back key instead of the map button,
// reaches the same switch to the map, and differs in that no photo was taken.
TEST_F(StudioTest, LeavingWithoutAPhotoBringsNoNews) {
    ASSERT_NE(enter(), nullptr);
    harness.pressBack();
    EXPECT_TRUE(harness.stepUntil([] { return switchingTo() == GameNumberMap; }, 120));
    EXPECT_FALSE(MUtils::s_isNewPoster);
}

// Resetting the scene's static state plays the part of a new run, with the stored number as the
// link between the two. A stored 1 sends the first photo to 2, and after the reset the stored 2
// sends the next one to 1.
TEST_F(StudioTest, ANewRunWritesThePosterNotWrittenLast) {
    saved::writeInt("poster", 1);
    P002* scene = enter();
    ASSERT_NE(scene, nullptr);
    takePhoto();
    ASSERT_EQ(saved::readInt("poster", 0, 0, 9), 2);
    // The next run reads the stored number afresh.
    P002::resetState();
    // Any older file is removed first, so that the existence check below can be met only by the
    // photo taken after the reset.
    std::remove(P002::posterPath(1).c_str());
    takePhoto();
    EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(P002::posterPath(1)));
    EXPECT_EQ(saved::readInt("poster", 0, 0, 9), 1);
}

TEST_F(StudioTest, ThePosterIsSavedWhenTheDialogClosesAndThePhotoStaysTheLastScreenshot) {
    P002* scene = enter();
    ASSERT_NE(scene, nullptr);
    // These are the steps of takePhoto() done one by one, because the state between the camera tap
    // and the close is what this test looks at.
    harness.advanceClock(2100);
    tapNode(node("camera"));
    EXPECT_TRUE(scene->isPreviewPaused());
    ASSERT_NE(scene->getPosterImage(), nullptr);
    EXPECT_EQ(scene->getPosterImage()->getWidth(), 160);
    engine::Texture2D* last = ZXUtils::getLastScreenShotTexture();
    ASSERT_NE(last, nullptr);
    EXPECT_GT(last->getPixelsWide(), 160) << "share and mail still get the whole photo";

    // No time is stepped for the dialog's close timeline before the checks, so a save that waited
    // for its end would fail here.
    tapNode(findByName(root(), "close"));
    EXPECT_TRUE(scene->hasNewPoster()) << "saved at once, not after a delay that leaving could cut short";
    EXPECT_EQ(scene->getPosterImage(), nullptr);
}

// Covers three ways a choice can go: a first choice slides the layer out and back in, the same
// choice again removes the partner, and a choice after a removal stays hidden for a moment and
// then slides in.
TEST_F(StudioTest, PartnersSlideInToggleOffAndNeedTheirLevel) {
    P002* scene = enter();
    ASSERT_NE(scene, nullptr);
    auto* partner = dynamic_cast<ZXLayer*>(node("partner"));
    // The saved position is the resting place that each slide-in has to end at.
    Vec2 home = partner->getSavedPosition();
    openMenu("partner");

    tapNode(node("partner001"));
    // Six frames are enough to catch the layer on its way; the full second below lets the slide
    // finish.
    stepSeconds(0.1f);
    EXPECT_NE(partner->getPosition(), home) << "the first choice slides the layer out first";
    stepSeconds(1.0f);
    EXPECT_EQ(partner->getPosition(), home);
    EXPECT_TRUE(partner->isEnabled());
    EXPECT_EQ(scene->getPartnerNumber(), 1);

    tapNode(node("partner001"));
    stepSeconds(1.0f);
    EXPECT_EQ(scene->getPartnerNumber(), 0) << "the same partner again goes away";
    EXPECT_FALSE(partner->isVisible());
    EXPECT_EQ(scene->getModelLayout()->getPosition(), Vec2()) << "she moves back to the middle";
    EXPECT_FALSE(item("partner001")->isSelected());

    tapNode(node("partner001"));
    // The choice counts before anything shows: the number is 1 a frame after the tap, while three
    // frames later the layer is still hidden.
    harness.step();
    EXPECT_EQ(scene->getPartnerNumber(), 1);
    stepSeconds(0.05f);
    EXPECT_FALSE(partner->isVisible()) << "after a removal no slide-out: it waits to slide in";
    stepSeconds(1.0f);
    EXPECT_TRUE(partner->isVisible());
    EXPECT_EQ(partner->getPosition(), home);

    // The steps below rest on partner004 being locked, so the test stops here if the starting
    // level is already 4 or more.
    ASSERT_LT(MUtils::getLevel(), 4);
    tapNode(node("partner004"));
    stepSeconds(0.5f);
    EXPECT_EQ(scene->getPartnerNumber(), 1) << "a partner above her level changes nothing";
    EXPECT_TRUE(item("partner001")->isSelected());
    EXPECT_FALSE(item("partner004")->isSelected());
}

TEST_F(StudioTest, DarkBackgroundsHideTheLightAndOnlyTheFourthAnimates) {
    P002* scene = enter();
    ASSERT_NE(scene, nullptr);
    openMenu("bg");
    const struct {
        const char* name;
        bool dark;
        bool animated;
    } cases[] = {{"bg002", true, false},  {"bg003", false, false}, {"bg004", true, true},
                 {"bg005", false, false}, {"bg006", true, false},  {"bg001", false, false}};
    // The cases run on one scene and build on each other. Dark and light backgrounds alternate, so
    // each tap has to flip the light, and bg001, which is selected on entry, comes last so that
    // its tap is a real change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tapNode(node(c.name));
        EXPECT_EQ(scene->isDarkBackground(), c.dark);
        EXPECT_EQ(node("light")->isVisible(), !c.dark);
        EXPECT_EQ(node("bg_ani")->isVisible(), c.animated);
        // All six items are checked after each tap, which also catches an earlier choice that
        // stayed selected.
        for (const char* other : {"bg001", "bg002", "bg003", "bg004", "bg005", "bg006"})
            EXPECT_EQ(item(other)->isSelected(), std::string(other) == c.name) << other;
    }
}

TEST_F(StudioTest, ADraggedFigureStaysOnScreenAndEachTouchMirrorsIt) {
    P002* scene = enter();
    ASSERT_NE(scene, nullptr);
    engine::Node* figure = scene->getModelLayout()->getSubNode("modelRect");
    const engine::Rect visible = visibleRect();
    // Each pull is longer than the screen in its direction, so without a limit on the drag the
    // figure would end up outside.
    const Vec2 pulls[] = {{-2000, 0}, {2000, 0}, {0, -3000}, {0, 3000}};
    for (const Vec2& pull : pulls) {
        // One part of each pull is 0, so the sum names it: -2000 is the pull to the left and 3000
        // the one upwards.
        SCOPED_TRACE(pull.x + pull.y);
        // Read again for each pull, because each touch turns the sign: a figure that starts at 1
        // goes to -1, back to 1, and so on.
        float scaleBefore = figure->getScaleX();
        Vec2 start = worldCentre(figure);
        harness.touchDown(0, start);
        harness.step();
        EXPECT_FLOAT_EQ(figure->getScaleX(), -scaleBefore);
        // The pull is spread over ten frames in equal parts, so -2000 moves the finger by 200 a
        // frame like a real drag, not in one jump.
        for (int i = 1; i <= 10; ++i) {
            harness.touchMove(0, start + pull * (i / 10.0f));
            harness.step();
        }
        harness.touchUp(0, start + pull);
        harness.step();
        // The bounding box is in the parent's coordinates, so its corners are converted through
        // the parent and not through the figure.
        engine::Rect box = figure->getBoundingBox();
        Vec2 low = figure->getParent()->convertToWorldSpace(box.origin);
        Vec2 high = figure->getParent()->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
        // The two x values are put in order first, since a mirrored parent would swap left and
        // right. The half unit allows for rounding at the edge.
        EXPECT_GE(std::min(low.x, high.x), visible.getMinX() - 0.5f);
        EXPECT_LE(std::max(low.x, high.x), visible.getMaxX() + 0.5f);
        EXPECT_GE(low.y, visible.getMinY() - 0.5f);
        EXPECT_LE(high.y, visible.getMaxY() + 0.5f);
    }
}

TEST_F(StudioTest, ThePreviewIsCapturedAtMostEvery200MsAndPausesForThePhoto) {
    P002* scene = enter();
    ASSERT_NE(scene, nullptr);
    auto& cache = engine::TextureCache::getInstance();
    int captures = 0;
    // Held, so a new capture can never take the address of the one it replaced.
    engine::RefPtr<engine::Texture2D> seen(cache.getTextureForKey(P002::kPreviewTexture));
    // Sixty frames are one second, and 200 ms are 12 frames, which gives 5 captures. The bounds of
    // 4 and 6 leave one turn either way for where in its interval the loop starts.
    for (int frame = 0; frame < 60; ++frame) {
        harness.step();
        engine::Texture2D* now = cache.getTextureForKey(P002::kPreviewTexture);
        if (now != seen.get()) ++captures;
        seen = engine::RefPtr<engine::Texture2D>(now);
    }
    EXPECT_GE(captures, 4);
    EXPECT_LE(captures, 6) << "one second holds at most five or six 200 ms turns";
    engine::Node* clip = node("cameraAreaClipping");
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(clip->getChildByName("image"), nullptr);

    harness.advanceClock(2100);
    tapNode(node("camera"));
    // Held for the same reason as the one above: the last check compares addresses, and a freed
    // texture's address could be used again.
    engine::RefPtr<engine::Texture2D> paused(cache.getTextureForKey(P002::kPreviewTexture));
    // Long enough for about five captures, so a preview that went on behind the dialog would be
    // noticed.
    stepSeconds(1.0f);
    EXPECT_EQ(cache.getTextureForKey(P002::kPreviewTexture), paused.get())
        << "no capture while the dialog is open";
    tapNode(findByName(root(), "close"));
    stepSeconds(0.5f);
    EXPECT_NE(cache.getTextureForKey(P002::kPreviewTexture), paused.get());
}

TEST_F(StudioTest, AnEffectCoolsDownForTenSecondsThenItsParticlesStop) {
    P002* scene = enter();
    ASSERT_NE(scene, nullptr);
    openMenu("effects");
    auto* effect = dynamic_cast<MCDButton*>(node("effects004"));
    ASSERT_NE(effect, nullptr) << "the layout's sprite became a cool-down button";
    tapNode(effect);
    EXPECT_TRUE(effect->isSelected());
    EXPECT_TRUE(effect->isCooling());
    // A burst hangs directly under the studio's layout with its file as its name, and the lookup
    // gives null once it has finished and gone.
    auto particle = [&](const char* file) {
        return dynamic_cast<engine::ParticleSystem*>(scene->getSceneJson()->getChildByName(file));
    };
    // One tap on this effect fires two particle files, and both must be there.
    ASSERT_NE(particle("particles/shoot004.plist"), nullptr);
    ASSERT_NE(particle("particles/shoot004_1.plist"), nullptr);

    stepSeconds(5);
    ASSERT_EQ(particle("particles/shoot004.plist"), nullptr) << "the burst has finished";
    tapNode(effect);
    EXPECT_EQ(particle("particles/shoot004.plist"), nullptr)
        << "a second tap during the cool-down fires nothing";
    // A burst still going when the cool-down ends (the short ones have finished by then).
    stepSeconds(4.0f);
    // Started by hand under the same name and parent as the effect's own burst, because the button
    // fires nothing until it has cooled down.
    ZXUtils::playParticle("particles/shoot004.plist", scene->getSceneJson(), 1, false, false);
    ASSERT_TRUE(particle("particles/shoot004.plist")->isActive());
    // The waits of 5, 4 and 1.5 s add up to 10.5, so the ten seconds run out within this step and
    // not before the burst above is started.
    stepSeconds(1.5f);
    EXPECT_FALSE(effect->isSelected());
    // The node is still found here: deselection stops the system from emitting but does not take
    // it away at once.
    EXPECT_FALSE(particle("particles/shoot004.plist")->isActive()) << "deselection stops its particles";
}

TEST_F(StudioTest, AMenuButtonOpensAndClosesItsGroupAndRestsForAMoment) {
    P002* scene = enter();
    ASSERT_NE(scene, nullptr);
    auto* frame = dynamic_cast<ZXBase*>(node("bgFrame"));
    auto* button = dynamic_cast<ZXBase*>(node("bgButton"));
    // The frame keeps the group's state in its user string. It changes with the tap itself, while
    // the visibility of the items follows only after the animation, so the two are checked at
    // different times.
    EXPECT_EQ(frame->getUserString(), "closed");
    EXPECT_FALSE(node("bg003")->isVisible());

    tapNode(node("bgButton"));
    EXPECT_EQ(frame->getUserString(), "opened");
    EXPECT_FALSE(button->isEnabled()) << "resting";
    stepSeconds(0.3f);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(node("bg003")->isVisible());
    EXPECT_EQ(node("bg003")->getPosition(), item("bg003")->getSavedPosition());
    EXPECT_FALSE(node("partner001")->isVisible()) << "groups open on their own";

    // By now the button has finished its rest. A tap right after the first one would have met a
    // disabled button and left the group open.
    tapNode(node("bgButton"));
    EXPECT_EQ(frame->getUserString(), "closed");
    stepSeconds(0.5f);
    EXPECT_FALSE(node("bg003")->isVisible());
    EXPECT_FALSE(node("bgFrame")->isVisible());
}

}  // namespace

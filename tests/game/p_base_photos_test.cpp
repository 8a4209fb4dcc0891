// Photos of a scene. The pictures are drawn for real, so the tests move the clock in a few
// long frames.
//
// Photos of a scene (capture, crop, share, mail, both albums) and the story start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/text/label.h"
#include "game/m_common_story.h"
#include "game/m_snapshot_layer_json.h"
#include "game/m_utils.h"
#include "p_base_services_fixture.h"
#include "shell/config/common_template.h"
#include "toolkit/bridge/host_actions.h"

namespace {

using gametest::ServiceScene;

// Plain default options, passed to the base fixture by the constructor below, so that captures
// have real pixels to work on.
engine::testing::Harness::Options drawing() {
    return engine::testing::Harness::Options();
}

TEST(PBaseSnapshotCropTest, ThePictureCoversTheAlbumSizeWithoutGrowingAndIsCutToItsMiddle) {
    struct Case {
        engine::Size capture;
        float scale;
        engine::Rect crop;
    };
    // The scale is the larger of 768 / width and 1024 / height, but at most 1, and the crop is
    // centred in the scaled picture. For 1536 x 3326 the ratios are 0.5 and about 0.31, so the
    // scale is 0.5, the picture becomes 768 x 1663 and y starts at (1663 - 1024) / 2 = 319.5. For
    // 2000 x 1024 the height decides: scale 1 and x = (2000 - 768) / 2 = 616. A 600 x 800 picture
    // would need 1.28, so it stays as it is and is kept whole.
    const Case cases[] = {
        {{768, 1663}, 1, {0, 319.5f, 768, 1024}},
        {{600, 800}, 1, {0, 0, 600, 800}},
        {{1536, 3326}, 0.5f, {0, 319.5f, 768, 1024}},
        {{2000, 1024}, 1, {616, 0, 768, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.capture.width) + " x " + std::to_string(c.capture.height));
        EXPECT_FLOAT_EQ(PBase::snapshotScale(c.capture), c.scale);
        engine::Rect crop = PBase::snapshotCrop(c.capture);
        EXPECT_FLOAT_EQ(crop.origin.x, c.crop.origin.x);
        EXPECT_FLOAT_EQ(crop.origin.y, c.crop.origin.y);
        EXPECT_FLOAT_EQ(crop.size.width, c.crop.size.width);
        EXPECT_FLOAT_EQ(crop.size.height, c.crop.size.height);
    }
}

class PBasePhotosTest : public gametest::ServiceSceneTest {
  protected:
    PBasePhotosTest() : ServiceSceneTest(drawing()) {
        // The folder lies inside the writable folder, so filesUnder also counts what is saved
        // here. It has to exist, and the host has to know its path, before a test saves or shares
        // a picture.
        temporary = harness.writableFolder() + "host_tmp/";
        std::filesystem::create_directories(temporary);
        host->answer(HostAction::TemporaryFolder, temporary);
        MUtils::initAllData();
        game = addScene(GameNumberHair);
        // Something to see: a half-transparent red over the scene's whole area.
        game->addChild(engine::ColorLayer::create(engine::Color4B(200, 0, 0, 128)), 5);
    }
    // Takes the photo through the scene's own route and returns the dialog that this opened. The
    // result is null when the last dialog is of another type or there is none, so callers assert
    // on it before they use it.
    MSnapshotLayerJson* takePhoto(const std::string& frame = "") {
        game->showSnapshot(frame);
        return dynamic_cast<MSnapshotLayerJson*>(lastDialog(scene));
    }
    // Frames of 0.1 s: each frame draws the whole scene.
    void longSteps(float seconds) { harness.stepFrames(static_cast<int>(seconds * 10 + 0.5f), 0.1f); }
    // Counts files at every depth below the folder. Directories do not count, and settings.xml is
    // left out so that a write of the settings is not taken for a saved picture.
    static int filesUnder(const std::string& folder) {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            count += entry.is_regular_file() && entry.path().filename() != "settings.xml";
        return count;
    }
    std::string temporary;
    ServiceScene* game = nullptr;
};

TEST_F(PBasePhotosTest, ACaptureKeepsTheFullFramedPictureForSharingAndTheCropForTheAlbum) {
    const std::string frame = "game/ui/snapshot/frame.png";
    // The plays are compared as a difference, so camera sounds from before this photo do not
    // matter.
    int cameraSounds = playsOf("Common:camera");
    MSnapshotLayerJson* dialog = takePhoto(frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(playsOf("Common:camera") - cameraSounds, 1);
    engine::Size visible = harness.director()->getVisibleSize();
    // The shared picture keeps the whole visible size, while the kept image for the album is
    // already scaled and cut to 768 x 1024. Both exist as soon as the dialog is open.
    engine::Image* full = ZXUtils::getLastScreenShotImage();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getWidth(), static_cast<int>(visible.width));
    EXPECT_EQ(full->getHeight(), static_cast<int>(visible.height));
    engine::Image* crop = game->getSaveToPhoneImage();
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->getWidth(), 768);
    EXPECT_EQ(crop->getHeight(), 1024);

    // Nothing the capture put into the scene at the snapshot depth may stay there, or it would lie
    // over the game and show up in the next photo. The frame's texture must be out of the cache
    // too.
    for (engine::Node* child : game->getChildren())
        EXPECT_NE(child->getLocalZOrder(), PBase::kSnapshotZ);
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey(
                  engine::FileUtils::getInstance().fullPathForFilename(frame)),
              nullptr);
    // Both layers have to be visible once the photo is taken, or the player would come back to a
    // scene without its controls.
    EXPECT_TRUE(game->getTopLayer()->isVisible());
    EXPECT_TRUE(game->getBottomLayer()->isVisible());
    EXPECT_EQ(dialog->getLayerJson()->getSubLabel("text1")->getString(),
              MUtils::getMessageByKey("snapshot:share"));
    EXPECT_EQ(dialog->getLayerJson()->getSubLabel("text4")->getString(),
              MUtils::getMessageByKey("snapshot:album"));
}

TEST_F(PBasePhotosTest, TheOwnAlbumGetsAPngInTheTemporaryFolderHalfASecondLaterOncePer2s) {
    MSnapshotLayerJson* dialog = takePhoto();
    ASSERT_NE(dialog, nullptr);
    ZXLayerJson* layout = dialog->getLayerJson();
    int before = MUtils::getLocalPhotosSize();
    ASSERT_TRUE(click(layout, "button4"));
    // This makes three frames of 0.1 s, which is short of the half second. The next three bring
    // the total to 0.6 s, and by then the save has run.
    longSteps(0.3f);
    EXPECT_EQ(MUtils::getLocalPhotosSize(), before) << "not yet";
    longSteps(0.3f);
    ASSERT_EQ(MUtils::getLocalPhotosSize(), before + 1);
    // The newest photo is the last entry of the list. The list holds only a name, and the path is
    // built from it as the temporary folder, "photo", the name and ".png".
    std::string name = MUtils::getLocalPhotos().back().name;
    std::string path = temporary + "photo" + name + ".png";
    EXPECT_EQ(MUtils::getLocalPhotoPath(name), path);
    engine::RefPtr<engine::Image> saved = engine::Image::make();
    ASSERT_TRUE(saved->initWithImageFile(path));
    EXPECT_EQ(saved->getWidth(), 768);

    // This press comes about 0.6 s after the first and is dropped. The second of waiting that
    // follows is longer than the save delay, so a save that was wrongly accepted would show in the
    // count.
    ASSERT_TRUE(click(layout, "button4"));
    longSteps(1);
    EXPECT_EQ(MUtils::getLocalPhotosSize(), before + 1) << "a second press within 2000 ms";
    longSteps(1);
    // By now about 2.6 s have passed since the first press, which is beyond the 2000 ms, so this
    // one counts again.
    ASSERT_TRUE(click(layout, "button4"));
    longSteps(1);
    EXPECT_EQ(MUtils::getLocalPhotosSize(), before + 2);
}

TEST_F(PBasePhotosTest, TwoOwnAlbumSavesInARowKeepTheirColours) {
    // Premultiplied (100, 0, 0, 128) is straight (199, 0, 0, 128).
    const uint8_t pixel[] = {100, 0, 0, 128};
    engine::RefPtr<engine::Image> image = engine::Image::make();
    ASSERT_TRUE(image->initWithRawData(pixel, 1, 1, true));
    game->setSaveToPhoneImage(image.get());
    std::string first = game->saveToPhoneAlbum();
    // A save must not change the kept image. Making red straight gives 100 * 255 / 128 = 199. If
    // the first save did that in place, the second would start from 199 and end at the limit of
    // 255.
    std::string second = game->saveToPhoneAlbum();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    for (const std::string& name : {first, second}) {
        SCOPED_TRACE(name);
        // Read back as stored: straight colour.
        engine::RefPtr<engine::Image> saved = engine::Image::make();
        engine::Image::setPremultiplyAlphaOff();
        bool read = saved->initWithImageFile(MUtils::getLocalPhotoPath(name));
        // The switch is static and affects every image loaded later. It is turned on again before
        // the assertion, because a failed ASSERT leaves the test at once and would skip this line.
        engine::Image::setPremultiplyAlphaOn();
        ASSERT_TRUE(read);
        const uint8_t* rgba = saved->getData();
        EXPECT_EQ(rgba[0], 199);
        EXPECT_EQ(rgba[3], 128);
    }
}

TEST_F(PBasePhotosTest, WithoutAKeptImageOrAWritableTemporaryFolderNothingIsSaved) {
    int before = MUtils::getLocalPhotosSize();
    int files = filesUnder(harness.writableFolder());
    game->setSaveToPhoneImage(nullptr);
    // Without a kept image the save returns an empty name, which is how a caller learns that
    // nothing was stored.
    EXPECT_EQ(game->saveToPhoneAlbum(), "");

    const uint8_t pixel[] = {10, 20, 30, 255};
    engine::RefPtr<engine::Image> image = engine::Image::make();
    ASSERT_TRUE(image->initWithRawData(pixel, 1, 1, true));
    game->setSaveToPhoneImage(image.get());
    // This folder is never created, so the file cannot be written. The save must then return an
    // empty name and add no album entry that would point to a missing file.
    host->answer(HostAction::TemporaryFolder, harness.writableFolder() + "gone/");
    EXPECT_EQ(game->saveToPhoneAlbum(), "");
    EXPECT_EQ(MUtils::getLocalPhotosSize(), before) << "the album is left as it was";
    EXPECT_EQ(filesUnder(harness.writableFolder()), files) << "nothing written anywhere else";
}

TEST_F(PBasePhotosTest, SharingSendsTheFullPictureAsJpegAndMailAppendsItsPath) {
    MSnapshotLayerJson* dialog = takePhoto();
    ASSERT_NE(dialog, nullptr);
    ZXLayerJson* layout = dialog->getLayerJson();
    ASSERT_TRUE(click(layout, "button1"));
    auto share = host->lastCall(HostAction::SharePhoto);
    ASSERT_TRUE(share.has_value());
    // The picture for sharing has a fixed name, and the mail below refers to the same path.
    std::string jpeg = temporary + "screenshot.jpg";
    EXPECT_NE(share->text.find(jpeg), std::string::npos) << share->text;
    engine::RefPtr<engine::Image> shared = engine::Image::make();
    ASSERT_TRUE(shared->initWithImageFile(jpeg));
    // The height is that of the whole visible area, which shows that the full picture is shared
    // and not the crop.
    EXPECT_EQ(shared->getHeight(), static_cast<int>(harness.director()->getVisibleSize().height));
    // Other events may have been sent as well, so all of them are searched instead of only the
    // last one.
    bool analytics = false;
    for (const auto& call : host->callsOf(HostAction::AnalyticsEvent))
        analytics |= call.text == "sharePhoto";
    EXPECT_TRUE(analytics);

    ASSERT_TRUE(click(layout, "button2"));
    auto mail = host->lastCall(HostAction::SendEMail);
    ASSERT_TRUE(mail.has_value());
    std::string text = ConfigDataTemplate<CommonTemplate>::Tem("Google:EMAIL_SHARE")->Value;
    // The expected text is built from the same templates: the store address takes the place of
    // "%s", and the picture's path follows directly, with nothing between them.
    ZXUtils::replaceAll(text, "%s",
                        ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_STORE_URL_LONG")->Value);
    EXPECT_EQ(mail->text, text + jpeg);
    EXPECT_EQ(mail->text.find("%s"), std::string::npos);
}

TEST_F(PBasePhotosTest, ClosingAsksForAdsOnlyWhenShownSoAndReleasesTheCropLater) {
    for (bool adsAfter : {true, false}) {
        SCOPED_TRACE(adsAfter);
        // Both rounds use the same host, so the calls are cleared first. Otherwise the advert
        // request of the first round would still be found in the second, where none is expected.
        host->clearCalls();
        // The texture is captured here because this form of showSnapshot takes a finished picture
        // together with the choice about adverts.
        engine::Texture2D* texture = ZXUtils::captureScreen(game, true);
        ASSERT_NE(texture, nullptr);
        game->showSnapshot(texture, adsAfter);
        auto* dialog = dynamic_cast<MSnapshotLayerJson*>(lastDialog(scene));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(game->getSaveToPhoneImage(), nullptr);
        ASSERT_TRUE(click(dialog->getLayerJson(), "close"));
        EXPECT_EQ(host->lastCall(HostAction::Interstitial).has_value(), adsAfter);
        longSteps(0.5f);
        // The kept image outlives the click on close: it is still there after half a second and
        // gone after a full one. Code that runs at closing can therefore still read it, but later
        // code has to expect null.
        EXPECT_NE(game->getSaveToPhoneImage(), nullptr);
        longSteps(0.5f);
        EXPECT_EQ(game->getSaveToPhoneImage(), nullptr);
        longSteps(1);  // the dialog removes itself
    }
}

TEST_F(PBasePhotosTest, TheSystemAlbumSaveIsIgnoredWithin2s) {
    host->answer(HostAction::AlbumFolder, temporary);
    MSnapshotLayerJson* dialog = takePhoto();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(click(dialog->getLayerJson(), "button3"));
    // No frame runs between the two clicks, so the second falls within the 2 s and must not add
    // the picture again.
    ASSERT_TRUE(click(dialog->getLayerJson(), "button3"));
    EXPECT_EQ(host->callsOf(HostAction::AlbumAdd).size(), 1u);
    auto added = host->lastCall(HostAction::AlbumAdd);
    ASSERT_TRUE(added.has_value());
    EXPECT_NE(added->text.find(PBase::kAlbumName), std::string::npos);
}

// A story start with a scene that notes its second start and its banner requests.
class StoryScene : public PBase {
  public:
    static StoryScene* create() {
        auto* scene = new StoryScene();
        // A new object starts with one reference. It is released here when init fails; otherwise
        // autorelease hands it over, and the parent that the scene is added to keeps it alive.
        if (!scene->init()) {
            scene->release();
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }
    GameNumber getGameNumber() override { return GameNumberHair; }
    void showGameAds() override { journal.push_back("showGameAds"); }
    void startGame2() override { journal.push_back("startGame2"); }
    // The overrides above only write their names here, in the order of the calls. Tests clear the
    // list after addChild, so calls made while the scene is being added do not count.
    std::vector<std::string> journal;
};

TEST_F(PBasePhotosTest, AStoryRunsTheSecondStartWhenItClosesOrAtOnceWhenNoneCanBeShown) {
    std::function<void()> close;
    std::vector<std::string> given;
    // The story player's own starter comes back afterwards.
    struct Restore {
        PBase::StoryStarter saved = PBase::storyStarter();
        // This also runs when an assertion ends the test early. The replacement starter refers to
        // local variables, and since this object is declared after them it is destroyed first, so
        // the starter is gone before they are.
        ~Restore() { PBase::storyStarter() = saved; }
    } restore;
    PBase::storyStarter() = [&](PBase*, ZXLayerJson* layout, const std::vector<std::string>& entries,
                                std::function<void()> onClosed) {
        EXPECT_NE(layout, nullptr);
        given = entries;
        // The callback is kept and not called, and true reports that a story is on screen. The
        // scene therefore has to wait until the test calls close().
        close = onClosed;
        return true;
    };
    StoryScene* story = StoryScene::create();
    scene->addChild(story);
    story->journal.clear();
    const std::vector<std::string> entries = {"npc01,bubble01,msg:story1,Common:button"};
    story->showStory("game/json/publicTips001.json", entries);
    EXPECT_EQ(given, entries);
    EXPECT_TRUE(story->journal.empty()) << "waits for the story";
    ASSERT_TRUE(close);
    close();
    EXPECT_EQ(story->journal, (std::vector<std::string>{"showGameAds", "startGame2"}));

    struct Case {
        const char* name;
        const char* layout;
        std::vector<std::string> entries;
    };
    // One case has nothing to tell and the other has no layout to show it in. In both the game has
    // to go on by itself, as no story exists whose end could start it.
    const Case cases[] = {
        {"no entries", "game/json/publicTips001.json", {}},
        {"no layout", "game/json/no_such_story.json", entries},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        given.clear();
        story->journal.clear();
        story->showStory(c.layout, c.entries);
        EXPECT_TRUE(given.empty()) << "no story shown";
        // Nobody calls close() here, so these entries come from showStory itself, in the same
        // order as after a story.
        EXPECT_EQ(story->journal, (std::vector<std::string>{"showGameAds", "startGame2"}));
    }
}

TEST_F(PBasePhotosTest, TheStoryPlayerShowsTheStoryAndItsCloseStartsTheSecondHalf) {
    StoryScene* story = StoryScene::create();
    scene->addChild(story);
    story->journal.clear();
    story->showStory("fixtures/game/story_2x.json", {"npcGirl,bubbleGirl,msg:hello,Common:button"});
    MCommonStory* player = nullptr;
    // The real starter is in use in this test and returns no pointer to its player, so the player
    // is looked for by type among the scene's children.
    for (engine::Node* child : story->getChildren())
        if (auto* found = dynamic_cast<MCommonStory*>(child)) player = found;
    ASSERT_NE(player, nullptr) << "the story player is over the scene";
    EXPECT_TRUE(story->journal.empty()) << "waits for the story";
    player->close();
    // The second start may come some frames after close(), so the test steps until the journal has
    // an entry, up to a limit.
    harness.stepUntil([&] { return !story->journal.empty(); }, 5.0f);
    EXPECT_EQ(story->journal, (std::vector<std::string>{"showGameAds", "startGame2"}));
}

}  // namespace

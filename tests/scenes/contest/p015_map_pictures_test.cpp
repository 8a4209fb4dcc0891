// The map drawn for a person to look at: the town, the letter, the ranking, the phone feed
// and the album, written to $ORVANE_PICTURES/map_*.png (the test's own folder without it).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/settings_store.h"
#include "engine/render/image.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/m_utils.h"
#include "scenes/contest/p015_map/p015_map.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/testing/fake_host.h"

namespace {

class MapPictures : public ::testing::Test {
  protected:
    MapPictures() {
        host = toolkit::testing::FakeHost::install();
        harness.runEmptyScene();
        ZXUtils::start();
        // With the story flag on, the map would play the story first, and with ten stars it could
        // pan to the party before the letter. No story and seven stars let the letter open for the
        // first picture.
        engine::SettingsStore::getInstance().setBoolForKey(P015::kStoryKey, false);
        MUtils::initAllData();
        MUtils::s_stars = 7;
    }

    P015* enter() {
        Loading::gotoScene(GameNumberMap, nullptr);
        P015* map = nullptr;
        // The lambda writes map by reference at each step and asks for the overlay to be gone as
        // well. The running scene is not tested for null, because the constructor has already run
        // an empty one.
        harness.stepUntil(
            [&] {
                for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren())
                    if (auto* found = dynamic_cast<P015*>(child)) map = found;
                return map && !Loading::getRunningOverlay();
            },
            1200);
        return map;
    }

    // Saves the frame and checks that the picture is not one flat colour.
    void shoot(const char* name) {
        const char* folder = std::getenv("ORVANE_PICTURES");
        std::string path = (folder ? std::string(folder) + "/" : harness.writableFolder()) + name;
        ASSERT_TRUE(harness.saveFrameAsPng(path)) << path;
        engine::RefPtr<engine::Image> frame = harness.readScreen();
        ASSERT_TRUE(frame);
        const uint8_t* pixels = frame->getData();
        std::size_t size = static_cast<std::size_t>(frame->getWidth()) * frame->getHeight() * 4;
        bool varied = false;
        // Starts at the second pixel and compares red, green and blue of every 97th pixel with the
        // first one; alpha is ignored. A frame of 768 by 1024 needs about 8100 samples at most,
        // and the loop ends at the first difference.
        for (std::size_t i = 4; i < size && !varied; i += 4 * 97)
            varied = pixels[i] != pixels[0] || pixels[i + 1] != pixels[1] || pixels[i + 2] != pixels[2];
        EXPECT_TRUE(varied) << name << " is one flat colour";
    }

    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
};

TEST_F(MapPictures, TheTownAndEachDialogCanBeDrawn) {
    for (int i = 0; i < 2; ++i) {
        std::string name = MUtils::addLocalPhoto();
        std::vector<uint8_t> rgba(300 * 200 * 4);
        for (std::size_t p = 0; p < rgba.size(); p += 4) {
            rgba[p] = static_cast<uint8_t>(120 + 100 * i);
            // p counts bytes in steps of four. One row is 1200 bytes and 1200 % 255 is 180, so the
            // green ramp shifts from row to row and gives slanted stripes.
            rgba[p + 1] = static_cast<uint8_t>(p % 255);
            rgba[p + 2] = 180;
            rgba[p + 3] = 255;
        }
        engine::RefPtr<engine::Image> image = engine::Image::make();
        image->initWithRawData(rgba.data(), 300, 200, false);
        image->saveToFile(MUtils::getLocalPhotoPath(name));
    }
    P015* map = enter();
    ASSERT_NE(map, nullptr);
    harness.stepFrames(60);
    shoot("map_1_letter.png");
    // The letter, the ranking and the phone are closed and given 60 frames to leave, so that they
    // don't show in the picture that follows.
    map->getLetterDialog()->close();
    harness.stepFrames(60);
    shoot("map_2_town_end.png");
    map->getScroll()->setPosition(map->getScroll()->getFirstPagePosition());
    harness.stepFrames(5);
    shoot("map_3_town_start.png");

    map->showRankList();
    harness.stepFrames(60);
    shoot("map_4_ranking.png");
    map->getRankDialog()->close();
    harness.stepFrames(60);

    map->showBlog();
    harness.stepFrames(60);
    shoot("map_5_phone.png");
    map->getBlogDialog()->close();
    harness.stepFrames(60);

    map->showAchievement(false);
    harness.stepFrames(90);
    shoot("map_6_album.png");
}

}  // namespace
